import QtQuick
import Pennyloft.Design
import Pennyloft.Widgets

// A widget window's content: the widget surface with the entry drawn on it.
Item {
    id: root

    property WidgetEntry entry: null
    property real cornerRadius: 20
    // Without a compositor the window is cut to its rounded shape and has an opaque ground.
    property bool composited: true

    Rectangle {
        anchors.fill: parent
        visible: !root.composited
        color: Theme.background
    }
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Theme.cardFill
        border.width: 1
        border.color: Theme.quaternaryFill
    }
    Loader {
        anchors.fill: parent
        active: root.entry !== null
        sourceComponent: KestrelWidgetView { entry: root.entry; cornerRadius: root.cornerRadius }
    }
}
