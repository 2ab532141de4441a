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

    // Title first and the switch at the row's end, as every other settings toggle.
    FormSwitch {
        objectName: "launchAtLoginSwitch"
        text: "Open Pennyloft at login"
        checked: loginItem.isOn
        // The switch shows the entry as it really is, also after a failed change.
        onToggled: (checked) => loginItem.setLaunchAtLogin(checked)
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
