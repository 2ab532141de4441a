import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A settings toggle: its title, an optional line below it, and the switch at the row's end.
RowLayout {
    id: row

    property string text
    property string detail
    property bool checked
    // The user flipped it; the owner stores the value and the switch follows what is stored.
    signal toggled(bool checked)

    spacing: 12
    Layout.fillWidth: true

    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true

        Label {
            text: row.text
            textFormat: Text.PlainText
            font: Typography.body
            color: row.enabled ? Theme.label : Theme.tertiaryLabel
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: row.detail.length > 0
            text: row.detail
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    Switch {
        objectName: "switch"
        checked: row.checked
        Accessible.name: row.text
        onToggled: {
            row.toggled(checked)
            checked = Qt.binding(() => row.checked)
        }
    }
}
