import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// Tells that the sales database could not be opened, that this session's data lives only in memory, and
// that new sales stay at the relay meanwhile.
Rectangle {
    id: banner

    property string errorText: ""
    readonly property string text: "Data couldn't be loaded, running in memory: " + errorText
    readonly property string relayText: "New sales wait at the relay until Pennyloft starts with a working database."

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 16
    radius: 14
    color: Qt.rgba(1.0, 0.62, 0.04, 0.3)
    border.color: Qt.rgba(1.0, 0.62, 0.04, 0.5)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        SymbolIcon {
            name: "exclamationmark.triangle.fill"
            color: Theme.label
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: banner.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Typography.callout
                color: Theme.label
            }
            Label {
                Layout.fillWidth: true
                text: banner.relayText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Typography.callout
                color: Theme.secondaryLabel
            }
        }
    }
}
