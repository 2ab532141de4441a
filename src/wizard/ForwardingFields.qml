import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// The two previous notification URLs as typed, untrimmed and unchecked until they are saved, with what the
// relay does with them.
ColumnLayout {
    id: fields

    property string production: ""
    property string sandbox: ""

    // The holder of the texts stores each edit.
    signal productionEdited(string text)
    signal sandboxEdited(string text)

    spacing: 8

    Repeater {
        model: [
            { "label": "Previous production URL", "prompt": "https://api.example.com/apple/notifications", "sandbox": false },
            { "label": "Previous sandbox URL (optional)", "prompt": "https://staging.example.com/apple/notifications", "sandbox": true }
        ]

        ColumnLayout {
            id: entry
            required property var modelData
            Layout.fillWidth: true
            spacing: 4

            Text {
                text: entry.modelData.label
                font.family: Typography.caption.family
                font.pixelSize: Typography.caption.pixelSize
                font.weight: Font.DemiBold
                color: Theme.secondaryLabel
            }
            TextField {
                objectName: entry.modelData.sandbox ? "forwardSandboxField" : "forwardProductionField"
                Layout.fillWidth: true
                text: entry.modelData.sandbox ? fields.sandbox : fields.production
                placeholderText: entry.modelData.prompt
                font: Typography.calloutMonospaced
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
                Accessible.name: entry.modelData.label
                onTextEdited: entry.modelData.sandbox ? fields.sandboxEdited(text) : fields.productionEdited(text)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        SymbolIcon {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 12
            implicitHeight: 12
            name: "arrow.triangle.branch"
            color: Theme.secondaryLabel
        }
        Text {
            Layout.fillWidth: true
            text: "Apple only allows one URL, so Pennyloft's relay passes each notification on to your server, unchanged. If your server doesn't accept it, Apple retries as usual, so it never misses one. The relay stores these URLs to deliver to them; nothing else."
            font: Typography.caption
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
        }
    }
}
