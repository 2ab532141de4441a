import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// Onboarding's third page: how keys, provider access and the relay are handled.
Item {
    id: page

    // Whether the page is the one on screen, so that only it answers Return.
    property bool current: true

    signal continued

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Item {
            Layout.fillHeight: true
        }
        SymbolIcon {
            name: "lock.shield.fill"
            color: Theme.positiveText
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            text: "Your keys never leave this computer.\n%1 only reads, never writes.".arg("Pennyloft")
            textFormat: Text.PlainText
            font.family: Typography.family
            font.pixelSize: Typography.title.pixelSize
            font.weight: Font.Bold
            color: Theme.label
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Card {
            objectName: "privacyRows"
            padding: 16
            cornerRadius: 24
            Layout.fillWidth: true

            contentItem: ColumnLayout {
                spacing: 16

                PrivacyRow {
                    symbol: "key.fill"
                    title: "Keys stay in your system keyring"
                    detail: "Signing secrets and API keys are stored only on this computer, never synced and never sent to our servers."
                    Layout.fillWidth: true
                }
                PrivacyRow {
                    symbol: "eye.fill"
                    title: "Read-only, enforced in code"
                    detail: "Every request to a provider goes through one gate that only allows reads. Write requests are blocked before they're sent."
                    Layout.fillWidth: true
                }
                PrivacyRow {
                    symbol: "antenna.radiowaves.left.and.right"
                    title: "Webhook-only mode needs no API key"
                    detail: "Our relay just forwards events, end-to-end encrypted when stored. Signatures are verified on your computer."
                    Layout.fillWidth: true
                }
            }
        }
        OnboardingButton {
            id: goodButton
            objectName: "soundsGoodButton"
            text: "Sounds good"
            Layout.alignment: Qt.AlignHCenter
            onClicked: page.continued()
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.current
        onActivated: goodButton.clicked()
    }
}
