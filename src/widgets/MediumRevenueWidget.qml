pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Widgets

// Today's figures with three rows on the left, the last 24 hours on the right.
RowLayout {
    id: widget

    required property WidgetEntry entry

    spacing: 14

    ColumnLayout {
        spacing: 3
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop

        WidgetCaption {
            caption: widget.entry.isSingleApp ? widget.entry.title + " · today" : "Today"
            Layout.fillWidth: true
        }
        TotalText { entry: widget.entry; size: 24 }
        DeltaLine { entry: widget.entry; Layout.fillWidth: true }
        Item { Layout.minimumHeight: 6; Layout.fillHeight: true }
        // Rows come and go with every answer, so they sit in a plain column rather than in the layout.
        Column {
            id: rows
            spacing: 3
            Layout.fillWidth: true
            Repeater {
                model: widget.entry.isSingleApp ? widget.entry.sales.slice(0, 3) : []
                delegate: SaleLine {
                    required property var modelData
                    sale: modelData
                    showApp: false
                    width: rows.width
                }
            }
            Repeater {
                model: widget.entry.isSingleApp ? [] : widget.entry.apps.slice(0, 3)
                delegate: AppLine {
                    required property var modelData
                    app: modelData
                    width: rows.width
                }
            }
        }
    }

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1

        WidgetCaption { caption: "Last 24 hours"; Layout.fillWidth: true }
        MiniRevenueChart {
            bars: widget.entry.hourlyBars
            unit: MiniRevenueChartCanvas.Hour
            showAxis: false
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
