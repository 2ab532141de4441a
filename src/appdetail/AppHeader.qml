import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.AppDetail

// The app's icon, name, colour, platform and currency, each edited in place.
RowLayout {
    id: header

    required property AppHeaderModel model
    readonly property var platforms: [
        {value: "web", label: "Web"},
        {value: "iOS", label: "iOS"},
        {value: "macOS", label: "macOS"},
        {value: "android", label: "Android"},
        {value: "other", label: "Other"}
    ]

    objectName: "appHeader"
    spacing: 16

    Item {
        width: 72
        height: 72

        AppIconView {
            objectName: "headerIcon"
            size: 72
            name: header.model.name
            colorHex: header.model.colorHex
            iconData: header.model.iconData
            platform: header.model.platform.length > 0 ? header.model.platform : "other"
        }
        AbstractButton {
            objectName: "changeIconButton"
            x: 72 - width + 6
            y: 72 - height + 6
            width: 26
            height: 26
            hoverEnabled: true
            enabled: !header.model.importingIcon
            Accessible.name: "Change icon"
            onClicked: iconDialog.open()

            background: Rectangle {
                radius: width / 2
                color: Theme.accent
                border.color: "white"
                border.width: 2
            }
            contentItem: SymbolIcon {
                name: "pencil.circle.fill"
                color: "white"
            }
            PlainToolTip {
                visible: parent.hovered
                text: "Change icon"
            }
        }
    }

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true

        TextField {
            objectName: "nameField"
            text: header.model.name
            placeholderText: "Name"
            font: Typography.largeTitle
            color: Theme.label
            background: null
            leftPadding: 0
            Accessible.name: "Name"
            Layout.fillWidth: true
            onTextEdited: header.model.setName(text)
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true

            Repeater {
                model: Colors.swatches

                Rectangle {
                    id: swatch

                    required property var modelData
                    readonly property bool chosen: header.model.colorHex.toUpperCase() === modelData.hex.toUpperCase()

                    objectName: "swatch-" + modelData.name
                    width: 16
                    height: 16
                    radius: 8
                    color: Colors.color(modelData.hex)
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name

                    // The ring springs onto the chosen swatch.
                    Rectangle {
                        objectName: "swatchRing"
                        anchors.fill: parent
                        radius: 8
                        color: "transparent"
                        border.color: Theme.label
                        border.width: swatch.chosen ? 2 : 0

                        Behavior on border.width {
                            MotionAnimation {
                                curve: Motion.snappy
                            }
                        }
                    }
                    TapHandler {
                        onTapped: header.model.setColorHex(swatch.modelData.hex)
                    }
                }
            }

            AbstractButton {
                objectName: "customColorButton"
                width: 16
                height: 16
                Accessible.name: "Custom"
                onClicked: colorDialog.open()

                // A well that shows the app's colour as it is now, whether a swatch's or a picked one.
                background: Rectangle {
                    objectName: "customColorWell"
                    radius: 8
                    color: Colors.color(header.model.colorHex)
                    border.width: 1
                    border.color: Theme.separator

                    Behavior on color {
                        MotionColorAnimation {
                            curve: Motion.snappy
                        }
                    }
                }
            }

            Rectangle {
                width: 1
                height: 16
                color: Theme.separator
            }

            PickerButton {
                objectName: "platformPicker"
                width: 110
                options: header.platforms
                selection: header.model.platform
                help: "Platform"
                onPicked: value => header.model.setPlatform(value)
            }

            PickerButton {
                objectName: "currencyPicker"
                width: 190
                leadingOption: header.model.automaticOption
                options: header.model.currencyOptions
                selection: header.model.currencySelection
                help: header.model.currencyHelp
                onPicked: value => header.model.setCurrencySelection(value)
            }
        }
    }

    ColorDialog {
        id: colorDialog
        title: "Custom color"
        selectedColor: Colors.color(header.model.colorHex)
        onAccepted: header.model.setCustomColor(selectedColor)
    }

    FileDialog {
        id: iconDialog
        objectName: "iconDialog"
        title: "Choose an icon"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.bmp *.ico *.webp)"]
        onAccepted: header.model.importIcon(selectedFile)
    }
}
