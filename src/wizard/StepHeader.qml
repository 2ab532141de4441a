import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// A step's title and subtitle, centred; both are shown as plain text, since the subtitle may carry a name
// that came from a web page.
ColumnLayout {
    property string title: ""
    property string subtitle: ""

    spacing: 4

    Text {
        objectName: "stepTitle"
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: parent.title
        textFormat: Text.PlainText
        font.family: Typography.title2.family
        font.pixelSize: Typography.title2.pixelSize
        font.weight: Font.Bold
        color: Theme.label
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        text: parent.subtitle
        textFormat: Text.PlainText
        font: Typography.body
        color: Theme.secondaryLabel
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
