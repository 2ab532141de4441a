import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// Changes or stops the forwarding of an existing App Store source, sent to the relay at once. Cancel
// closes it even while a save runs; that save still completes.
Popup {
    id: sheet

    required property var appModel
    // Upper-case UUID text of the source.
    required property string sourceID
    property string production: ""
    property string sandbox: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 520
    modal: true
    focus: true
    padding: 24
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    background: Rectangle {
        radius: 16
        color: Theme.background
        border.color: Theme.separator
    }

    ForwardingSave {
        id: saver
        model: sheet.appModel
        sourceID: sheet.sourceID
        onSaved: sheet.close()
    }

    onAboutToShow: {
        production = saver.storedProduction;
        sandbox = saver.storedSandbox;
    }

    function save() {
        if (!saver.saving)
            saver.save(production, sandbox);
    }

    contentItem: FocusScope {
        focus: true
        implicitHeight: column.implicitHeight
        Keys.onEscapePressed: sheet.close()
        Keys.onReturnPressed: sheet.save()
        Keys.onEnterPressed: sheet.save()

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 16

            RowLayout {
                spacing: 12

                ProviderLogo {
                    kind: saver.provider
                    size: 36
                }
                ColumnLayout {
                    spacing: 2

                    Text {
                        text: "Forward notifications"
                        font.family: Typography.title3.family
                        font.pixelSize: Typography.title3.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    Text {
                        text: "Your own server keeps receiving every App Store notification."
                        font: Typography.callout
                        color: Theme.secondaryLabel
                    }
                }
            }

            ForwardingFields {
                Layout.fillWidth: true
                production: sheet.production
                sandbox: sheet.sandbox
                onProductionEdited: text => sheet.production = text
                onSandboxEdited: text => sheet.sandbox = text
            }

            RowLayout {
                objectName: "problemRow"
                Layout.fillWidth: true
                visible: saver.problem.length > 0
                spacing: 6

                SymbolIcon {
                    implicitWidth: 14
                    implicitHeight: 14
                    name: "exclamationmark.triangle.fill"
                    color: Theme.negativeText
                }
                Text {
                    objectName: "problemText"
                    Layout.fillWidth: true
                    // The relay's own error text may be among them.
                    text: saver.problem
                    textFormat: Text.PlainText
                    font: Typography.callout
                    color: Theme.negativeText
                    wrapMode: Text.Wrap
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Button {
                    objectName: "stopForwardingButton"
                    visible: saver.forwards
                    enabled: !saver.saving
                    text: "Stop forwarding"
                    focusPolicy: Qt.TabFocus
                    palette.buttonText: Theme.destructiveText
                    onClicked: saver.save("", "")
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "forwardCancelButton"
                    text: "Cancel"
                    focusPolicy: Qt.TabFocus
                    onClicked: sheet.close()
                }
                Button {
                    objectName: "forwardSaveButton"
                    enabled: !saver.saving
                    highlighted: true
                    text: "Save"
                    focusPolicy: Qt.TabFocus
                    onClicked: sheet.save()
                }
            }
        }
    }
}
