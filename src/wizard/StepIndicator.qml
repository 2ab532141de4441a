pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// The wizard's steps in a capsule: reached steps filled in the accent colour, passed ones checked. One
// element for assistive technology: "Step 2 of 5: Provider".
Rectangle {
    id: indicator

    property var steps: []
    // Step ordinals: identity 0, provider 1, connect 2, color 3, done 4.
    property int current: 0
    readonly property var titles: ["App", "Provider", "Connect", "Color", "Done"]
    readonly property int position: steps.indexOf(current)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    radius: height / 2
    color: Theme.cardFill
    border.color: Theme.separator

    Accessible.role: Accessible.StaticText
    readonly property string accessibleName: "Step " + (position < 0 ? 1 : position + 1) + " of " + steps.length
                                             + ": " + titles[current]
    Accessible.name: accessibleName

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Repeater {
            model: indicator.steps

            RowLayout {
                id: item
                required property int modelData
                required property int index
                readonly property bool reached: modelData <= indicator.current
                readonly property bool isCurrent: modelData === indicator.current
                readonly property color faint: Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g,
                                                       Theme.secondaryLabel.b, 0.2)
                spacing: 4
                Accessible.ignored: true

                Rectangle {
                    implicitWidth: 20
                    implicitHeight: 20
                    radius: 10
                    color: item.reached ? Theme.accent : item.faint

                    SymbolIcon {
                        anchors.centerIn: parent
                        width: 12
                        height: 12
                        visible: item.modelData < indicator.current
                        name: "checkmark"
                        color: Theme.accentText
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: item.modelData >= indicator.current
                        text: Number(item.index + 1).toLocaleString(Qt.locale(), "f", 0)
                        font.pixelSize: Typography.caption.pixelSize
                        font.bold: true
                        color: item.reached ? Theme.accentText : Theme.secondaryLabel
                    }
                }
                Text {
                    text: indicator.titles[item.modelData]
                    font.pixelSize: Typography.caption.pixelSize
                    font.weight: item.isCurrent ? Font.DemiBold : Font.Normal
                    color: item.isCurrent ? Theme.label : Theme.secondaryLabel
                }
                Rectangle {
                    visible: item.index < indicator.steps.length - 1
                    Layout.leftMargin: 4
                    implicitWidth: 40
                    implicitHeight: 2
                    radius: 1
                    color: item.faint
                }
            }
        }
    }
}
