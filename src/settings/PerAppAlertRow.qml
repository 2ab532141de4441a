import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One tracked app with its two alert switches.
RowLayout {
    id: row

    required property int index
    required property string appID
    required property string name
    required property string colorHex
    required property string platform
    required property var iconData
    required property bool notify
    required property bool sound
    // Where a click goes: the per-app list model.
    required property var alerts

    spacing: 12
    Layout.fillWidth: true

    // A checkbox whose mark is drawn like the window's other symbols.
    component AlertCheckBox: CheckBox {
        id: box

        indicator: CheckIndicator {
            control: box
        }
    }

    AppIconView {
        size: 22
        name: row.name
        colorHex: row.colorHex
        platform: row.platform
        iconData: row.iconData
        Layout.preferredWidth: size
        Layout.preferredHeight: size
    }

    Label {
        text: row.name
        textFormat: Text.PlainText
        font: Typography.body
        color: Theme.label
        elide: Text.ElideRight
        maximumLineCount: 1
        Layout.fillWidth: true
    }

    AlertCheckBox {
        objectName: "notify"
        text: "Notify"
        checked: row.notify
        Accessible.name: "Notifications for " + row.name
        onToggled: {
            row.alerts.setNotify(row.index, checked)
            checked = Qt.binding(() => row.notify)
        }
    }

    AlertCheckBox {
        objectName: "sound"
        text: "Sound"
        checked: row.sound
        Accessible.name: "Sound for " + row.name
        onToggled: {
            row.alerts.setSound(row.index, checked)
            checked = Qt.binding(() => row.sound)
        }
    }
}
