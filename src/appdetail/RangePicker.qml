import QtQuick
import Pennyloft.Dashboards

// The chart's time range as one segmented row.
Row {
    id: picker

    property string selection: "d30"
    readonly property var ranges: [["h24", "24h"], ["d7", "7d"], ["d30", "30d"], ["d90", "90d"], ["m12", "12m"]]

    signal chosen(string range)

    objectName: "rangePicker"
    width: 260
    Accessible.role: Accessible.PageTabList
    Accessible.name: "Range"

    Repeater {
        model: picker.ranges

        ToolbarButton {
            required property var modelData
            objectName: "range-" + modelData[0]
            width: 52
            text: modelData[1]
            selected: picker.selection === modelData[0]
            onClicked: picker.chosen(modelData[0])
        }
    }
}
