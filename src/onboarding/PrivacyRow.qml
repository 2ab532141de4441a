import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One promise of the privacy page: a symbol, a title and what it means, read out as one element.
RowLayout {
    id: row

    required property string symbol
    required property string title
    required property string detail

    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ". " + detail

    Item {
        Layout.preferredWidth: 28
        Layout.preferredHeight: 22
        Layout.alignment: Qt.AlignTop

        SymbolIcon {
            anchors.centerIn: parent
            name: row.symbol
            width: 20
            height: 20
            color: Theme.accentSymbol
        }
    }
    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop

        Text {
            text: row.title
            textFormat: Text.PlainText
            font: Typography.bodyNumber
            color: Theme.label
            Accessible.ignored: true
            Layout.fillWidth: true
        }
        Text {
            text: row.detail
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
            wrapMode: Text.WordWrap
            Accessible.ignored: true
            Layout.fillWidth: true
        }
    }
}
