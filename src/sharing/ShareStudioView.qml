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
            Layout.bottomMargin: 16
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            onCloseRequested: view.closeRequested()
        }
    }

    FileDialog {
        id: saveDialog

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
            saveDialog.selectedFile = saveDialog.currentFolder + "/" + view.studio.exportFileName;
            saveDialog.open();
        }
    }
}
