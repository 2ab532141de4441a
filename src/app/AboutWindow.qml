import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// The version and build, and the licences of what the application bundles.
ApplicationWindow {
    id: window

    title: "About Pennyloft"
    width: 420
    height: 300
    minimumWidth: 360
    minimumHeight: 260
    flags: Qt.Dialog
    color: Theme.background

    CommandShortcuts {
        window: window
    }
    FocusRing {}

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8

        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/app/pennyloft.svg"
            sourceSize: Qt.size(64, 64)
            Accessible.ignored: true
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Pennyloft"
            textFormat: Text.PlainText
            font: Typography.sectionTitle
            color: Theme.label
        }
        Label {
            objectName: "aboutVersion"
            Layout.alignment: Qt.AlignHCenter
            text: "Version " + AppModel.appVersion
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
        }
        Item {
            Layout.preferredHeight: 8
        }
        Repeater {
            model: AppCommands.bundledLicences
            delegate: Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font: Typography.caption
                color: Theme.secondaryLabel
            }
        }
        Item {
            Layout.fillHeight: true
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: "OK"
            onClicked: window.close()
        }
    }
}
