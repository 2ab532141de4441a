import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A titled group of the option column.
ColumnLayout {
    id: pane

    property string title
    property string symbol
    default property alias content: body.data

    spacing: 8

    RowLayout {
        spacing: 6

        SymbolIcon {
            name: pane.symbol
            visible: known
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            color: Theme.secondaryLabel
        }
        Label {
            text: pane.title
            font.family: Typography.subheadline.family
            font.pixelSize: Typography.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.secondaryLabel
        }
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: 8
    }
}
