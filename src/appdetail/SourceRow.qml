import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards
import Pennyloft.Wizard

// One payment-provider connection: logo, name, status, mode, last event and forwarding, the key check's
// verdict, and the buttons for forwarding and removal.
RowLayout {
    id: row

    required property string sourceID
    required property string provider
    required property string displayName
    required property bool isPrimary
    required property string status
    required property string statusText
    required property string modeText
    required property string lastEventText
    required property string forwardHost
    required property string auditCase
    required property string auditExplanation
    required property bool showsForwarding
    required property string forwardURL
    required property string forwardSandboxURL

    signal removeConfirmed
    signal forwardingRequested

    objectName: "sourceRow-" + provider
    spacing: 12

    ProviderLogo {
        kind: row.provider
        size: 32
    }

    // Where the row is short, its texts give way with an ellipsis, the badge and the buttons never.
    ColumnLayout {
        spacing: 3
        Layout.fillWidth: true

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Text {
                objectName: "providerName"
                text: row.displayName
                textFormat: Text.PlainText
                font: Typography.headline
                color: Theme.label
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
            }
            Label {
                id: primaryBadge
                objectName: "primaryBadge"
                visible: row.isPrimary
                text: "Primary"
                textFormat: Text.PlainText
                font.family: Typography.caption.family
                font.pixelSize: Typography.caption.pixelSize
                font.weight: Font.DemiBold
                color: Theme.accentSymbol
                leftPadding: 6
                rightPadding: 6
                topPadding: 1
                bottomPadding: 1

                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                }
                HoverHandler {
                    id: primaryHover
                }
                PlainToolTip {
                    visible: primaryHover.hovered
                    text: "When the same purchase arrives from two sources, this one's copy is kept."
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            DotLabel {
                id: statusLabel
                objectName: "sourceStatus"
                text: row.statusText
                color: row.status === "connected" ? Theme.positiveText
                    : row.status === "error" ? Theme.negativeText : Theme.warningText
                maximumWidth: Math.max(60, row.width * 0.4)

                HoverHandler {
                    id: statusHover
                }
                PlainToolTip {
                    visible: statusHover.hovered && row.status === "error"
                    text: row.statusText
                }
            }
            SeparatorDot {}
            Text {
                objectName: "sourceMode"
                text: row.modeText
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
            }
            SeparatorDot {
                visible: row.lastEventText.length > 0
            }
            Text {
                objectName: "sourceLastEvent"
                visible: row.lastEventText.length > 0
                text: row.lastEventText
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
            }
            SeparatorDot {
                visible: row.forwardHost.length > 0
            }
            RowLayout {
                objectName: "sourceForwarding"
                visible: row.forwardHost.length > 0
                spacing: 4
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)

                SymbolIcon {
                    name: "arrow.triangle.branch"
                    color: Theme.secondaryLabel
                    Layout.preferredWidth: 11
                    Layout.preferredHeight: 11
                }
                Text {
                    text: "Forwarding to " + row.forwardHost
                    textFormat: Text.PlainText
                    font: Typography.caption
                    color: Theme.secondaryLabel
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    KeyAuditBadge {
        objectName: "keyAuditBadge"
        visible: row.auditCase.length > 0
        auditCase: row.auditCase
        explanation: row.auditExplanation
        showsExplanation: false
    }

    ToolbarButton {
        objectName: "forwardingButton"
        visible: row.showsForwarding
        text: "Forwarding…"
        showsTitle: false
        symbol: "arrow.triangle.branch"
        help: "Forward notifications to your own server too"
        onClicked: row.forwardingRequested()
    }

    ToolbarButton {
        objectName: "removeSourceButton"
        text: "Remove"
        showsTitle: false
        symbol: "trash"
        help: "Remove source"
        onClicked: confirmation.open()
    }

    PlainDialog {
        id: confirmation
        objectName: "removeSourceDialog"
        parent: Overlay.overlay
        title: "Remove " + row.displayName + "?"
        message: "Its stored keys are deleted from this computer. Past sales are kept. Remember to delete the webhook in the "
            + row.displayName + " dashboard."
        actionTitle: "Remove source"
        onConfirmed: row.removeConfirmed()
    }
}
