import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// Money series over a chart range: an area and line per series, a dashed hover rule with a tooltip of
// every series' value, and a legend that switches series on and off. The caller owns `hidden` and
// changes it when `toggled` asks; the chart moves to the change itself, and the legend's entries change
// their look on the quicker spring.
ColumnLayout {
    id: chart

    // [{date, seriesID, value}] in minor units of `currency`.
    property var points: []
    // [{id, name, color}] in legend order.
    property var series: []
    property string currency: "USD"
    property string range: "d30"
    property var hidden: []
    property bool showsLegend: true
    property string title: ""

    signal toggled(string seriesID)

    spacing: 12
    Accessible.role: Accessible.Chart
    Accessible.name: canvas.accessibilityLabel
    Accessible.description: canvas.accessibilityDescription

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 220

        RevenueChartCanvas {
            id: canvas
            objectName: "revenueChartCanvas"
            anchors.fill: parent
            points: chart.points
            series: chart.series
            currency: chart.currency
            range: chart.range
            hidden: chart.hidden
            privacy: Privacy.enabled
            title: chart.title
            accentColor: Theme.accentSymbol
            secondaryColor: Theme.secondaryLabel
            axisFont: Typography.caption
            tooltipSize: Qt.size(tooltip.implicitWidth, tooltip.implicitHeight)
        }

        HoverHandler {
            id: hover
            onPointChanged: if (hovered) canvas.hoverAt(point.position.x)
            onHoveredChanged: if (!hovered) canvas.clearHover()
        }

        Rectangle {
            id: tooltip
            objectName: "revenueChartTooltip"
            visible: canvas.hovering
            opacity: canvas.tooltipSize.width === 0 && canvas.tooltipSize.height === 0 ? 0 : 1
            implicitWidth: Math.max(170, content.implicitWidth + 16)
            implicitHeight: content.implicitHeight + 16
            width: implicitWidth
            height: implicitHeight
            x: canvas.tooltipCenter.x - width / 2
            y: canvas.tooltipCenter.y - height / 2
            radius: 12
            color: Theme.cardFill
            border.color: Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.08)

            ColumnLayout {
                id: content
                x: 8
                y: 8
                width: tooltip.width - 16
                spacing: 4

                Text {
                    text: canvas.tooltipHeader
                    textFormat: Text.PlainText
                    font.family: Typography.family
                    font.pixelSize: Typography.caption.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.label
                }

                Repeater {
                    model: canvas.tooltipRows

                    RowLayout {
                        id: tooltipRow
                        required property var modelData
                        spacing: 6
                        Layout.fillWidth: true

                        Rectangle {
                            Layout.preferredWidth: 7
                            Layout.preferredHeight: 7
                            radius: 3.5
                            color: tooltipRow.modelData.color
                        }
                        Text {
                            text: tooltipRow.modelData.name
                            textFormat: Text.PlainText
                            font: Typography.caption
                            color: Theme.label
                            Layout.fillWidth: true
                            Layout.minimumWidth: implicitWidth
                            Layout.rightMargin: 12
                        }
                        AmountText {
                            minor: tooltipRow.modelData.value
                            currency: chart.currency
                            font: Typography.caption
                        }
                    }
                }

                Text {
                    visible: canvas.tooltipRows.length === 0
                    text: "No sales"
                    font: Typography.caption
                    color: Theme.secondaryLabel
                }

                Rectangle {
                    visible: canvas.tooltipRows.length >= 2
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.quaternaryFill
                }

                RowLayout {
                    objectName: "tooltipTotal"
                    visible: canvas.tooltipRows.length >= 2
                    Layout.fillWidth: true

                    Text {
                        text: "Total"
                        font.family: Typography.family
                        font.pixelSize: Typography.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.label
                        Layout.fillWidth: true
                    }
                    AmountText {
                        minor: canvas.tooltipTotal
                        currency: chart.currency
                        font.family: Typography.family
                        font.pixelSize: Typography.caption.pixelSize
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    Flickable {
        objectName: "revenueChartLegend"
        visible: chart.showsLegend && chart.series.length > 1
        Layout.fillWidth: true
        Layout.preferredHeight: legendRow.implicitHeight
        contentWidth: legendRow.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: legendRow
            spacing: 8

            Repeater {
                model: chart.series

                AbstractButton {
                    id: entry
                    required property var modelData
                    readonly property bool shown: chart.hidden.indexOf(modelData.id) < 0
                    objectName: "legend-" + modelData.id
                    checkable: false
                    padding: 0
                    implicitWidth: entryRow.implicitWidth + 20
                    implicitHeight: entryRow.implicitHeight + 10
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    Accessible.checked: shown
                    Accessible.name: modelData.name + ", " + (shown ? "shown" : "hidden")
                    onClicked: chart.toggled(modelData.id)

                    background: Rectangle {
                        radius: height / 2
                        color: entry.shown ? Qt.rgba(entry.modelData.color.r, entry.modelData.color.g,
                                                     entry.modelData.color.b, 0.15)
                                           : Theme.quaternaryFill
                        Behavior on color {
                            MotionColorAnimation {
                                curve: Motion.snappy
                            }
                        }
                    }
                    contentItem: Item {
                        Row {
                            id: entryRow
                            anchors.centerIn: parent
                            spacing: 6

                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: entry.shown ? entry.modelData.color
                                    : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.3)
                                Behavior on color {
                                    MotionColorAnimation {
                                        curve: Motion.snappy
                                    }
                                }
                            }
                            Text {
                                text: entry.modelData.name
                                textFormat: Text.PlainText
                                font.family: Typography.family
                                font.pixelSize: Typography.caption.pixelSize
                                font.weight: Font.Medium
                                color: entry.shown ? Theme.label : Theme.secondaryLabel
                                Behavior on color {
                                    MotionColorAnimation {
                                        curve: Motion.snappy
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
