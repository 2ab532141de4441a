import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// The answer to an update check: a newer version with a way to its page, that this one is current, or
// that the feed could not be read and why.
ApplicationWindow {
    id: window

    // "available", "current" or "failed".
    property string answer: "current"
    property string version: ""
    property string reason: ""
    readonly property bool found: answer === "available"

    title: "Software Update"
    width: 420
    height: 170
    flags: Qt.Dialog
    color: Theme.background

    CommandShortcuts {
        window: window
    }
    FocusRing {}

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Label {
            objectName: "updateHeadline"
            Layout.fillWidth: true
            text: window.found ? "Pennyloft " + window.version + " is available."
                : window.answer === "failed" ? "Couldn't check for updates." : "Pennyloft is up to date."
            textFormat: Text.PlainText
            font: Typography.bodyNumber
            color: Theme.label
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "updateDetail"
            Layout.fillWidth: true
            visible: text.length > 0
            text: window.found ? "Its page tells what is new and where to download it."
                : window.answer === "failed" ? window.reason : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.secondaryLabel
        }
        Item {
            Layout.fillHeight: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                text: window.found ? "Later" : "OK"
                onClicked: window.close()
            }
            Button {
                visible: window.found
                text: "Open Download Page"
                highlighted: true
                onClicked: {
                    AppUpdater.openReleasePage()
                    window.close()
                }
            }
        }
    }
}
