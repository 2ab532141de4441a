import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Settings

// The base currency, what the tray and the sidebar show, privacy mode and opening at login.
SettingsForm {
    id: tab

    required property var appModel
    readonly property alias settings: general

    GeneralSettingsModel {
        id: general
        model: tab.appModel
    }

    FormSection {
        footnote: "Used only to add up sales across all apps (Overview, tray, widgets). Each app is shown in its own currency, detected from its sales."
        Layout.fillWidth: true

        FormRow {
            label: "Base currency"

            SettingsPicker {
                objectName: "baseCurrencyPicker"
                model: general.currencyChoices
                currentIndex: general.currencyIndex
                Accessible.name: "Base currency"
                onActivated: (index) => {
                    general.chooseCurrency(index)
                    currentIndex = Qt.binding(() => general.currencyIndex)
                }
            }
        }
    }

    FormSection {
        title: "Display"
        Layout.fillWidth: true

        FormRow {
            label: "Tray shows"

            SettingsPicker {
                objectName: "menuBarModePicker"
                model: general.menuBarModes
                currentIndex: general.menuBarModeIndex
                Accessible.name: "Tray shows"
                onActivated: (index) => {
                    general.chooseMenuBarMode(index)
                    currentIndex = Qt.binding(() => general.menuBarModeIndex)
                }
            }
        }
        FormRow {
            label: "Sidebar app revenue"

            SettingsPicker {
                objectName: "sidebarPeriodPicker"
                model: general.sidebarPeriods
                currentIndex: general.sidebarPeriodIndex
                Accessible.name: "Sidebar app revenue"
                onActivated: (index) => {
                    general.chooseSidebarPeriod(index)
                    currentIndex = Qt.binding(() => general.sidebarPeriodIndex)
                }
            }
        }
        FormSwitch {
            objectName: "privacySwitch"
            text: "Privacy mode"
            detail: "Hides amounts everywhere: windows, tray, widgets and notifications. Handy when screen sharing."
            checked: general.privacyMode
            onToggled: (checked) => general.privacyMode = checked
        }
    }

    FormSection {
        title: "Startup"
        Layout.fillWidth: true

        LaunchAtLoginToggle {
            Layout.fillWidth: true
        }
    }
}
