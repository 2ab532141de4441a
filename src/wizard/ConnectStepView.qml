pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// One provider's connect round: its setup steps and webhook URL, the secret, the key or key file with its
// check, and whether a first sale has arrived. Every value lives in the wizard model; the page saves
// nothing.
ScrollView {
    id: step

    required property AddAppFlowModel flow
    required property var appModel
    readonly property var caps: ConnectCapabilities.of(flow.provider)
    readonly property string providerName: caps.displayName || ""
    readonly property bool isAppStore: flow.provider === "appStore"

    contentWidth: availableWidth
    clip: true

    FileDialog {
        id: keyFileDialog
        title: "Choose JSON key"
        nameFilters: ["JSON key (*.json)"]
        onAccepted: step.flow.importKeyFile(selectedFile)
    }

    ColumnLayout {
        width: step.availableWidth
        visible: step.flow.provider.length > 0
        spacing: 16

        // Header.
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 12

            ProviderLogo {
                kind: step.flow.provider
                size: 44
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    objectName: "roundLine"
                    visible: step.flow.connectRoundTotal >= 2
                    text: "Provider " + step.flow.connectRoundIndex + " of " + step.flow.connectRoundTotal
                    font.family: Typography.caption.family
                    font.pixelSize: Typography.caption.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.secondaryLabel
                }
                Text {
                    Layout.fillWidth: true
                    text: "Connect " + step.providerName
                    font.family: Typography.title2.family
                    font.pixelSize: Typography.title2.pixelSize
                    font.weight: Font.Bold
                    color: Theme.label
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: "Read-only by design. Pennyloft never changes anything in your account."
                    font: Typography.callout
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
            }
            Button {
                id: dashboardButton
                objectName: "dashboardButton"
                visible: !!step.caps.dashboardURL && step.caps.dashboardURL.toString().length > 0
                text: "Dashboard"
                focusPolicy: Qt.TabFocus
                onClicked: Qt.openUrlExternally(step.caps.dashboardURL)

                PlainToolTip {
                    visible: dashboardButton.hovered
                    text: "Open the " + step.providerName + " dashboard"
                }
            }
        }

        // Mode picker.
        RowLayout {
            objectName: "modePicker"
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: step.caps.showsModePicker || false
            spacing: 0

            Repeater {
                model: [
                    { "mode": "webhookOnly", "title": "Webhook only (recommended)" },
                    { "mode": "webhookAndAPI", "title": step.caps.apiKeyIsFile ? "Webhook + service account" : "Webhook + API key" }
                ]

                Button {
                    id: modeButton
                    required property var modelData
                    objectName: "mode-" + modelData.mode
                    // Chosen by the model alone: a click on the chosen mode leaves it chosen.
                    checked: step.flow.mode === modelData.mode
                    text: modelData.title
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.RadioButton
                    Accessible.checkable: true
                    Accessible.checked: checked
                    onClicked: step.flow.mode = modelData.mode
                    Keys.onPressed: event => event.accepted = ArrowKeys.move(modeButton, event.key, 2)
                }
            }
        }

        // Webhook card.
        Card {
            objectName: "webhookCard"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: step.flow.mode !== "apiOnly"
            cornerRadius: 18
            padding: 12

            contentItem: ColumnLayout {
                spacing: 12

                Repeater {
                    model: step.caps.setupSteps || []

                    RowLayout {
                        id: setupStep
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 12

                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 20
                            implicitHeight: 20
                            radius: 10
                            color: Theme.accent

                            Text {
                                anchors.centerIn: parent
                                text: setupStep.modelData.id
                                font.family: Typography.caption.family
                                font.pixelSize: Typography.caption.pixelSize
                                font.weight: Font.Bold
                                color: Theme.accentText
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Text {
                                Layout.fillWidth: true
                                text: setupStep.modelData.title
                                textFormat: Text.PlainText
                                font.family: Typography.subheadline.family
                                font.pixelSize: Typography.subheadline.pixelSize
                                font.weight: Font.DemiBold
                                color: Theme.label
                                wrapMode: Text.Wrap
                            }
                            Text {
                                Layout.fillWidth: true
                                text: setupStep.modelData.detail
                                // Steps name placeholders such as "<topic>".
                                textFormat: Text.PlainText
                                font: Typography.callout
                                color: Theme.secondaryLabel
                                wrapMode: Text.Wrap
                            }
                            CopyField {
                                Layout.fillWidth: true
                                visible: setupStep.modelData.copyable.length > 0
                                text: setupStep.modelData.copyable
                            }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "urlBlock"
                    Layout.fillWidth: true
                    visible: String(step.flow.endpointURL).length > 0
                    spacing: 4

                    Text {
                        text: "Your webhook URL"
                        font.family: Typography.caption.family
                        font.pixelSize: Typography.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.secondaryLabel
                    }
                    CopyField {
                        objectName: "webhookURLField"
                        Layout.fillWidth: true
                        text: String(step.flow.webhookURL) || String(step.flow.endpointURL)
                    }
                    Text {
                        visible: step.isAppStore
                        text: "Sandbox URL"
                        font.family: Typography.caption.family
                        font.pixelSize: Typography.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.secondaryLabel
                    }
                    CopyField {
                        objectName: "sandboxURLField"
                        Layout.fillWidth: true
                        visible: step.isAppStore
                        text: String(step.flow.sandboxURL)
                    }
                    RowLayout {
                        objectName: "placeholderWarning"
                        Layout.fillWidth: true
                        visible: !step.flow.endpointIsLive
                        spacing: 6

                        SymbolIcon {
                            implicitWidth: 12
                            implicitHeight: 12
                            name: "exclamationmark.triangle"
                            color: Theme.warningText
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Relay not reachable yet: this URL is a placeholder until the relay is deployed."
                            font: Typography.caption
                            color: Theme.warningText
                            wrapMode: Text.Wrap
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: step.caps.webhookNeedsSecret || false
                    spacing: 4

                    Text {
                        text: step.caps.signingSecretLabel || ""
                        font.family: Typography.caption.family
                        font.pixelSize: Typography.caption.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.secondaryLabel
                    }
                    TextField {
                        objectName: "secretField"
                        Layout.fillWidth: true
                        echoMode: TextInput.Password
                        placeholderText: "Paste here"
                        text: step.flow.signingSecret
                        Accessible.name: step.caps.signingSecretLabel || ""
                        onTextEdited: step.flow.signingSecret = text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Stored only in this computer's system keyring. Used to verify that events really come from " + step.providerName + "."
                        font: Typography.caption
                        color: Theme.secondaryLabel
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        ForwardingDisclosure {
            objectName: "forwardingDisclosure"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: step.isAppStore && step.flow.mode !== "apiOnly"
            production: step.flow.forwardProduction
            sandbox: step.flow.forwardSandbox
            onProductionEdited: text => step.flow.forwardProduction = text
            onSandboxEdited: text => step.flow.forwardSandbox = text
        }

        // API card.
        Card {
            objectName: "apiCard"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: step.flow.mode !== "webhookOnly"
            cornerRadius: 18
            padding: 12

            contentItem: ColumnLayout {
                spacing: 12

                Text {
                    text: step.caps.apiKeyLabel || ""
                    font.family: Typography.caption.family
                    font.pixelSize: Typography.caption.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.secondaryLabel
                }
                Text {
                    objectName: "permissionsSentence"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    // Built with the names escaped: only "Read" is bold.
                    text: step.caps.permissionsSentence || ""
                    textFormat: Text.StyledText
                    font: Typography.callout
                    color: Theme.secondaryLabel
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: step.caps.extraFields || []

                    ColumnLayout {
                        id: extra
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 4

                        TextField {
                            objectName: "extra-" + extra.modelData.key
                            Layout.fillWidth: true
                            placeholderText: extra.modelData.placeholder
                            text: step.flow.extras[extra.modelData.key] || ""
                            Accessible.name: extra.modelData.label
                            onTextEdited: step.flow.setExtra(extra.modelData.key, text)
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: extra.modelData.help.length > 0
                            text: extra.modelData.help
                            font: Typography.caption
                            color: Theme.secondaryLabel
                            wrapMode: Text.Wrap
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Button {
                        objectName: "keyFileButton"
                        visible: step.caps.apiKeyIsFile || false
                        text: step.flow.apiKey.length === 0 ? "Choose JSON key…" : "Replace JSON key…"
                        focusPolicy: Qt.TabFocus
                        onClicked: keyFileDialog.open()
                    }
                    RowLayout {
                        objectName: "serviceAccountLabel"
                        Layout.fillWidth: true
                        visible: (step.caps.apiKeyIsFile || false) && step.flow.serviceAccountEmail.length > 0
                        spacing: 4

                        SymbolIcon {
                            implicitWidth: 14
                            implicitHeight: 14
                            name: "person.badge.key"
                            color: Theme.secondaryLabel
                        }
                        Text {
                            Layout.fillWidth: true
                            text: step.flow.serviceAccountEmail
                            textFormat: Text.PlainText
                            font: Typography.callout
                            color: Theme.label
                            elide: Text.ElideMiddle
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                        visible: (step.caps.apiKeyIsFile || false) && step.flow.serviceAccountEmail.length === 0
                    }
                    TextField {
                        id: keyField
                        objectName: "keyField"
                        Layout.fillWidth: true
                        visible: !(step.caps.apiKeyIsFile || false)
                        echoMode: TextInput.Password
                        placeholderText: step.caps.apiKeyPlaceholder || ""
                        text: step.flow.apiKey
                        Accessible.name: step.caps.apiKeyLabel || ""
                        onTextEdited: {
                            step.flow.apiKey = text;
                            step.flow.clearAudit();
                        }
                        // A check already under way is the one that answers.
                        Keys.onReturnPressed: if (!step.flow.isAuditing) step.flow.auditKey()
                        Keys.onEnterPressed: if (!step.flow.isAuditing) step.flow.auditKey()
                    }
                    Button {
                        objectName: "checkKeyButton"
                        text: "Check key"
                        focusPolicy: Qt.TabFocus
                        enabled: step.flow.apiKey.length > 0 && !step.flow.isAuditing
                        onClicked: step.flow.auditKey()
                    }
                }

                BusyIndicator {
                    objectName: "auditSpinner"
                    visible: step.flow.isAuditing
                    running: visible
                    implicitWidth: 20
                    implicitHeight: 20
                }
                KeyAuditBadge {
                    objectName: "auditBadge"
                    Layout.fillWidth: true
                    readonly property bool shown: !step.flow.isAuditing && step.flow.auditCase.length > 0
                    visible: opacity > 0
                    opacity: shown ? 1 : 0
                    scale: shown ? 1 : 0.95
                    auditCase: step.flow.auditCase
                    explanation: step.flow.auditExplanation
                    Behavior on opacity {
                        MotionAnimation {
                            curve: Motion.snappy
                        }
                    }
                    Behavior on scale {
                        MotionAnimation {
                            curve: Motion.snappy
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "connectErrorRow"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: step.flow.connectError.length > 0
            spacing: 6

            SymbolIcon {
                implicitWidth: 14
                implicitHeight: 14
                name: "exclamationmark.triangle.fill"
                color: Theme.negativeText
            }
            Text {
                Layout.fillWidth: true
                text: step.flow.connectError
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.negativeText
                wrapMode: Text.Wrap
            }
        }

        // A row watches one source for its life: a new draft makes a new row.
        Repeater {
            model: step.flow.currentSourceID.length > 0 ? [step.flow.currentSourceID] : []

            FirstEventStatusRow {
                required property string modelData
                objectName: "firstEventRow"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.bottomMargin: 16
                appModel: step.appModel
                sourceID: modelData
            }
        }
    }
}
