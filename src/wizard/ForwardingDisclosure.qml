import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// The connect step's card for an App Store source's previous notification URLs; it opens by itself when it
// comes back with text in either field.
Card {
    id: card

    property string production: ""
    property string sandbox: ""
    property bool expanded: false

    signal productionEdited(string text)
    signal sandboxEdited(string text)

    cornerRadius: 18
    Component.onCompleted: expanded = production.length > 0 || sandbox.length > 0

    contentItem: ColumnLayout {
        spacing: 12

        AbstractButton {
            objectName: "forwardingToggle"
            Layout.fillWidth: true
            focusPolicy: Qt.TabFocus
            Accessible.name: "Already send notifications to your own server?"
            onClicked: card.expanded = !card.expanded
            contentItem: RowLayout {
                spacing: 8

                SymbolIcon {
                    implicitWidth: 16
                    implicitHeight: 16
                    name: "arrow.triangle.branch"
                    color: Theme.accentSymbol
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        Layout.fillWidth: true
                        text: "Already send notifications to your own server?"
                        font.family: Typography.subheadline.family
                        font.pixelSize: Typography.subheadline.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.label
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Keep it: Pennyloft forwards every notification to your previous URL."
                        font: Typography.caption
                        color: Theme.secondaryLabel
                        wrapMode: Text.Wrap
                    }
                }
                SymbolIcon {
                    implicitWidth: 12
                    implicitHeight: 12
                    name: "chevron.right"
                    color: Theme.secondaryLabel
                    rotation: card.expanded ? 90 : 0
                    Behavior on rotation {
                        MotionAnimation {
                            curve: Motion.standard
                        }
                    }
                }
            }
        }

        ForwardingFields {
            objectName: "forwardingFields"
            Layout.fillWidth: true
            visible: opacity > 0
            opacity: card.expanded ? 1 : 0
            production: card.production
            sandbox: card.sandbox
            onProductionEdited: text => card.productionEdited(text)
            onSandboxEdited: text => card.sandboxEdited(text)
            Behavior on opacity {
                MotionAnimation {
                    curve: Motion.standard
                }
            }
        }
    }
}
