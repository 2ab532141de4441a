pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// "Where do sales come from?": every provider in its section; the picking order is the connect order.
ColumnLayout {
    id: step

    required property AddAppFlowModel flow
    readonly property int picked: flow.selectedProviders.length

    spacing: 16

    StepHeader {
        Layout.fillWidth: true
        title: "Where do sales come from?"
        subtitle: step.picked < 2 ? "Pick every provider this app sells through. You'll connect them one by one."
                                  : step.picked + " providers picked. You'll connect them one by one."
    }

    Repeater {
        model: ProviderSections.sections

        ColumnLayout {
            id: section
            required property var modelData
            Layout.fillWidth: true
            spacing: 8

            Text {
                text: section.modelData.title
                font.pixelSize: Typography.subheadline.pixelSize
                font.weight: Font.DemiBold
                color: Theme.secondaryLabel
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 3
                columnSpacing: 8
                rowSpacing: 8

                Repeater {
                    model: section.modelData.providers

                    ProviderCard {
                        id: card
                        required property var modelData
                        readonly property int index: step.flow.selectedProviders.indexOf(modelData.kind)
                        Layout.fillWidth: true
                        Layout.preferredWidth: 10
                        provider: modelData
                        isSelected: index >= 0
                        alreadyConnected: step.flow.connectedProviders.includes(modelData.kind)
                        order: step.picked >= 2 && index >= 0 ? index + 1 : 0
                        onClicked: step.flow.toggleProvider(modelData.kind)
                        Keys.onPressed: event => event.accepted = ArrowKeys.move(card, event.key, 3)
                    }
                }
            }
        }
    }

    RowLayout {
        objectName: "endpointErrorRow"
        visible: step.flow.endpointError.length > 0
        spacing: 6

        SymbolIcon {
            implicitWidth: 14
            implicitHeight: 14
            name: "exclamationmark.triangle.fill"
            color: Theme.warningText
        }
        Text {
            Layout.fillWidth: true
            text: step.flow.endpointError
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.warningText
            wrapMode: Text.Wrap
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
