pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tree

// One chip per app with its all-time revenue; a chip opens the app's screen.
Flickable {
    id: strip

    required property MyTreeModel figures

    implicitHeight: row.implicitHeight + 4
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: false

    Row {
        id: row
        y: 2
        spacing: 8

        Repeater {
            model: strip.figures.chips
            delegate: TreeLegendChip {
                onOpened: id => strip.figures.openApp(id)
            }
        }
    }
}
