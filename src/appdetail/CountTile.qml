import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One subscription count: a symbol on its disc, the count and its caption.
Rectangle {
    id: tile

    property string title: ""
    property int value: 0
    property string symbol: ""
    property color tint: Theme.label

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.quaternaryFill
    Accessible.role: Accessible.StaticText
    Accessible.name: title + " " + Formats.count(value)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Rectangle {
            width: 26
            height: 26
            radius: 13
            color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.16)

            SymbolIcon {
                anchors.centerIn: parent
                name: tile.symbol
                color: tile.tint
                width: 12
                height: 12
            }
        }
        RollingText {
            objectName: "countValue"
            text: Formats.count(tile.value)
            font: Typography.statValue
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            color: Theme.label
            Layout.fillWidth: true
            onTextChanged: roll()
        }
        Text {
            text: tile.title
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            Layout.fillWidth: true
        }
    }
}
