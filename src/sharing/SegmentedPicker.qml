pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// One choice among a few segments; `options` are maps of "value", "label" and an optional "symbol".
Rectangle {
    id: picker

    property var options: []
    property string value
    signal picked(string value)

    implicitHeight: 28
    radius: height / 2
    color: Theme.quaternaryFill

    Row {
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: picker.options

            delegate: AbstractButton {
                id: segment

                required property var modelData

                width: (picker.width - 4) / Math.max(1, picker.options.length)
                height: parent.height
                // Chosen by the value alone: a click on the chosen segment leaves it chosen.
                checked: modelData.value === picker.value
                Accessible.name: modelData.label
                Accessible.role: Accessible.RadioButton
                Accessible.checkable: true
                Accessible.checked: checked
                onClicked: picker.picked(modelData.value)
                Keys.onPressed: event => event.accepted = ArrowKeys.move(segment, event.key, picker.options.length)

                background: Rectangle {
                    radius: height / 2
                    color: segment.checked ? Theme.accent : "transparent"
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 4

                        SymbolIcon {
                            name: segment.modelData.symbol ?? ""
                            visible: known
                            width: 13
                            height: 13
                            anchors.verticalCenter: parent.verticalCenter
                            color: segment.checked ? Theme.accentText : Theme.label
                        }
                        Label {
                            text: segment.modelData.label
                            textFormat: Text.PlainText
                            font: Typography.caption
                            color: segment.checked ? Theme.accentText : Theme.label
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
