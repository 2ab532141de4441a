import QtQuick
import QtQuick.Window
import Pennyloft.Design
import Pennyloft.Sharing

// The share studio over the main window for the application model's current request. Closing it by any way
// reports `finished`, which lets the presenter clear the request.
Window {
    id: window

    required property QtObject appModel
    readonly property alias studio: studio
    readonly property alias view: view
    signal finished()

    title: "Share"
    width: 980
    height: 640
    minimumWidth: 980
    minimumHeight: 640
    maximumWidth: 980
    maximumHeight: 640
    modality: Qt.WindowModal
    // A dialog to the window manager, so that it stays with the window it was opened from.
    flags: Qt.Dialog
    onClosing: window.finished()

    FocusRing {}
    ShareStudioModel {
        id: studio
        appModel: window.appModel
    }
    ShareStudioView {
        id: view
        anchors.fill: parent
        studio: studio
        onCloseRequested: window.close()
    }
}
