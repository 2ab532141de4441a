import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Onboarding

// Onboarding's first page: the mark, the promise, the sale demo and the way in.
Item {
    id: page

    // Whether the page is the one on screen, so that only it answers Return.
    property bool current: true
    // Where the large mark sits; the travelling mark is drawn over it.
    readonly property Item markSlot: slot

    signal continued

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 16
        }
        Item {
            id: slot
            objectName: "heroMarkSlot"
            Layout.preferredWidth: 72
            Layout.preferredHeight: 72
            Layout.alignment: Qt.AlignHCenter
        }
        ColumnLayout {
            Layout.fillHeight: false
            spacing: 8
            Layout.fillWidth: true

            Text {
                text: "Every sale. Every app.\nThe moment it happens."
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: 34
                font.weight: Font.Bold
                color: Theme.label
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Text {
                text: "Live revenue from all your products and payment providers, right at the top of your screen."
                textFormat: Text.PlainText
                font: Typography.title3
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
        HeroDemoView {
            objectName: "heroDemo"
            Layout.alignment: Qt.AlignHCenter
        }
        OnboardingButton {
            id: startButton
            objectName: "getStartedButton"
            text: "Get started"
            Layout.alignment: Qt.AlignHCenter
            onClicked: page.continued()
        }
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 16
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: page.current
        onActivated: startButton.clicked()
    }
}
