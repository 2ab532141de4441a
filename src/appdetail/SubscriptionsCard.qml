import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// The period's subscription activity: new, renewed and cancelled, the net change, trial conversion and
// revenue by plan.
Card {
    id: card

    // The statistics model's subscriptions.
    property var subscriptions: ({activity: 0, netNew: 0, netNewText: "0", newSubscriptions: 0, renewals: 0,
                                  cancellations: 0, showsTrials: false, trialRate: null, trialsText: "",
                                  plans: [], planDenominator: 1})
    property string currency: "USD"
    property color tint: Theme.accentSymbol
    property var widthOf: (part, width, denominator) => 0

    objectName: "subscriptionsCard"

    contentItem: ColumnLayout {
        spacing: 16

        // The badge moves under the title when both do not fit on one line, so it never covers it.
        GridLayout {
            id: header

            readonly property bool fits: width >= title.implicitWidth + badge.implicitWidth + columnSpacing

            columns: fits ? 2 : 1
            columnSpacing: 8
            rowSpacing: 6
            Layout.fillWidth: true

            Text {
                id: title
                objectName: "subscriptionsTitle"
                text: "Subscriptions"
                textFormat: Text.PlainText
                font: Typography.sectionTitle
                color: Theme.label
                Layout.fillWidth: true
            }
            NetNewBadge {
                id: badge
                visible: card.subscriptions.activity >= 1
                value: card.subscriptions.netNew
                valueText: card.subscriptions.netNewText
                Layout.alignment: header.fits ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignLeft
            }
        }

        Text {
            objectName: "noSubscriptionActivity"
            visible: card.subscriptions.activity === 0
            text: "No subscription activity in this period"
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
        }

        RowLayout {
            visible: card.subscriptions.activity >= 1
            spacing: 8
            Layout.fillWidth: true

            CountTile {
                title: "New"
                value: card.subscriptions.newSubscriptions
                symbol: "plus"
                tint: Theme.positiveText
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            CountTile {
                title: "Renewals"
                value: card.subscriptions.renewals
                symbol: "arrow.triangle.2.circlepath"
                tint: card.tint
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            CountTile {
                objectName: "cancelledTile"
                title: "Cancelled"
                value: card.subscriptions.cancellations
                symbol: "xmark"
                tint: card.subscriptions.cancellations >= 1 ? Theme.negativeText : Theme.secondaryLabel
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }

        TrialsRow {
            visible: card.subscriptions.activity >= 1 && card.subscriptions.showsTrials
            rate: card.subscriptions.trialRate
            caption: card.subscriptions.trialsText
            tint: card.tint
            Layout.fillWidth: true
        }

        PlanMix {
            visible: card.subscriptions.activity >= 1 && card.subscriptions.plans.length > 0
            plans: card.subscriptions.plans
            denominator: card.subscriptions.planDenominator
            currency: card.currency
            tint: card.tint
            widthOf: card.widthOf
            Layout.fillWidth: true
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
