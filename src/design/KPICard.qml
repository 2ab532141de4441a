import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One key figure: caption, amount, change against the previous period and a sparkline of the period.
Card {
    id: card

    property string title: ""
    // {current, previous, sparkline, comparison, slots}, amounts in minor units.
    property var value: ({current: 0, previous: 0, sparkline: [], comparison: [], slots: 0})
    property string currency: "USD"
    property bool estimated: false
    property color color: Colors.swatches[1].hex

    Accessible.role: Accessible.Grouping
    Accessible.name: title + ", " + amount.text + ", " + badge.Accessible.name

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            spacing: 4
            Layout.maximumWidth: parent.width

            Text {
                text: card.title
                textFormat: Text.PlainText
                font: Typography.subheadline
                color: Theme.secondaryLabel
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
            }

            SymbolIcon {
                visible: card.estimated
                name: "info.circle"
                color: Theme.tertiaryLabel
                Layout.preferredWidth: Typography.caption.pixelSize
                Layout.preferredHeight: Typography.caption.pixelSize
                ToolTip.visible: card.estimated && infoHover.hovered
                ToolTip.text: "Estimated from subscription charges; billing periods are inferred from product names."
                HoverHandler { id: infoHover }
            }
        }

        AmountText {
            id: amount
            minor: card.value.current
            currency: card.currency.toUpperCase()
            wholeUnitsAbove: 1000
            font: Typography.number
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(Typography.number.pixelSize * 0.55)
            maximumLineCount: 1
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        DeltaBadge {
            id: badge
            fraction: Formats.deltaFraction(card.value.current, card.value.previous)
        }

        Sparkline {
            values: card.value.sparkline
            comparison: card.value.comparison
            slots: card.value.slots
            color: card.color
            comparisonColor: Theme.secondaryLabel
            Accessible.ignored: true
            Layout.fillWidth: true
            Layout.preferredHeight: 34
        }
    }
}
