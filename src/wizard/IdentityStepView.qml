pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// "Which app is this?": a link or a name in one field, then the app as it will look: the icon well (a file
// dialog or a drop), the name and the platform chips. Only the hover, drop and focus state are its own.
ColumnLayout {
    id: step

    required property AddAppFlowModel flow
    property bool isDropTargeted: false
    property bool hoveringIcon: hover.hovered

    spacing: 16

    function submitLink() {
        if (flow.name.length === 0)
            nameField.forceActiveFocus();
    }

    StepHeader {
        Layout.fillWidth: true
        title: "Which app is this?"
        subtitle: "Paste a website, App Store or Google Play link, or just type a name."
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 48
        radius: 24
        color: Theme.cardFill
        border.color: linkField.activeFocus ? Theme.accentSymbol : Theme.separator

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 8

            SymbolIcon {
                implicitWidth: 18
                implicitHeight: 18
                name: "link"
                color: Theme.secondaryLabel
            }
            TextField {
                id: linkField
                objectName: "linkField"
                Layout.fillWidth: true
                text: step.flow.input
                placeholderText: "https://… or App name"
                font: Typography.title3
                color: Theme.label
                background: null
                onTextEdited: {
                    step.flow.input = text;
                    step.flow.resolveIdentity();
                }
                // The field's own submit: an app without a name asks for one.
                Keys.onReturnPressed: step.submitLink()
                Keys.onEnterPressed: step.submitLink()
            }
            BusyIndicator {
                objectName: "resolvingSpinner"
                implicitWidth: 20
                implicitHeight: 20
                visible: step.flow.isResolving
                running: visible
            }
            ToolButton {
                objectName: "clearButton"
                visible: !step.flow.isResolving && step.flow.input.length > 0
                implicitWidth: 24
                implicitHeight: 24
                focusPolicy: Qt.TabFocus
                Accessible.name: "Clear"
                ToolTip.text: "Clear"
                contentItem: SymbolIcon {
                    name: "xmark.circle.fill"
                    color: Theme.tertiaryLabel
                }
                background: null
                onClicked: {
                    step.flow.input = "";
                    step.flow.resolveIdentity();
                }
            }
        }
    }

    RowLayout {
        objectName: "messageRow"
        Layout.alignment: Qt.AlignHCenter
        visible: opacity > 0
        opacity: step.flow.resolveMessage.length > 0 ? 1 : 0
        spacing: 6
        Behavior on opacity {
            NumberAnimation {
                duration: Motion.snappy.duration
            }
        }

        SymbolIcon {
            implicitWidth: 14
            implicitHeight: 14
            name: "info.circle"
            color: Theme.secondaryLabel
        }
        Text {
            text: step.flow.resolveMessage
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
        }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillHeight: true
        spacing: 12

        Item {
            Layout.fillHeight: true
        }

        AbstractButton {
            id: iconWell
            objectName: "iconWell"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 104
            implicitHeight: 104
            focusPolicy: Qt.TabFocus
            Accessible.name: "App icon. Choose an image"
            ToolTip.visible: step.hoveringIcon
            ToolTip.delay: 600
            ToolTip.text: "Choose an icon, or drop an image here"
            onClicked: fileDialog.open()

            HoverHandler {
                id: hover
            }

            contentItem: AppIconView {
                size: 104
                name: step.flow.name.length > 0 ? step.flow.name : "?"
                colorHex: step.flow.colorHex
                iconData: step.flow.iconData
                platform: step.flow.platform
            }
            background: null

            Rectangle {
                anchors.fill: parent
                radius: 23.2648
                visible: step.hoveringIcon && !step.isDropTargeted
                color: Qt.rgba(0, 0, 0, 0.35)

                Text {
                    anchors.centerIn: parent
                    text: "Change"
                    font.pixelSize: Typography.caption.pixelSize
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 23.2648
                visible: step.isDropTargeted
                color: "transparent"
                border.width: 3
                border.color: Theme.accentSymbol
            }

            DropArea {
                objectName: "iconDropArea"
                anchors.fill: parent
                onEntered: step.isDropTargeted = true
                onExited: step.isDropTargeted = false
                onDropped: drop => {
                    step.isDropTargeted = false;
                    const format = step.flow.iconDropFormat(drop.urls, drop.formats);
                    if (format === "") {
                        step.flow.refuseIconDrop();
                        return;
                    }
                    if (format === "text/uri-list")
                        step.flow.importIconFile(drop.urls[0]);
                    else
                        step.flow.importIcon(drop.getDataAsArrayBuffer(format));
                    drop.accept();
                }
            }
        }

        TextField {
            id: nameField
            objectName: "nameField"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 380
            topPadding: 4
            bottomPadding: 4
            text: step.flow.name
            placeholderText: "App name"
            font.pixelSize: 26
            font.bold: true
            color: Theme.label
            horizontalAlignment: TextInput.AlignHCenter
            Accessible.name: "App name"
            onTextEdited: step.flow.name = text
            background: Item {
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 2
                    radius: 1
                    width: nameField.activeFocus ? 220 : 120
                    color: nameField.activeFocus ? Theme.accentSymbol
                        : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.25)
                    Behavior on width {
                        NumberAnimation {
                            duration: Motion.snappy.duration
                        }
                    }
                }
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            spacing: 4
            Accessible.role: Accessible.Grouping
            Accessible.name: "Platform"

            Repeater {
                model: [{ platform: "web", title: "Web", symbol: "globe" },
                    { platform: "iOS", title: "iOS", symbol: "iphone" },
                    { platform: "macOS", title: "macOS", symbol: "macbook" },
                    { platform: "android", title: "Android", symbol: "smartphone" },
                    { platform: "other", title: "Other", symbol: "square.grid.2x2" }]

                AbstractButton {
                    id: chip
                    required property var modelData
                    readonly property bool selected: step.flow.platform === modelData.platform
                    objectName: "chip-" + modelData.platform
                    // Chosen by the model alone: a click on the chosen platform leaves it chosen.
                    checked: selected
                    focusPolicy: Qt.TabFocus
                    Accessible.name: modelData.title
                    Accessible.checkable: true
                    Accessible.checked: selected
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 7
                    bottomPadding: 7
                    onClicked: step.flow.platform = modelData.platform
                    Keys.onPressed: event => event.accepted = ArrowKeys.move(chip, event.key, 5)

                    contentItem: Row {
                        spacing: 4
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            name: chip.modelData.symbol
                            color: chip.selected ? Theme.accentText : Theme.label
                        }
                        Text {
                            text: chip.modelData.title
                            font.pixelSize: Typography.callout.pixelSize
                            font.weight: chip.selected ? Font.DemiBold : Font.Normal
                            color: chip.selected ? Theme.accentText : Theme.label
                        }
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: chip.selected ? Theme.accent : Theme.cardFill
                        border.color: chip.selected ? "transparent" : Theme.separator
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }

    FileDialog {
        id: fileDialog
        title: "Choose an icon"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.bmp *.ico *.webp)"]
        onAccepted: step.flow.importIconFile(selectedFile)
    }
}
