import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Settings

// How each new sale is announced, quiet hours, the pause of all alerts and each app's switches.
SettingsForm {
    id: tab

    required property var appModel
    // The tab's own state, for tests.
    readonly property alias settings: settings

    NotificationSettingsModel {
        id: settings
        model: tab.appModel
    }

    PerAppAlertsModel {
        id: appAlerts
        model: tab.appModel
    }

    // The desktop's answer is read each time the tab is shown.
    onVisibleChanged: if (visible) settings.readAuthorization()
    Component.onCompleted: if (visible) settings.readAuthorization()

    FormSection {
        objectName: "permissionWarning"
        visible: settings.showsPermissionWarning
        Layout.fillWidth: true

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            SymbolIcon {
                name: "bell.slash.fill"
                color: Theme.warningText
                implicitWidth: 18
                implicitHeight: 18
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Label {
                    text: "Notifications are turned off for Pennyloft"
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: Theme.label
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "openNotificationSettings"
                    visible: settings.canOpenNotificationSettings
                    text: "Open Notification Settings…"
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: Theme.accentSymbol
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.onPressAction: settings.openNotificationSettings()

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: settings.openNotificationSettings()
                    }
                }
            }
        }
    }

    FormSection {
        title: "On every sale"
        Layout.fillWidth: true

        FormRow {
            label: "Show each sale as"

            SettingsPicker {
                id: stylePicker
                objectName: "alertStylePicker"
                model: settings.alertStyles
                currentIndex: settings.alertStyleIndex
                Accessible.name: "Show each sale as"
                onActivated: (index) => {
                    settings.chooseAlertStyle(index)
                    currentIndex = Qt.binding(() => settings.alertStyleIndex)
                }
            }
        }
        Label {
            objectName: "alertStyleDescription"
            text: settings.alertStyleDescription
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        FormSwitch {
            objectName: "celebrations"
            text: "Full-screen celebration for milestones"
            checked: settings.celebrations
            onToggled: (checked) => settings.celebrations = checked
        }
        FormSwitch {
            objectName: "sandboxAlerts"
            text: "Alerts for sandbox and test events"
            checked: settings.sandboxAlerts
            onToggled: (checked) => settings.sandboxAlerts = checked
        }
    }

    FormSection {
        title: "Sound"
        Layout.fillWidth: true

        FormSwitch {
            objectName: "soundEnabled"
            text: "Play a sound for new sales"
            checked: settings.soundEnabled
            onToggled: (checked) => settings.soundEnabled = checked
        }
        FormRow {
            objectName: "soundRow"
            label: "Sound"
            enabled: settings.soundEnabled

            SettingsPicker {
                objectName: "soundPicker"
                model: settings.sounds
                currentIndex: settings.soundIndex
                Accessible.name: "Sound"
                onActivated: (index) => {
                    settings.chooseSound(index)
                    currentIndex = Qt.binding(() => settings.soundIndex)
                }
            }
            Button {
                objectName: "previewSound"
                text: "Play"
                Accessible.name: "Play"
                PlainToolTip {
                    visible: parent.hovered
                    text: "Preview the sound"
                }
                implicitWidth: 40
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "play.fill"
                        color: Theme.label
                        width: 14
                        height: 14
                    }
                }
                onClicked: settings.previewSound()
            }
        }
    }

    FormSection {
        title: "Quiet time"
        footnote: "During quiet hours notifications and sounds stay silent. Sales still arrive, and the island and tray still update."
        Layout.fillWidth: true

        FormSwitch {
            objectName: "quietEnabled"
            text: "Quiet hours"
            checked: settings.quietEnabled
            onToggled: (checked) => settings.quietEnabled = checked
        }
        FormRow {
            visible: settings.quietEnabled
            label: "From"

            TimeOfDayField {
                objectName: "quietStart"
                accessibleName: "From"
                minutes: settings.quietStart
                onEdited: (hour, minute) => settings.setQuietStart(hour, minute)
            }
        }
        FormRow {
            visible: settings.quietEnabled
            label: "To"

            TimeOfDayField {
                objectName: "quietEnd"
                accessibleName: "To"
                minutes: settings.quietEnd
                onEdited: (hour, minute) => settings.setQuietEnd(hour, minute)
            }
        }
        FormRow {
            objectName: "pauseRow"
            label: settings.paused ? settings.pausedLine : "Pause alerts"

            Button {
                objectName: "pauseButton"
                visible: !settings.paused
                text: "Pause"
                onClicked: pauseMenu.popup(this, 0, height)

                Menu {
                    id: pauseMenu
                    objectName: "pauseMenu"

                    MenuItem {
                        objectName: "pauseOneHour"
                        text: "For 1 hour"
                        onTriggered: settings.pauseFor(3600)
                    }
                    MenuItem {
                        text: "For 3 hours"
                        onTriggered: settings.pauseFor(10800)
                    }
                    MenuItem {
                        text: "Until tomorrow morning"
                        onTriggered: settings.pauseUntilMorning()
                    }
                }
            }
            Button {
                objectName: "resumeButton"
                visible: settings.paused
                text: "Resume"
                onClicked: settings.resume()
            }
        }
    }

    FormSection {
        title: "Per app"
        footnote: appAlerts.count > 0 ? "Refunds, trials and cancellations never play a sound." : ""
        Layout.fillWidth: true

        Label {
            objectName: "noApps"
            visible: appAlerts.count === 0
            text: "Add an app to choose its alerts."
            textFormat: Text.PlainText
            font: Typography.body
            color: Theme.secondaryLabel
        }
        Repeater {
            objectName: "appRows"
            model: appAlerts

            PerAppAlertRow {
                alerts: appAlerts
            }
        }
    }
}
