import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// The next all-time threshold, celebrated whether or not a goal asks for it.
ColumnLayout {
    id: next

    required property var milestone

    spacing: 12

    RowLayout {
        spacing: 8

        SymbolIcon {
            name: "sparkles"
            color: Theme.secondaryLabel
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        Text {
            text: "Automatic"
            font: Typography.sectionTitle
            color: Theme.label
        }
        Text {
            text: "Celebrated even without a milestone"
            font: Typography.callout
            color: Theme.secondaryLabel
        }
    }

    GoalCard {
        objectName: "nextMilestoneCard"
        title: next.milestone.title
        symbol: next.milestone.symbol
        periodLabel: next.milestone.periodLabel
        current: next.milestone.current
        target: next.milestone.target
        currency: next.milestone.currency
        fraction: next.milestone.fraction
        reached: next.milestone.reached
        percent: next.milestone.percent
        statusText: next.milestone.statusText
        paceText: next.milestone.paceText
        paceMet: next.milestone.paceMet
        tint: next.milestone.tint
        Layout.fillWidth: true
        Layout.maximumWidth: 420
    }
}
