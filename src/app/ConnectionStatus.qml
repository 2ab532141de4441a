import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App

// The relay's state under the sidebar, with a line for every desktop service this machine lacks and one,
// with its Unlock button, while the keyring is locked.
ColumnLayout {
    id: status
    spacing: 4

    readonly property color stateColor: DesktopStatus.relayState === "connected" ? "#30D158"
        : DesktopStatus.relayState === "failed" ? "#FF453A"
        : DesktopStatus.relayState === "connecting" || DesktopStatus.relayState === "retrying" ? "#FF9F0A"
        : "#8E8E93"

    RowLayout {
        spacing: 6
        Layout.fillWidth: true

        Rectangle {
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: status.stateColor
            Accessible.ignored: true
        }
        Label {
            objectName: "relayStateLabel"
            Layout.fillWidth: true
            text: "Relay: " + DesktopStatus.relayText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
        }
    }

    RowLayout {
        objectName: "keyringLockedRow"
        visible: AppModel.keyringLocked
        spacing: 6
        Layout.fillWidth: true

        Label {
            Layout.fillWidth: true
            text: "The system keyring is locked."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
        }
        Button {
            objectName: "unlockKeyringButton"
            text: "Unlock"
            font.pixelSize: 11
            onClicked: AppModel.unlockKeyring()
        }
    }

    Repeater {
        model: DesktopStatus.missing
        delegate: Label {
            required property string modelData
            objectName: "missingServiceLabel"
            Layout.fillWidth: true
            text: modelData
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: palette.placeholderText
        }
    }
}
