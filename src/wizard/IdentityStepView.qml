pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Shapes
import Pennyloft.Design
import Pennyloft.Wizard

// "Which app is this?": a link or a name in one field, then the app as it will look: the icon well (a file
// dialog or a drop), the name and the platform chips. Only the hover, drop and focus state are its own.
ColumnLayout {
    id: step

    required property AddAppFlowModel flow
    property bool isDropTargeted: false
    property bool hoveringIcon: hover.hovered
    readonly property color appColor: Colors.color(flow.colorHex)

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

            // The app's colour glowing behind the well; a shape takes no clicks.
            Shape {
                objectName: "iconGlow"
                z: -2
                anchors.centerIn: parent
                width: 300
                height: 300
                // Drawn once into a texture, which the step's slide then only moves.
                layer.enabled: true

                ShapePath {
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: 150
                        centerY: 150
                        centerRadius: 150
                        focalX: 150
                        focalY: 150

                        GradientStop {
                            position: 0
                            color: Qt.rgba(step.appColor.r, step.appColor.g, step.appColor.b, 0.22)
                        }
                        GradientStop {
                            position: 1
                            color: Qt.rgba(step.appColor.r, step.appColor.g, step.appColor.b, 0)
                        }
                    }

                    PathAngleArc {
                        centerX: 150
                        centerY: 150
                        radiusX: 150
                        radiusY: 150
                        sweepAngle: 360
                    }
                }
            }
            // Two shadows under the icon: a wide one in the app's colour, then a close dark one. Each is the
            // icon's square grown by twice its blur.
            Repeater {
                model: [{ name: "iconColorShadow", tinted: true, blur: 24, offsetY: 10, opacity: 0.35 },
                    { name: "iconDarkShadow", tinted: false, blur: 4, offsetY: 2, opacity: 0.12 }]

                SoftShadow {
                    required property var modelData
                    objectName: modelData.name
                    z: -1
                    x: -2 * blur
                    y: -2 * blur
                    width: iconWell.width + 4 * blur
                    height: iconWell.height + 4 * blur
                    cornerRadius: shownIcon.cornerRadius
                    blur: modelData.blur
                    offsetY: modelData.offsetY
                    color: modelData.tinted ? step.appColor : "black"
                    opacity: modelData.opacity
                }
            }

            // A new icon cross-fades with the one it replaces.
            contentItem: Item {
                AppIconView {
                    id: leavingIcon
                    objectName: "leavingIcon"
                    size: 104
                    name: shownIcon.name
                    colorHex: shownIcon.colorHex
                    platform: shownIcon.platform
                    opacity: 0
                }
                AppIconView {
                    id: shownIcon
                    objectName: "shownIcon"
                    size: 104
                    name: step.flow.name.length > 0 ? step.flow.name : "?"
                    colorHex: step.flow.colorHex
                    platform: step.flow.platform
                    Component.onCompleted: iconData = step.flow.iconData
                }
                Connections {
                    target: step.flow
                    function onIconDataChanged() {
                        leavingIcon.iconData = shownIcon.iconData;
                        shownIcon.iconData = step.flow.iconData;
                        iconSwap.restart();
                    }
                }
                ParallelAnimation {
                    id: iconSwap
                    MotionAnimation {
                        target: leavingIcon
                        property: "opacity"
                        from: 1
                        to: 0
                        curve: Motion.snappy
                    }
                    MotionAnimation {
                        target: shownIcon
                        property: "opacity"
                        from: 0
                        to: 1
                        curve: Motion.snappy
                    }
                }
            }
            background: null

            // A drag over the well outlines it in dashes, whether or not the pointer hovers.
            Rectangle {
                objectName: "changeShade"
                anchors.fill: parent
                radius: 23.2648
                visible: !step.isDropTargeted && opacity > 0
                opacity: step.hoveringIcon ? 1 : 0
                color: Qt.rgba(0, 0, 0, 0.35)
                Behavior on opacity {
                    MotionAnimation {
                        curve: Motion.snappy
                    }
                }

                Row {
                    anchors.centerIn: parent
                    spacing: 4

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        name: "photo"
                        color: "white"
                    }
                    Text {
                        text: "Change"
                        font.family: Typography.caption.family
                        font.pixelSize: Typography.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
            Shape {
                objectName: "dropOutline"
                anchors.fill: parent
                visible: step.isDropTargeted

                // Inside the well's edge: the line's middle runs half its width in.
                ShapePath {
                    id: outline
                    readonly property real inset: strokeWidth / 2
                    readonly property real corner: 23.2648 - inset
                    readonly property real far: 104 - inset

                    fillColor: "transparent"
                    strokeColor: Theme.accentSymbol
                    strokeWidth: 3
                    strokeStyle: ShapePath.DashLine
                    // Dashes and gaps of 6, counted in line widths.
                    dashPattern: [2, 2]
                    startX: inset + corner
                    startY: inset

                    PathLine { x: outline.far - outline.corner; y: outline.inset }
                    PathArc { x: outline.far; y: outline.inset + outline.corner; radiusX: outline.corner; radiusY: outline.corner }
                    PathLine { x: outline.far; y: outline.far - outline.corner }
                    PathArc { x: outline.far - outline.corner; y: outline.far; radiusX: outline.corner; radiusY: outline.corner }
                    PathLine { x: outline.inset + outline.corner; y: outline.far }
                    PathArc { x: outline.inset; y: outline.far - outline.corner; radiusX: outline.corner; radiusY: outline.corner }
                    PathLine { x: outline.inset; y: outline.inset + outline.corner }
                    PathArc { x: outline.inset + outline.corner; y: outline.inset; radiusX: outline.corner; radiusY: outline.corner }
                }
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
                        MotionAnimation {
                            curve: Motion.snappy
                        }
                    }
                    Behavior on color {
                        MotionColorAnimation {
                            curve: Motion.snappy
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
                    property color ink: selected ? Theme.accentText : Theme.label
                    Behavior on ink {
                        MotionColorAnimation {
                            curve: Motion.snappy
                        }
                    }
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

                    // A new choice fills its capsule and clears the last one's on the quick spring.
                    contentItem: Row {
                        spacing: 4
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            name: chip.modelData.symbol
                            color: chip.ink
                        }
                        Text {
                            text: chip.modelData.title
                            font.pixelSize: Typography.callout.pixelSize
                            font.weight: chip.selected ? Font.DemiBold : Font.Normal
                            color: chip.ink
                        }
                    }
                    background: Rectangle {
                        objectName: "chipFill"
                        radius: height / 2
                        color: chip.selected ? Theme.accent : Theme.cardFill
                        border.color: chip.selected ? "transparent" : Theme.separator
                        Behavior on color {
                            MotionColorAnimation {
                                curve: Motion.snappy
                            }
                        }
                        Behavior on border.color {
                            MotionColorAnimation {
                                curve: Motion.snappy
                            }
                        }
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
