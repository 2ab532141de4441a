import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// A day's section header: "Today", "Yesterday" or the date, and the day's production total.
Item {
    id: header

    property string title: ""
    property real total: 0
    property string currency: "USD"

    implicitHeight: row.implicitHeight + 16

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 6

        Text {
            text: header.title
            textFormat: Text.PlainText
            font.family: Typography.family
            font.pixelSize: Typography.body.pixelSize
            font.weight: Font.DemiBold
            color: Theme.label
            Layout.fillWidth: true
        }
        AmountText {
            objectName: "dayTotal"
            minor: header.total
            currency: header.currency
            font.family: Typography.family
            font.pixelSize: Typography.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.secondaryLabel
        }
    }
}
