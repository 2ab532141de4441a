import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App

// The answer to an update check: a newer version with a way to its page, or that this one is current.
ApplicationWindow {
    id: window

    property string version: ""
    property bool found: false

    title: "Software Update"
    width: 420
    height: 170
    flags: Qt.Dialog

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: window.found ? "Pennyloft " + window.version + " is available." : "Pennyloft is up to date."
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Label {
            Layout.fillWidth: true
            visible: window.found
            text: "Its page tells what is new and where to download it."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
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
