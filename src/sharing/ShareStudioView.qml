import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Sharing

// The studio's sheet: the live preview beside the option column, above the action row.
Rectangle {
    id: view

    required property ShareStudioModel studio
    // The save dialog, for tests that answer it.
    readonly property alias saveDialog: saveDialog
    signal closeRequested()

    color: Theme.background

    Shortcut {
        sequence: "Escape"
        onActivated: view.closeRequested()
    }
    Shortcut {
        sequence: "Ctrl+C"
        onActivated: view.studio.copy()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 16

            SharePreview {
                objectName: "cardPreview"
                studio: view.studio
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            ShareOptionColumn {
                studio: view.studio
                Layout.preferredWidth: 290
                Layout.fillHeight: true
            }
        }
        ShareActionRow {
            studio: view.studio
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: view.studio.saveError.length > 0 ? 4 : 16
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            onCloseRequested: view.closeRequested()
        }
        Text {
            objectName: "saveError"
            visible: text.length > 0
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            horizontalAlignment: Text.AlignRight
            // The system's reason, which may name a path.
            text: view.studio.saveError
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.negativeText
            wrapMode: Text.Wrap
        }
    }

    FileDialog {
        id: saveDialog

        title: "Save PNG"
        // Qt's own dialog labels its button "Open" in every mode.
        acceptLabel: "Save"
        // The studio is often made before it is placed in a window, when the dialog would look for one.
        parentWindow: view.Window.window
        fileMode: FileDialog.SaveFile
        defaultSuffix: "png"
        nameFilters: ["PNG image (*.png)"]
        onAccepted: view.studio.finishExport(selectedFile)
        onRejected: view.studio.cancelExport()
    }
    Connections {
        target: view.studio
        function onExportingChanged() {
            if (!view.studio.exporting)
                return;
            saveDialog.currentFolder = view.studio.proposedFolder;
            saveDialog.selectedFile = view.studio.proposedFile;
            saveDialog.open();
        }
    }
}
