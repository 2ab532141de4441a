import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// The settings this version has: starting at login and, when updating is configured, automatic checks.
Pane {
    padding: 20

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 16

        LaunchAtLoginToggle {
            Layout.fillWidth: true
        }

        ColumnLayout {
            visible: AppUpdater.isAvailable
            spacing: 4

            Switch {
                text: "Automatically check for updates"
                checked: AppUpdater.automaticallyChecks
                onToggled: AppUpdater.automaticallyChecks = checked
            }
            Button {
                text: "Check for Updates…"
                onClicked: AppCommands.checkForUpdates()
            }
        }

        Label {
            text: "Version " + AppModel.appVersion
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
        }
    }
}
