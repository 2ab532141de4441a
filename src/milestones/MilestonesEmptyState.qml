import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// Before the first goal: an emblem, what milestones are, and either one-click goals and a custom one or,
// without any app, the way to add one.
Item {
    id: empty

    required property bool hasApps
    required property var chips
    required property bool taken

    signal chipClicked(int index)
    signal customRequested()
    signal addAppRequested()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, empty.width - 64)
        spacing: 24

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 120
            Layout.preferredHeight: 120
            radius: 60
            color: Qt.rgba(Colors.gold.r, Colors.gold.g, Colors.gold.b, 0.15)
            Accessible.ignored: true

            SymbolIcon {
                anchors.centerIn: parent
                name: "flag.checkered"
                color: Theme.goldText
                width: 52
                height: 52
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.alignment: Qt.AlignHCenter

            Text {
                text: "Set your first milestone"
                font: Typography.largeTitle
                color: Theme.label
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: "Pick a number to reach: across all apps or for one app, today, this month, this year or all time. Pennyloft cheers when you get there."
                font: Typography.body
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 440
                Layout.preferredWidth: 440
            }
        }

        QuickStartBlock {
            objectName: "quickStart"
            visible: empty.hasApps
            chips: empty.chips
            taken: empty.taken
            Layout.alignment: Qt.AlignHCenter
            onChipClicked: index => empty.chipClicked(index)
        }

        AbstractButton {
            id: custom
            objectName: "customMilestone"
            visible: empty.hasApps
            text: "Custom milestone…"
            hoverEnabled: true
            Layout.alignment: Qt.AlignHCenter
            onClicked: empty.customRequested()
            contentItem: Text {
                text: custom.text
                font.family: Typography.body.family
                font.pixelSize: Typography.body.pixelSize
                font.underline: custom.hovered
                color: Theme.accentSymbol
            }
        }

        Button {
            id: addApp
            objectName: "addApp"
            visible: !empty.hasApps
            Layout.alignment: Qt.AlignHCenter
            padding: 12
            leftPadding: 22
            rightPadding: 22
            Accessible.name: "Add App"
            onClicked: empty.addAppRequested()

            contentItem: Row {
                spacing: 6

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    color: Theme.accentText
                    width: Typography.body.pixelSize
                    height: width
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Add App"
                    font.family: Typography.body.family
                    font.pixelSize: Typography.body.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.accentText
                }
            }
            background: Rectangle {
                radius: height / 2
                color: Theme.accent
                opacity: addApp.down ? 0.8 : 1
            }
        }
    }
}
