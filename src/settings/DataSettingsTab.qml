import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pennyloft.AppDetail
import Pennyloft.Design
import Pennyloft.Settings

// The Data tab: a CSV export of a chosen range, what is stored, and erasing all of it.
SettingsForm {
    id: tab

    property var appModel
    readonly property DataSettingsModel settings: DataSettingsModel {
        model: tab.appModel
    }

    Connections {
        target: tab.settings
        function onExportDocumentChanged() {
            if (tab.settings.hasExportDocument) {
                saveDialog.currentFolder = tab.settings.proposedFolder
                saveDialog.selectedFile = tab.settings.proposedFile
                saveDialog.open()
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "exportDialog"
        title: "Export CSV"
        // The tab is often made before it is placed in a window, when the dialog would look for one.
        parentWindow: tab.Window.window
        fileMode: FileDialog.SaveFile
        nameFilters: ["CSV files (*.csv)"]
        defaultSuffix: "csv"
        // Qt's own dialog labels its button "Open" in every mode.
        acceptLabel: "Save"
        onAccepted: tab.settings.exportFinished(selectedFile)
        onRejected: tab.settings.exportCancelled()
    }

    PlainDialog {
        id: resetDialog
        objectName: "resetDialog"
        parent: Overlay.overlay
        title: "Reset all data?"
        message: "This deletes all apps, sales and saved keys on this computer and can't be undone. Export a CSV first if you want to keep your sales history."
        actionTitle: "Reset All Data"
        onConfirmed: tab.settings.resetAllData()
    }

    FormSection {
        title: "Export sales"
        footnote: "One row per sale with date, app, provider, kind, amount and currency, plus the converted base-currency amount. No customer information is exported."
        Layout.fillWidth: true

        FormRow {
            label: "Range"

            SettingsPicker {
                objectName: "rangePicker"
                model: tab.settings.ranges
                valueRole: "range"
                currentIndex: tab.settings.ranges.findIndex(choice => choice.range === tab.settings.range)
                Accessible.name: "Range"
                onActivated: index => tab.settings.range = tab.settings.ranges[index].range
            }
        }
        FormSwitch {
            objectName: "includeTestToggle"
            text: "Include sandbox and test events"
            checked: tab.settings.includeTest
            onToggled: checked => tab.settings.includeTest = checked
        }
        RowLayout {
            Layout.fillWidth: true

            Label {
                objectName: "exportMessage"
                text: tab.settings.exportMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Typography.body
                color: Theme.label
                Layout.fillWidth: true
            }
            SlidingProgressBar {
                objectName: "exportProgress"
                visible: tab.settings.exporting
                Layout.preferredWidth: 120
            }
            SymbolTextButton {
                objectName: "exportButton"
                text: "Export CSV…"
                symbol: "square.and.arrow.up"
                enabled: !tab.settings.exporting
                onClicked: tab.settings.exportCSV()
            }
        }
    }

    FormSection {
        title: "Reset"
        Layout.fillWidth: true

        FormRow {
            label: "Stored on this computer"

            Label {
                objectName: "storedCounts"
                text: tab.settings.storedText
                textFormat: Text.PlainText
                font: Typography.body
                color: Theme.secondaryLabel
            }
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    text: "Reset"
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: Theme.label
                }
                Label {
                    text: "Deletes every app, source and sale, removes the webhook endpoints on the relay and erases all saved keys and signing secrets from the system keyring."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Typography.caption
                    color: Theme.secondaryLabel
                    Layout.fillWidth: true
                }
            }
            SymbolTextButton {
                objectName: "resetButton"
                text: "Reset All Data…"
                destructive: true
                enabled: !tab.settings.resetting
                onClicked: resetDialog.open()
            }
        }
    }
}
