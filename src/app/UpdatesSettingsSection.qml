import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design
import Pennyloft.Settings

// Automatic update checks, the version and a check on demand; nothing while updating is not configured.
FormSection {
    objectName: "updatesSection"
    visible: AppUpdater.isAvailable
    title: "Updates"

    FormSwitch {
        objectName: "automaticChecks"
        text: "Check for updates automatically"
        checked: AppUpdater.automaticallyChecks
        onToggled: (checked) => AppUpdater.automaticallyChecks = checked
    }
    FormRow {
        label: "Version " + AppModel.appVersion

        Button {
            objectName: "checkNow"
            text: "Check Now"
            contentItem: SymbolLabel {
                text: parent.text
                symbol: "arrow.triangle.2.circlepath"
            }
            onClicked: AppUpdater.checkForUpdates()
        }
    }
}
