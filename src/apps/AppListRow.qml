pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One app in the list: a dot in its colour, icon, name and providers, then, with a summary, its last 30
// days with the change and its total.
Item {
    id: row

    property string name: ""
    property string colorHex: "#5E5CE6"
    property string platform: "other"
    property var iconData: ""
    property var providers: []
    property bool needsAttention: false
    // {currency, total, last30, change, …}; null leaves the figures out.
    property var summary: null
    readonly property bool hasSummary: summary !== null && summary !== undefined

    implicitHeight: line.implicitHeight + 16
    implicitWidth: line.implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: name + (hasSummary ? ", Last 30 days " + last30.text + ", Total " + total.text : "")

    component Figure: ColumnLayout {
        id: figure
        property string title: ""
        default property alias content: figureLine.data
        spacing: 2

        Text {
            text: figure.title
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
            Layout.alignment: Qt.AlignRight
        }
        RowLayout {
            id: figureLine
            spacing: 8
            Layout.alignment: Qt.AlignRight
        }
    }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        Rectangle {
            objectName: "colorDot"
            color: Colors.readableTextColor(row.colorHex, Theme.dark, Theme.highContrast)
            radius: 4
            Layout.preferredWidth: 8
            Layout.preferredHeight: 8
        }

        AppIconView {
            size: 36
            name: row.name
            colorHex: row.colorHex
            platform: row.platform
            iconData: row.iconData
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
        }

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true

            Text {
                objectName: "appName"
                text: row.name
                textFormat: Text.PlainText
                font.family: Typography.body.family
                font.pixelSize: Typography.body.pixelSize
                font.weight: Font.DemiBold
                color: Theme.label
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            SourceLogos {
                providers: row.providers
                needsAttention: row.needsAttention
                size: 16
                Layout.fillWidth: true
            }
        }

        Item {
            objectName: "rowSpacer"
            Layout.minimumWidth: 16
            Layout.preferredWidth: 16
        }

        Figure {
            objectName: "last30Column"
            visible: row.hasSummary
            title: "Last 30 days"
            Layout.preferredWidth: 170

            DeltaBadge {
                objectName: "changeBadge"
                fraction: row.hasSummary ? row.summary.change : null
            }
            AmountText {
                id: last30
                objectName: "last30Amount"
                minor: row.hasSummary ? row.summary.last30 : 0
                currency: row.hasSummary ? row.summary.currency : "USD"
                wholeUnitsAbove: 1000
                font: Typography.bodyNumber
                maximumLineCount: 1
            }
        }

        Figure {
            objectName: "totalColumn"
            visible: row.hasSummary
            title: "Total"
            Layout.preferredWidth: 140

            AmountText {
                id: total
                objectName: "totalAmount"
                minor: row.hasSummary ? row.summary.total : 0
                currency: row.hasSummary ? row.summary.currency : "USD"
                wholeUnitsAbove: 1000
                font: Typography.bodyNumber
                maximumLineCount: 1
            }
        }
    }
}
