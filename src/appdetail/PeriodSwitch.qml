import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// Today, 7 days, 30 days or all time, with a capsule that slides to the chosen one.
Control {
    id: control

    property string selection: "last30"
    readonly property var periods: [
        {id: "today", title: "Today", symbol: "sun.max", help: "Today"},
        {id: "last7", title: "7 days", symbol: "7.circle", help: "Last 7 days"},
        {id: "last30", title: "30 days", symbol: "30.circle", help: "Last 30 days"},
        {id: "allTime", title: "All time", symbol: "infinity", help: "All time"}
    ]
    readonly property Item selectedButton: buttons.itemAt(periods.findIndex(p => p.id === selection))

    signal chosen(string period)

    objectName: "periodSwitch"
    padding: 3
    Accessible.role: Accessible.PageTabList
    Accessible.name: "Period"

    background: Rectangle {
        radius: height / 2
        color: Theme.cardFill
        border.color: Theme.separator
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Rectangle {
            objectName: "periodPill"
            visible: control.selectedButton !== null
            x: control.selectedButton ? control.selectedButton.x : 0
            width: control.selectedButton ? control.selectedButton.width : 0
            height: row.height
            radius: height / 2
            color: Theme.secondaryFill

            Behavior on x {
                NumberAnimation {
                    duration: Motion.reduceMotion ? 150 : Motion.snappy.duration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.reduceMotion ? [0.42, 0.0, 0.58, 1.0, 1.0, 1.0] : Motion.snappy.bezierCurve
                }
            }
            Behavior on width {
                NumberAnimation {
                    duration: Motion.reduceMotion ? 150 : Motion.snappy.duration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.reduceMotion ? [0.42, 0.0, 0.58, 1.0, 1.0, 1.0] : Motion.snappy.bezierCurve
                }
            }
        }

        Row {
            id: row
            spacing: 2

            Repeater {
                id: buttons
                model: control.periods

                AbstractButton {
                    id: button

                    required property var modelData
                    readonly property bool selected: control.selection === modelData.id

                    objectName: "period-" + modelData.id
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 5
                    bottomPadding: 5
                    hoverEnabled: true
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.title
                    Accessible.selected: selected
                    onClicked: control.chosen(modelData.id)

                    contentItem: Row {
                        spacing: 5

                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: button.modelData.symbol
                            color: button.selected ? Theme.label : Theme.secondaryLabel
                            width: 13
                            height: 13
                        }
                        Text {
                            text: button.modelData.title
                            textFormat: Text.PlainText
                            font.family: Typography.callout.family
                            font.pixelSize: Typography.callout.pixelSize
                            font.weight: button.selected ? Font.DemiBold : Font.Normal
                            color: button.selected ? Theme.label : Theme.secondaryLabel
                        }
                    }
                    PlainToolTip {
                        visible: button.hovered
                        text: button.modelData.help
                    }
                }
            }
        }
    }
}
