import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Sharing

// Close and the status line on the leading side; posting, opening, saving and copying on the trailing side.
RowLayout {
    id: row

    required property ShareStudioModel studio
    signal closeRequested()

    spacing: 8

    StudioButton {
        objectName: "closeButton"
        text: "Close"
        symbol: "xmark"
        onClicked: row.closeRequested()
    }
    Row {
        id: statusLine

        // The last text stays while the line fades out.
        property string shown

        objectName: "statusLine"
        leftPadding: 8
        spacing: 6
        opacity: row.studio.status.length > 0 ? 1 : 0
        visible: opacity > 0
        Accessible.name: shown

        // On the studio's spring; under reduced motion its plain ease.
        Behavior on opacity {
            MotionAnimation {
                curve: Motion.snappy
            }
        }
        Connections {
            target: row.studio
            function onStatusChanged() {
                if (row.studio.status.length > 0)
                    statusLine.shown = row.studio.status;
            }
        }

        SymbolIcon {
            name: "checkmark.circle.fill"
            visible: known
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.positiveText
        }
        Label {
            text: statusLine.shown
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.positiveText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Item {
        Layout.fillWidth: true
    }
    StudioButton {
        objectName: "postXButton"
        text: "Post to X"
        symbol: "bubble.left.and.text.bubble.right"
        onClicked: row.studio.post("x")
    }
    StudioButton {
        objectName: "linkedInButton"
        text: "LinkedIn"
        symbol: "briefcase"
        onClicked: row.studio.post("linkedIn")
    }
    StudioButton {
        objectName: "openImageButton"
        visible: row.studio.hasRendered
        text: "Open image"
        symbol: "square.and.arrow.up"
        onClicked: row.studio.openImage()
    }
    StudioButton {
        objectName: "saveButton"
        text: "Save PNG"
        symbol: "square.and.arrow.down"
        onClicked: row.studio.savePNG()
    }
    StudioButton {
        objectName: "copyButton"
        text: "Copy image"
        symbol: "doc.on.doc"
        prominent: true
        onClicked: row.studio.copy()
    }
}
