pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Widgets

// Today's figures over the last seven days and the five latest sales.
ColumnLayout {
    id: widget

    required property WidgetEntry entry

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            WidgetCaption {
                caption: widget.entry.isSingleApp ? widget.entry.title + " · today" : "Today · all apps"
                Layout.fillWidth: true
            }
            TotalText { entry: widget.entry; size: 30 }
        }
        DeltaLine {
            entry: widget.entry
            Layout.alignment: Qt.AlignBottom
            Layout.bottomMargin: 6
            Layout.maximumWidth: widget.width / 2
        }
    }
    WidgetCaption { caption: "Last 7 days"; Layout.fillWidth: true }
    MiniRevenueChart {
        bars: widget.entry.dailyBars
        unit: MiniRevenueChartCanvas.Day
        showAxis: true
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
    Rectangle {
        color: Theme.tertiaryLabel
        opacity: 0.5
        Layout.fillWidth: true
        Layout.preferredHeight: 1
    }
    // Rows come and go with every answer, so they sit in a plain column rather than in the layout.
    Column {
        id: rows
        spacing: 5
        Layout.fillWidth: true
        Repeater {
            model: widget.entry.sales.slice(0, 5)
            delegate: SaleLine {
                required property var modelData
                sale: modelData
                showApp: !widget.entry.isSingleApp
                width: rows.width
            }
        }
    }
}
