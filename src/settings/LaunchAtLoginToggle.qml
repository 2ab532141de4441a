import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Settings

// The one control for starting Pennyloft at login.
ColumnLayout {
    id: toggle
    spacing: 4

    LaunchAtLogin {
        id: loginItem
    }

    Switch {
        id: control
        objectName: "launchAtLoginSwitch"
        text: "Open Pennyloft at login"
        checked: loginItem.isOn
        onToggled: {
            loginItem.setLaunchAtLogin(checked)
            // The switch shows the entry as it really is, also after a failed change.
            checked = Qt.binding(() => loginItem.isOn)
        }
    }

    Label {
        objectName: "launchAtLoginError"
        visible: loginItem.error.length > 0
        text: loginItem.error
        textFormat: Text.PlainText
        color: Theme.negativeText
        font: Typography.caption
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }

    Component.onCompleted: loginItem.refresh()
}
