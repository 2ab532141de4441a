import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A key check's verdict: a tinted capsule with its title and shield, and optionally its explanation. The
// look follows the verdict's case alone; its reason or scopes reach only the explanation.
ColumnLayout {
    id: badge

    // The verdict's case name ("verifiedReadOnly", "rejected", …).
    property string auditCase: ""
    property string explanation: ""
    property bool showsExplanation: true

    readonly property var look: ({
        "verifiedReadOnly": { "title": "Verified read-only", "symbol": "checkmark.shield.fill", "color": Theme.positiveText },
        "restrictedUnverified": { "title": "Restricted key", "symbol": "checkmark.shield.fill", "color": Theme.positiveText },
        "rejected": { "title": "Key rejected", "symbol": "xmark.shield.fill", "color": Theme.negativeText },
        "fullAccessProviderLimitation": { "title": "Full-access key", "symbol": "exclamationmark.shield.fill", "color": Theme.warningText },
        "notApplicable": { "title": "No key needed", "symbol": "lock.shield", "color": Theme.secondaryLabel }
    })[auditCase] || { "title": "", "symbol": "", "color": Theme.secondaryLabel }

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: showsExplanation ? look.title + ". " + explanation : look.title

    HoverHandler {
        id: hover
    }
    PlainToolTip {
        visible: hover.hovered && badge.explanation.length > 0
        text: badge.explanation
    }

    Rectangle {
        objectName: "auditCapsule"
        implicitWidth: capsule.implicitWidth + 16
        implicitHeight: capsule.implicitHeight + 6
        radius: height / 2
        color: Qt.rgba(badge.look.color.r, badge.look.color.g, badge.look.color.b, 0.15)
        Accessible.ignored: true

        RowLayout {
            id: capsule
            anchors.centerIn: parent
            spacing: 4

            SymbolIcon {
                implicitWidth: 12
                implicitHeight: 12
                name: badge.look.symbol
                color: badge.look.color
            }
            Text {
                objectName: "auditTitle"
                text: badge.look.title
                font.family: Typography.caption.family
                font.pixelSize: Typography.caption.pixelSize
                font.weight: Font.DemiBold
                color: badge.look.color
            }
        }
    }
    Text {
        objectName: "auditExplanation"
        visible: badge.showsExplanation
        Layout.fillWidth: true
        text: badge.explanation
        // A rejected key's reason is the provider's own text.
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.callout
        color: Theme.secondaryLabel
        Accessible.ignored: true
    }
}
