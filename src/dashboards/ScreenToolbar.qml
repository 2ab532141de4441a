import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// The row above a screen: its title, then its toolbar items at the trailing end.
RowLayout {
    id: toolbar

    property string title: ""
    default property alias items: trailing.data

    spacing: 12

    Text {
        text: toolbar.title
        font: Typography.title
        color: Theme.label
        Layout.fillWidth: true
    }

    RowLayout {
        id: trailing
        spacing: 8
    }

    TrailingToolbarInset {
        Layout.preferredWidth: 1
    }
}
