pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Settings

// The Diagnostics tab: the relay connection, every source's status and the redacted recent log. The
// report is built again each time the tab is shown.
SettingsForm {
    id: tab

    property var appModel
    readonly property DiagnosticsSettingsModel diagnostics: DiagnosticsSettingsModel {
        model: tab.appModel
    }

    onVisibleChanged: {
        if (visible)
            diagnostics.load()
        else
            diagnostics.cancelLoad()
    }
    Component.onCompleted: {
        if (visible)
            diagnostics.load()
    }

    FormSection {
        title: "Relay"
        Layout.fillWidth: true

        FormRow {
            label: "Status"

            RowLayout {
                spacing: 6

                Rectangle {
                    objectName: "relayDot"
                    width: 8
                    height: 8
                    radius: 4
                    color: tab.diagnostics.relayTone === "connected" ? Colors.positive
                         : tab.diagnostics.relayTone === "pending" ? Colors.orange
                         : tab.diagnostics.relayTone === "failed" ? Colors.negative : Theme.tertiaryLabel
                    Accessible.ignored: true
                }
                Label {
                    objectName: "relayStatus"
                    text: tab.diagnostics.relayStatus
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: Theme.secondaryLabel
                }
            }
        }
        FormRow {
            label: "Server"

            Label {
                objectName: "relayServer"
                text: tab.diagnostics.server
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: Typography.body
                color: Theme.secondaryLabel
                Layout.maximumWidth: 300
            }
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    text: "Live connection"
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: Theme.label
                }
                Label {
                    text: "Sales arrive over one WebSocket. If it drops, Pennyloft retries with backoff; Reconnect tries right away."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.caption
                    color: Theme.secondaryLabel
                    Layout.fillWidth: true
                }
            }
            SymbolTextButton {
                objectName: "reconnectButton"
                text: "Reconnect"
                symbol: "arrow.clockwise"
                onClicked: tab.diagnostics.reconnect()
            }
        }
    }

    FormSection {
        title: "Sources"
        Layout.fillWidth: true

        Label {
            objectName: "noSources"
            visible: tab.diagnostics.hasReport && tab.diagnostics.sources.length === 0
            text: "No sources yet."
            textFormat: Text.PlainText
            font: Typography.body
            color: Theme.secondaryLabel
        }
        Repeater {
            model: tab.diagnostics.sources

            delegate: ColumnLayout {
                id: sourceRow

                required property var modelData

                objectName: "sourceRow"
                spacing: 2
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.app + ", " + modelData.provider + ", " + modelData.status + ", "
                                 + modelData.detail

                RowLayout {
                    Layout.fillWidth: true

                    Label {
                        objectName: "sourceTitle"
                        text: sourceRow.modelData.app + " · " + sourceRow.modelData.provider
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Typography.body.family
                        font.pixelSize: Typography.body.pixelSize
                        font.weight: Font.Medium
                        color: Theme.label
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "sourceStatus"
                        text: sourceRow.modelData.status
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Typography.body
                        color: sourceRow.modelData.failed ? Theme.negativeText : Theme.secondaryLabel
                        Layout.maximumWidth: 260
                    }
                }
                Label {
                    objectName: "sourceDetail"
                    text: sourceRow.modelData.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.caption
                    color: Theme.secondaryLabel
                    Layout.fillWidth: true
                }
            }
        }
    }

    FormSection {
        title: "Recent log"
        footnote: "Keys, tokens, emails and webhook URLs are removed before anything is shown or copied. Nothing is sent anywhere automatically."
        Layout.fillWidth: true

        SlidingProgressBar {
            id: logProgress
            objectName: "logProgress"
            visible: !tab.diagnostics.hasReport
            Layout.fillWidth: true
        }
        ScrollView {
            id: logScroll
            objectName: "logScroll"
            visible: tab.diagnostics.hasReport
            clip: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            Layout.fillWidth: true
            Layout.minimumHeight: 120
            Layout.preferredHeight: Math.min(220, Math.max(120, logText.implicitHeight))

            TextEdit {
                id: logText
                objectName: "logText"
                width: logScroll.availableWidth
                text: tab.diagnostics.logText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                wrapMode: TextEdit.Wrap
                font: Typography.captionMonospaced
                color: Theme.label
                selectionColor: Theme.accent
                selectedTextColor: Theme.accentText
            }
        }
        RowLayout {
            Layout.fillWidth: true

            SymbolTextButton {
                objectName: "refreshButton"
                text: "Refresh"
                symbol: "arrow.clockwise"
                enabled: !tab.diagnostics.loading
                onClicked: tab.diagnostics.load()
            }
            Item {
                Layout.fillWidth: true
            }
            SymbolTextButton {
                objectName: "copyButton"
                text: tab.diagnostics.copied ? "Copied" : "Copy Diagnostics"
                symbol: tab.diagnostics.copied ? "checkmark" : "doc.on.doc"
                enabled: tab.diagnostics.hasReport
                onClicked: tab.diagnostics.copyDiagnostics()
            }
        }
    }
}
