import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A modal confirmation whose title and message are shown as they are, never read as markup, with one
// destructive action beside Cancel.
Dialog {
    id: dialog

    property string message: ""
    property string actionTitle: ""

    signal confirmed

    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 3 : 0
    width: 420
    padding: 20
    // The style's own header would read the title as rich text.
    header: null

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            text: dialog.title
            textFormat: Text.PlainText
            font: Typography.title3
            color: Theme.label
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            text: dialog.message
            textFormat: Text.PlainText
            font: Typography.body
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.topMargin: 8

            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "dialogCancel"
                text: "Cancel"
                onClicked: dialog.reject()
            }
            Button {
                objectName: "dialogConfirm"
                text: dialog.actionTitle
                palette.buttonText: Theme.destructiveText
                onClicked: {
                    dialog.accept()
                    dialog.confirmed()
                }
            }
        }
    }
}
