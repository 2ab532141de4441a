import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One group of a settings form: a title above its rows on a rounded card, and an optional footnote below.
ColumnLayout {
    id: section

    property string title
    property string footnote
    default property alias rows: rowsColumn.data

    spacing: 6

    Label {
        visible: section.title.length > 0
        text: section.title
        textFormat: Text.PlainText
        font: Typography.subheadline
        color: Theme.label
        Layout.leftMargin: 4
    }

    Pane {
        Layout.fillWidth: true
        padding: 12
        background: Rectangle {
            radius: 10
            color: Theme.cardFill
            border.color: Theme.separator
            border.width: 1
        }

        ColumnLayout {
            id: rowsColumn

            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 10
        }
    }

    Label {
        visible: section.footnote.length > 0
        text: section.footnote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Typography.caption
        color: Theme.secondaryLabel
        Layout.fillWidth: true
        Layout.leftMargin: 4
    }
}
