import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// The relay's state under the sidebar, with why the last attempt failed while it retries, a line for every
// desktop service this machine lacks, and one with its Unlock button while the keyring is locked.
ColumnLayout {
    id: status
    spacing: 4

    readonly property bool retrying: DesktopStatus.relayState === "retrying"
    readonly property color stateColor: DesktopStatus.relayState === "connected" ? Colors.positive
        : DesktopStatus.relayState === "failed" ? Colors.negative
        : DesktopStatus.relayState === "connecting" || retrying ? Colors.gold
        : Theme.tertiaryLabel

    // The countdown moves on only while someone can see it, and only when its text changes.
    Timer {
        interval: DesktopStatus.countdownInterval
        repeat: true
        running: status.retrying && status.visible && status.Window.window !== null
                 && status.Window.window.visibility !== Window.Minimized
                 && status.Window.window.visibility !== Window.Hidden
        onTriggered: DesktopStatus.refreshCountdown()
    }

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
            font: Typography.caption
            color: Theme.secondaryLabel
        }
    }

    Label {
        objectName: "relayFailureLabel"
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 14
        text: DesktopStatus.relayFailure
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font: Typography.caption
        color: Theme.secondaryLabel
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
            font: Typography.caption
            color: Theme.label
        }
        Button {
            objectName: "unlockKeyringButton"
            text: "Unlock"
            font: Typography.caption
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
            font: Typography.caption
            color: Theme.secondaryLabel
        }
    }
}
