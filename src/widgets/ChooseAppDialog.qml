pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// Which app one widget shows; the empty choice means all apps.
Pane {
    id: dialog

    required property string title
    required property string fieldTitle
    required property string fieldDescription
    // {id, name}; the first is the empty choice.
    property var choices: []

    // What to offer this time, and the stored choice among it.
    function offer(newChoices, index) {
        choices = newChoices
        choice.currentIndex = index
    }

    signal accepted(int index)
    signal rejected()

    padding: 20
    background: Rectangle { color: Theme.background }

    FocusRing {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Text {
            text: dialog.title
            textFormat: Text.PlainText
            color: Theme.label
            font: Typography.sectionTitle
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Label {
                text: dialog.fieldTitle
                textFormat: Text.PlainText
                color: Theme.label
                font: Typography.body
            }
            ComboBox {
                id: choice
                objectName: "appChoice"
                model: dialog.choices
                textRole: "name"
                font: Typography.body
                Layout.fillWidth: true
                delegate: ItemDelegate {
                    id: option
                    required property var modelData
                    required property int index
                    width: choice.width
                    contentItem: Text {
                        text: option.modelData.name
                        textFormat: Text.PlainText
                        color: Theme.label
                        font: Typography.body
                        elide: Text.ElideRight
                    }
                    highlighted: choice.highlightedIndex === option.index
                }
                contentItem: Text {
                    leftPadding: 8
                    text: choice.displayText
                    textFormat: Text.PlainText
                    color: Theme.label
                    font: Typography.body
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
        Text {
            text: dialog.fieldDescription
            textFormat: Text.PlainText
            color: Theme.secondaryLabel
            font: Typography.caption
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                objectName: "cancel"
                text: "Cancel"
                onClicked: dialog.rejected()
            }
            Button {
                objectName: "done"
                text: "Done"
                highlighted: true
                onClicked: dialog.accepted(choice.currentIndex)
            }
        }
    }
}
