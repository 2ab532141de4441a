import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Settings

// Automatic update checks, the version and a check on demand; nothing while updating is not configured.
FormSection {
    id: section

    required property var appModel
    required property var updater

    objectName: "updatesSection"
    visible: section.updater.isAvailable
    title: "Updates"

    FormSwitch {
        objectName: "automaticChecks"
        text: "Check for updates automatically"
        checked: section.updater.automaticallyChecks
        onToggled: (checked) => section.updater.automaticallyChecks = checked
    }
    FormRow {
        label: "Version " + section.appModel.appVersion

        Button {
            objectName: "checkNow"
            text: "Check Now"
            contentItem: SymbolLabel {
                text: parent.text
                symbol: "arrow.triangle.2.circlepath"
            }
            onClicked: section.updater.checkForUpdates()
        }
    }
}
