import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// Before the application ever wrote its snapshot.
ColumnLayout {
    spacing: 6

    Item { Layout.fillHeight: true }
    SymbolIcon {
        name: "chart.line.uptrend.xyaxis"
        color: Theme.secondaryLabel
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Typography.title2.pixelSize * 1.2
        Layout.preferredHeight: Layout.preferredWidth
    }
    Text {
        text: "Open Pennyloft to see today's sales"
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font: Typography.caption
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
    Item { Layout.fillHeight: true }
}
