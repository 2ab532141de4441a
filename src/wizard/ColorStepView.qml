pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// "Pick a color": the colour from the icon, the palette or a custom one, beside a preview of the app among
// the user's other apps.
ColumnLayout {
    id: step

    required property AddAppFlowModel flow
    required property var appModel

    spacing: 16

    OtherAppsModel {
        id: otherApps
        model: step.appModel
        excludedAppID: step.flow.trackedAppID
    }

    StepHeader {
        Layout.fillWidth: true
        title: "Pick a color"
        subtitle: "Used everywhere for " + step.flow.name + ": charts, the feed, the island and share cards."
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 24

        ColumnLayout {
            Layout.preferredWidth: 240
            Layout.alignment: Qt.AlignTop
            spacing: 12

            Button {
                objectName: "fromIconButton"
                visible: step.flow.suggestedHex.length > 0
                text: "From icon"
                focusPolicy: Qt.TabFocus
                leftPadding: 34
                onClicked: step.flow.colorHex = step.flow.suggestedHex

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    width: 18
                    height: 18
                    radius: 9
                    color: Colors.color(step.flow.suggestedHex)
                }
            }

            Grid {
                Layout.alignment: Qt.AlignHCenter
                columns: 6
                columnSpacing: 8
                rowSpacing: 8

                Repeater {
                    model: Colors.swatches

                    AbstractButton {
                        id: swatch
                        required property var modelData
                        readonly property bool selected: step.flow.colorHex.toUpperCase() === modelData.hex.toUpperCase()
                        objectName: "swatch-" + modelData.name
                        width: 34
                        height: 34
                        // Chosen by the model alone: a click on the chosen colour leaves it chosen.
                        checked: selected
                        focusPolicy: Qt.TabFocus
                        Accessible.name: modelData.name
                        Accessible.checkable: true
                        Accessible.checked: selected
                        scale: selected ? 1.1 : 1
                        onClicked: step.flow.colorHex = modelData.hex
                        Keys.onPressed: event => event.accepted = ArrowKeys.move(swatch, event.key, 6)
                        // A round swatch gets a round ring.
                        readonly property real focusRingRadius: width / 2
                        Behavior on scale {
                            NumberAnimation {
                                duration: Motion.snappy.duration
                            }
                        }

                        background: Item {
                            Rectangle {
                                anchors.centerIn: parent
                                width: 34
                                height: 34
                                radius: 17
                                color: "transparent"
                                border.width: swatch.selected ? 1 : 0
                                border.color: Colors.color(swatch.modelData.hex)
                            }
                            Rectangle {
                                anchors.centerIn: parent
                                width: 30
                                height: 30
                                radius: 15
                                border.width: swatch.selected ? 3 : 0
                                border.color: "white"
                                gradient: Gradient {
                                    GradientStop {
                                        position: 0
                                        color: Qt.lighter(Colors.color(swatch.modelData.hex), 1.15)
                                    }
                                    GradientStop {
                                        position: 1
                                        color: Colors.color(swatch.modelData.hex)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "customColorButton"
                text: "Custom color"
                focusPolicy: Qt.TabFocus
                leftPadding: 34
                onClicked: colorDialog.open()

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    width: 18
                    height: 18
                    radius: 9
                    color: Colors.color(step.flow.colorHex)
                    border.color: Theme.separator
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            implicitHeight: preview.implicitHeight + 32
            radius: 18
            color: Theme.cardFill
            border.color: Theme.separator

            ColumnLayout {
                id: preview
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8

                RowLayout {
                    AppIconView {
                        size: 28
                        name: step.flow.name
                        colorHex: step.flow.colorHex
                        iconData: step.flow.iconData
                        platform: step.flow.platform
                    }
                    Text {
                        Layout.fillWidth: true
                        text: step.flow.name
                        textFormat: Text.PlainText
                        font.pixelSize: Typography.body.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.label
                        elide: Text.ElideRight
                    }
                }
                PreviewStackedChart {
                    objectName: "previewChart"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 180
                    apps: otherApps.series
                    highlightName: step.flow.name
                    highlightColor: Colors.color(step.flow.colorHex)
                    Accessible.role: Accessible.Graphic
                    Accessible.name: accessibilityLabel
                    Behavior on highlightColor {
                        MotionColorAnimation {}
                    }
                }
            }
        }
    }

    Item {
        Layout.fillHeight: true
    }

    ColorDialog {
        id: colorDialog
        title: "Custom color"
        selectedColor: Colors.color(step.flow.colorHex)
        onAccepted: step.flow.setCustomColor(selectedColor)
    }
}
