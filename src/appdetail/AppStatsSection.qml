import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.AppDetail

// The app's statistics over the chosen period: four figures, products beside subscriptions, countries.
ColumnLayout {
    id: section

    required property AppStatsModel stats
    property string currency: "USD"
    property color tint: Theme.accentSymbol
    readonly property var widthOf: (part, width, denominator) => stats.barWidth(part, width, denominator)

    objectName: "appStatsSection"
    spacing: 12

    RowLayout {
        Layout.fillWidth: true

        Text {
            text: "Stats"
            textFormat: Text.PlainText
            font: Typography.sectionTitle
            color: Theme.label
            Layout.fillWidth: true
        }
        PeriodSwitch {
            selection: section.stats.period
            onChosen: period => section.stats.setPeriod(period)
        }
    }

    // Four tiles in a row, two rows of two where four would squeeze their captions.
    GridLayout {
        columns: section.width >= 4 * 120 + 3 * columnSpacing ? 4 : 2
        columnSpacing: 12
        rowSpacing: 12
        Layout.fillWidth: true

        StatTile {
            objectName: "salesTile"
            title: "Sales"
            symbol: "cart"
            count: Formats.count(section.stats.tiles.sales)
            currency: section.currency
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
        StatTile {
            objectName: "averageSaleTile"
            title: "Average sale"
            symbol: "divide"
            amount: section.stats.tiles.averageSale
            currency: section.currency
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
        StatTile {
            objectName: "refundsTile"
            title: "Refunds"
            symbol: "arrow.uturn.backward"
            count: Formats.count(section.stats.tiles.refunds)
            detail: section.stats.tiles.refundDetail
            currency: section.currency
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
        StatTile {
            objectName: "countriesTile"
            title: "Countries"
            symbol: "globe"
            count: Formats.count(section.stats.tiles.countries)
            currency: section.currency
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
    }

    // Side by side, one above the other where the subscriptions' tiles would not fit their counts.
    GridLayout {
        columns: section.width >= 2 * 270 + columnSpacing ? 2 : 1
        columnSpacing: 12
        rowSpacing: 12
        Layout.fillWidth: true

        ProductsCard {
            products: section.stats.products
            currency: section.currency
            tint: section.tint
            widthOf: section.widthOf
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
        }
        SubscriptionsCard {
            subscriptions: section.stats.subscriptions
            currency: section.currency
            tint: section.tint
            widthOf: section.widthOf
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
        }
    }

    TopCountriesList {
        rows: section.stats.countries
        currency: section.currency
        tint: section.tint
        Layout.fillWidth: true
    }
}
