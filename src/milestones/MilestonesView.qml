import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards
import Pennyloft.Milestones

// The revenue goals by app with their progress, a summary of those reached and the next automatic
// milestone; before the first goal, ways to set one.
Item {
    id: view

    // The application model; typed loosely, since its QML type belongs to the application module.
    required property QtObject appModel

    MilestonesModel {
        id: milestones
        objectName: "milestonesModel"
        appModel: view.appModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenToolbar {
            title: "Milestones"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0

            ToolbarButton {
                objectName: "newMilestone"
                text: "New milestone"
                symbol: "plus"
                help: "Set a revenue milestone"
                enabled: milestones.hasApps
                opacity: enabled ? 1 : 0.45
                onClicked: milestones.newGoal("")
            }
        }

        MilestonesEmptyState {
            objectName: "milestonesEmpty"
            visible: !milestones.hasGoals
            hasApps: milestones.hasApps
            chips: milestones.quickStart
            taken: milestones.quickStartTaken
            Layout.fillWidth: true
            Layout.fillHeight: true
            onChipClicked: index => milestones.addQuickGoal(index)
            onCustomRequested: milestones.newGoal("")
            onAddAppRequested: milestones.addApp()
        }

        ScrollView {
            id: scroll
            objectName: "goalList"
            visible: milestones.hasGoals
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                width: scroll.availableWidth - 48
                x: 24
                y: 24
                spacing: 24

                MilestonesSummaryCard {
                    objectName: "milestonesSummary"
                    summary: milestones.summary
                    Layout.fillWidth: true
                }

                Repeater {
                    model: milestones.sections

                    GoalSection {
                        Layout.fillWidth: true
                        onAddRequested: appKey => milestones.newGoal(appKey)
                        onEditRequested: goalKey => milestones.editGoal(goalKey)
                        onDeleteRequested: goalKey => milestones.deleteGoal(goalKey)
                    }
                }

                Loader {
                    active: milestones.hasNextMilestone
                    visible: active
                    Layout.fillWidth: true
                    Layout.bottomMargin: 24
                    sourceComponent: NextMilestoneSection {
                        objectName: "nextMilestone"
                        milestone: milestones.nextMilestone
                    }
                }
            }
        }
    }

    // One sheet per editing session; it closes when the editor has saved, deleted or cancelled.
    Loader {
        active: milestones.editor !== null
        sourceComponent: GoalEditor {
            objectName: "goalEditor"
            editor: milestones.editor
            parent: view
            visible: true
        }
    }
}
