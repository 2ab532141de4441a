pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Milestones

// The sheet that adds, changes or deletes a goal: for which app, over which period, how much, and whether
// reaching it is celebrated, with what was earned so far and round targets to pick from.
Dialog {
    id: sheet

    required property GoalEditorModel editor

    modal: true
    focus: true
    width: 520
    padding: 0
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    onRejected: sheet.editor.cancel()
    onOpened: if (sheet.editor.focusAmount) amountField.forceActiveFocus()

    background: Rectangle {
        radius: 16
        color: Theme.background
        border.color: Theme.separator
    }

    // Return saves from anywhere in the sheet, the amount field included.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened
        onActivated: sheet.editor.save()
    }

    contentItem: ColumnLayout {
        spacing: 0

        ColumnLayout {
            spacing: 16
            Layout.fillWidth: true
            Layout.margins: 24

            Text {
                objectName: "editorTitle"
                text: sheet.editor.title
                font: Typography.sectionTitle
                color: Theme.label
            }

            ColumnLayout {
                spacing: 4

                Text { text: "For"; font: Typography.subheadline; color: Theme.secondaryLabel }
                Button {
                    id: forButton
                    objectName: "editorFor"
                    padding: 5
                    leftPadding: 12
                    rightPadding: 10
                    onClicked: appMenu.open()
                    contentItem: RowLayout {
                        spacing: 6

                        Text {
                            text: sheet.editor.appName
                            textFormat: Text.PlainText
                            font: Typography.body
                            color: Theme.label
                        }
                        SymbolIcon {
                            name: "chevron.down"
                            color: Theme.secondaryLabel
                            Layout.preferredWidth: 10
                            Layout.preferredHeight: 10
                        }
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: forButton.down ? Theme.quaternaryFill : Theme.cardFill
                        border.color: Theme.separator
                    }

                    Menu {
                        id: appMenu
                        objectName: "editorAppMenu"
                        y: forButton.height

                        PlainMenuItem {
                            text: "All apps"
                            symbol: "square.stack.3d.up"
                            onTriggered: sheet.editor.setApp("")
                        }
                        MenuSeparator {
                            visible: sheet.editor.apps.length > 0
                            height: visible ? implicitHeight : 0
                        }
                        Instantiator {
                            model: sheet.editor.apps
                            delegate: PlainMenuItem {
                                required property var modelData
                                text: modelData.name
                                onTriggered: sheet.editor.setApp(modelData.key)
                            }
                            onObjectAdded: (index, object) => appMenu.insertItem(index + 2, object)
                            onObjectRemoved: (index, object) => appMenu.removeItem(object)
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 4

                Text { text: "Period"; font: Typography.subheadline; color: Theme.secondaryLabel }
                RowLayout {
                    spacing: 4

                    Repeater {
                        model: sheet.editor.periods

                        Button {
                            id: periodButton
                            objectName: "period_" + modelData.key
                            required property var modelData
                            text: modelData.title
                            // Chosen by the editor alone: a click on the chosen period leaves it chosen.
                            checked: sheet.editor.period === modelData.key
                            Accessible.role: Accessible.RadioButton
                            Accessible.checkable: true
                            Accessible.checked: checked
                            padding: 5
                            leftPadding: 12
                            rightPadding: 12
                            onClicked: sheet.editor.setPeriod(modelData.key)
                            contentItem: Text {
                                text: periodButton.text
                                font: Typography.callout
                                color: periodButton.checked ? Colors.textOn(sheet.editor.tint) : Theme.label
                                horizontalAlignment: Text.AlignHCenter
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: periodButton.checked ? sheet.editor.tint : Theme.cardFill
                                border.color: Theme.separator
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                spacing: 4

                Text { text: "Revenue to reach"; font: Typography.subheadline; color: Theme.secondaryLabel }
                ColumnLayout {
                    spacing: 8

                    TextField {
                        id: amountField
                        objectName: "editorAmount"
                        placeholderText: "Amount"
                        text: sheet.editor.amountText
                        font.family: Typography.title2.family
                        font.pixelSize: Typography.title2.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.label
                        placeholderTextColor: Theme.tertiaryLabel
                        background: Rectangle {
                            radius: 6
                            color: Theme.cardFill
                            border.color: amountField.activeFocus ? Theme.accentSymbol : Theme.separator
                            border.width: amountField.activeFocus ? 2 : 1
                        }
                        Accessible.name: "Amount"
                        Layout.preferredWidth: 260
                        onTextEdited: sheet.editor.setAmountText(text)
                        onAccepted: sheet.editor.save()
                    }
                    RowLayout {
                        spacing: 4

                        Repeater {
                            model: sheet.editor.suggestions

                            Button {
                                id: suggestion
                                objectName: "editorSuggestion"
                                required property var modelData
                                text: modelData.title
                                padding: 4
                                leftPadding: 10
                                rightPadding: 10
                                onClicked: sheet.editor.setAmount(modelData.amount)
                                contentItem: Text {
                                    text: suggestion.text
                                    textFormat: Text.PlainText
                                    font: Typography.caption
                                    color: Theme.label
                                }
                                background: Rectangle {
                                    radius: height / 2
                                    color: suggestion.down ? Theme.quaternaryFill : Theme.cardFill
                                    border.color: Theme.separator
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                radius: 12
                color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b,
                               Theme.quaternaryFill.a * 0.5)
                Layout.fillWidth: true
                implicitHeight: box.implicitHeight + 24

                ColumnLayout {
                    id: box
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8

                    RowLayout {
                        spacing: 4

                        Text {
                            objectName: "editorSoFarLabel"
                            text: sheet.editor.soFarLabel
                            font: Typography.callout
                            color: Theme.secondaryLabel
                        }
                        AmountText {
                            objectName: "editorSoFar"
                            minor: sheet.editor.soFar
                            currency: sheet.editor.currency
                            font.family: Typography.callout.family
                            font.pixelSize: Typography.callout.pixelSize
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "editorPreviousLabel"
                            visible: sheet.editor.previousLabel.length > 0
                            text: sheet.editor.previousLabel
                            font: Typography.callout
                            color: Theme.secondaryLabel
                        }
                        AmountText {
                            objectName: "editorPrevious"
                            visible: sheet.editor.previousLabel.length > 0
                            minor: sheet.editor.previous
                            currency: sheet.editor.currency
                            font.family: Typography.callout.family
                            font.pixelSize: Typography.callout.pixelSize
                            color: Theme.secondaryLabel
                        }
                    }
                    ProgressTrack {
                        objectName: "editorBar"
                        visible: sheet.editor.hasBar
                        fraction: sheet.editor.barFraction
                        tint: sheet.editor.tint
                        Layout.fillWidth: true
                    }
                }
            }

            ColumnLayout {
                spacing: 0

                CheckBox {
                    id: celebrate
                    objectName: "editorCelebrate"
                    text: "Celebrate when reached"
                    checked: sheet.editor.celebrate
                    // The editor keeps the value; the box follows it again after each toggle.
                    onToggled: {
                        sheet.editor.setCelebrate(checked)
                        checked = Qt.binding(() => sheet.editor.celebrate)
                    }
                    indicator: CheckIndicator {
                        control: celebrate
                    }
                    contentItem: Text {
                        leftPadding: celebrate.indicator.width + celebrate.spacing
                        text: celebrate.text
                        font: Typography.body
                        color: Theme.label
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Text {
                    objectName: "editorNote"
                    text: sheet.editor.note
                    font: Typography.caption
                    color: Theme.secondaryLabel
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            Layout.topMargin: 8

            EditorButton {
                objectName: "editorDelete"
                visible: sheet.editor.isEditing
                text: "Delete"
                symbol: "trash"
                tint: Theme.negativeText
                onClicked: sheet.editor.deleteGoal()
            }
            Item { Layout.fillWidth: true }
            EditorButton {
                objectName: "editorCancel"
                text: "Cancel"
                onClicked: sheet.editor.cancel()
            }
            EditorButton {
                objectName: "editorSave"
                text: sheet.editor.saveTitle
                prominent: true
                tint: sheet.editor.tint
                enabled: sheet.editor.canSave
                onClicked: sheet.editor.save()
            }
        }
    }

    component EditorButton: Button {
        id: button

        property string symbol: ""
        property color tint: Theme.label
        property bool prominent: false

        padding: 8
        leftPadding: 16
        rightPadding: 16
        opacity: enabled ? 1 : 0.45
        contentItem: Row {
            spacing: 6

            SymbolIcon {
                visible: button.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                color: button.prominent ? Colors.textOn(button.tint) : button.tint
                width: Typography.body.pixelSize
                height: width
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: Typography.body
                color: button.prominent ? Colors.textOn(button.tint) : button.tint
            }
        }
        background: Rectangle {
            radius: height / 2
            color: button.prominent ? button.tint : button.down ? Theme.quaternaryFill : Theme.cardFill
            border.color: button.prominent ? "transparent" : Theme.separator
        }
    }
}
