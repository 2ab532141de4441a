import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// Whether the draft source has stored a sale yet: a pulsing orange dot while waiting, then a green check
// with the newest sale. The switch keeps its spring under reduced motion; only the dot stops.
Card {
    id: row

    required property var appModel
    // Upper-case UUID text of the source; the row watches it for its whole life.
    required property string sourceID
    readonly property bool connected: watcher.connected

    padding: 12
    cornerRadius: 12
    glassTint: connected ? Colors.positive : Colors.orange

    FirstEventWatcher {
        id: watcher
        model: row.appModel
        sourceID: row.sourceID
        masked: Privacy.enabled
    }

    contentItem: RowLayout {
        spacing: 12

        Item {
            implicitWidth: 28
            implicitHeight: 28

            PulsingDot {
                objectName: "pulsingDot"
                anchors.centerIn: parent
                visible: !row.connected
                color: Theme.warningText
                animated: !Motion.reduceMotion
            }
            SymbolIcon {
                objectName: "connectedCheck"
                anchors.fill: parent
                name: "checkmark.circle.fill"
                color: Theme.positiveText
                scale: row.connected ? 1 : 0.00001
                opacity: row.connected ? 1 : 0
                Behavior on scale {
                    MotionAnimation {
                        curve: Motion.plainBouncy
                    }
                }
                Behavior on opacity {
                    MotionAnimation {
                        curve: Motion.plainBouncy
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "statusTitle"
                Layout.fillWidth: true
                text: row.connected ? "Connected! First event received" : "Waiting for a test event…"
                font.family: Typography.body.family
                font.pixelSize: Typography.body.pixelSize
                font.weight: Font.DemiBold
                color: Theme.label
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "statusDetail"
                Layout.fillWidth: true
                // The product name came with a webhook.
                text: row.connected ? watcher.saleLine
                                    : "Send a test webhook from the dashboard. You can also continue and it will connect in the background."
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
                wrapMode: Text.Wrap
            }
        }
    }
}
