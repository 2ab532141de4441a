import QtQuick
import Pennyloft.Widgets

// One entry as its family lays it out, over the chosen app's tint; the empty state before any snapshot.
Item {
    id: view

    required property WidgetEntry entry
    property real padding: 16
    property real cornerRadius: 0

    WidgetBackground {
        anchors.fill: parent
        accentHex: view.entry.hasData ? view.entry.accentHex : ""
        radius: view.cornerRadius
    }

    Loader {
        anchors.fill: parent
        anchors.margins: view.padding
        sourceComponent: !view.entry.hasData ? empty
                         : view.entry.family === "small" ? small
                         : view.entry.family === "large" ? large : medium
    }

    Component { id: empty; WidgetEmptyView {} }
    Component { id: small; SmallRevenueWidget { entry: view.entry } }
    Component { id: medium; MediumRevenueWidget { entry: view.entry } }
    Component { id: large; LargeRevenueWidget { entry: view.entry } }
}
