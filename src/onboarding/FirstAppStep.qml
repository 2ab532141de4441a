import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// Onboarding's last page: the providers, and the way into the add-app wizard or out of onboarding.
Item {
    id: page

    // Whether the page is the one on screen, so that only it answers Return.
    property bool current: true

    signal addApp
    signal later

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Item {
            Layout.fillHeight: true
        }
        ProviderWall {
            objectName: "providerWall"
            Layout.alignment: Qt.AlignHCenter
        }
        ColumnLayout {
            Layout.fillHeight: false
            spacing: 8
            Layout.fillWidth: true

            Text {
                text: "Add your first app"
                textFormat: Text.PlainText
                font: Typography.largeTitle
                color: Theme.label
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Text {
                text: "Paste its website or store link, pick where payments come from, and %1 starts listening.".arg("Pennyloft")
                textFormat: Text.PlainText
                font: Typography.title3
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            Layout.fillHeight: false
            spacing: 12
            Layout.alignment: Qt.AlignHCenter

            OnboardingButton {
                id: addButton
                objectName: "addAppButton"
                text: "Add app"
                symbol: "plus"
                Layout.alignment: Qt.AlignHCenter
                onClicked: page.addApp()
            }
            OnboardingButton {
                objectName: "laterButton"
                kind: "link"
                text: "I'll do this later"
                Layout.alignment: Qt.AlignHCenter
                onClicked: page.later()
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.current
        onActivated: addButton.clicked()
    }
}
