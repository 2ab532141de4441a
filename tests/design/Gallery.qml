import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// Every shared control with fixture data, one labelled cell each.
Rectangle {
    id: gallery

    property var iconPng
    property var wideIconPng
    property bool confettiOn: true

    width: 1240
    height: flow.implicitHeight + 32
    color: Theme.background

    function day(offset) {
        return new Date(Date.UTC(2026, 11, 12 + offset, 0, 0, 0));
    }
    function hour(h) {
        return new Date(Date.UTC(2026, 11, 18, h, 0, 0));
    }

    component Cell: Column {
        property string title
        default property alias content: holder.data
        spacing: 6
        objectName: title

        Text {
            text: parent.title
            font: Typography.caption
            color: Theme.secondaryLabel
        }
        Item {
            id: holder
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Flow {
        id: flow
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 20

        Cell {
            title: "Palette"
            Grid {
                columns: 6
                spacing: 6
                Repeater {
                    model: Colors.swatches
                    Column {
                        required property var modelData
                        spacing: 2
                        Rectangle { width: 44; height: 24; radius: 6; color: modelData.hex }
                        Text {
                            text: modelData.name
                            font: Typography.caption
                            color: Colors.readableTextColor(modelData.hex, Theme.dark, Theme.highContrast)
                        }
                    }
                }
            }
        }

        Cell {
            title: "SemanticColors"
            Row {
                spacing: 6
                Repeater {
                    model: [Colors.positive, Colors.negative, Colors.gold, Colors.teal]
                    Rectangle { required property color modelData; width: 30; height: 30; radius: 15; color: modelData }
                }
            }
        }

        Cell {
            title: "Typography"
            Column {
                spacing: 2
                Text { text: "$1,234.56 hero"; font: Typography.hero; color: Theme.label }
                Text { text: "$9,870 number"; font: Typography.number; color: Theme.label }
                Text { text: "Large title"; font: Typography.largeTitle; color: Theme.label }
                Text { text: "Section title"; font: Typography.sectionTitle; color: Theme.label }
                Text { text: "1111.11 body number"; font: Typography.bodyNumber; color: Theme.label }
                Text { text: "8888.88 body number"; font: Typography.bodyNumber; color: Theme.label }
                Text { text: "Subheadline"; font: Typography.subheadline; color: Theme.secondaryLabel }
            }
        }

        Cell {
            title: "Card"
            Row {
                spacing: 10
                Card {
                    width: 150
                    contentItem: Text { text: "Untinted card"; font: Typography.body; color: Theme.label }
                }
                Card {
                    width: 150
                    glassTint: Colors.gold
                    contentItem: Text { text: "Gold tint"; font: Typography.body; color: Theme.label }
                }
            }
        }

        Cell {
            title: "Labels"
            Column {
                spacing: 8
                Row {
                    spacing: 0
                    Text { text: "Toolbar|"; font: Typography.caption; color: Theme.secondaryLabel }
                    TrailingToolbarInset { width: 40 }
                    Text { text: "|end"; font: Typography.caption; color: Theme.secondaryLabel }
                }
            }
        }

        Cell {
            title: "Symbols"
            Row {
                spacing: 8
                Repeater {
                    model: ["plus", "info.circle", "chevron.right", "arrow.up.right", "arrow.down.right", "sparkles"]
                    SymbolIcon { required property string modelData; name: modelData; color: Theme.label; width: 18; height: 18 }
                }
            }
        }

        Cell {
            title: "AppIconView"
            Row {
                spacing: 10
                AppIconView { objectName: "iconMac"; name: "Pennyloft"; colorHex: "#5E5CE6"; platform: "macOS"; size: 64 }
                AppIconView { objectName: "iconWeb"; name: "weather"; colorHex: "#30B0A0"; platform: "web"; size: 64 }
                AppIconView { objectName: "iconImage"; name: "Photo"; colorHex: "#FF453A"; platform: "iOS"; size: 64; iconData: gallery.wideIconPng }
                AppIconView { objectName: "iconBroken"; name: "Broken"; colorHex: "#FF9F0A"; platform: "android"; size: 64; iconData: gallery.iconPng.slice(0, 20) }
                AppIconView { objectName: "iconNone"; size: 64 }
                AppIconView { name: "🚀 Rocket"; colorHex: "#BF5AF2"; platform: "iOS"; size: 40 }
                AppIconView { name: "Tiny"; colorHex: "#0A84FF"; platform: "macOS"; size: 18 }
            }
        }

        Cell {
            title: "ProviderLogo"
            Grid {
                columns: 6
                spacing: 8
                Repeater {
                    model: ["stripe", "appStore", "revenueCat", "polar", "lemonSqueezy", "paddle",
                            "creem", "dodoPayments", "razorpay", "shopify", "whop", "googlePlay"]
                    ProviderLogo { required property string modelData; objectName: "logo-" + modelData; kind: modelData; size: 40 }
                }
            }
        }

        Cell {
            title: "AmountText"
            Column {
                spacing: 4
                AmountText { objectName: "amountPlain"; minor: 123456; currency: "usd"; font: Typography.bodyNumber }
                AmountText { objectName: "amountSigned"; minor: 0; currency: "EUR"; signed: true; font: Typography.bodyNumber }
                AmountText { minor: 99999; currency: "USD"; wholeUnitsAbove: 1000; font: Typography.bodyNumber }
                AmountText { minor: 100000; currency: "USD"; wholeUnitsAbove: 1000; font: Typography.bodyNumber }
                AmountText { minor: 425000000; currency: "GBP"; compact: true; font: Typography.bodyNumber; detail: "Compact" }
            }
        }

        Cell {
            title: "DeltaBadge"
            Column {
                spacing: 4
                DeltaBadge { objectName: "deltaNone"; fraction: null }
                DeltaBadge { objectName: "deltaZero"; fraction: 0 }
                DeltaBadge { objectName: "deltaUp"; fraction: 0.125 }
                DeltaBadge { objectName: "deltaDown"; fraction: -0.1 }
            }
        }

        Cell {
            title: "KPICard"
            Row {
                spacing: 12
                KPICard {
                    objectName: "kpiToday"
                    width: 220
                    title: "Today"
                    currency: "usd"
                    color: Colors.swatches[1].hex
                    value: ({current: 48250, previous: 39900, sparkline: [0, 1200, 5400, 9900, 20100, 31000, 48250],
                             comparison: [0, 3000, 8000, 15000, 22000, 30000, 33000, 36000, 38000, 39900], slots: 24})
                }
                KPICard {
                    width: 220
                    title: "Monthly recurring revenue with a long caption"
                    currency: "EUR"
                    estimated: true
                    color: Colors.swatches[4].hex
                    value: ({current: 123456789, previous: 0, sparkline: [5, 10], comparison: [], slots: 30})
                }
                KPICard {
                    width: 220
                    title: "Last 30 days"
                    currency: "USD"
                    color: Colors.swatches[10].hex
                    value: ({current: 0, previous: 0, sparkline: [], comparison: [], slots: 0})
                }
            }
        }

        Cell {
            title: "MiniRevenueChart"
            Row {
                spacing: 12
                MiniRevenueChart {
                    objectName: "miniHourly"
                    width: 240
                    height: 80
                    unit: MiniRevenueChartCanvas.Hour
                    bars: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11].map(h => ({
                        start: gallery.hour(h),
                        segments: [{id: "a", colorHex: "#0A84FF", amountMinor: [0, 0, 200, 900, 400, 0, 1500, 700, 0, 300, 2200, 900][h]},
                                   {id: "b", colorHex: "#FF375F", amountMinor: [300, 0, 0, 0, 800, 1200, 0, -400, 600, 0, 0, 500][h]}]
                    }))
                }
                MiniRevenueChart {
                    objectName: "miniDaily"
                    width: 240
                    height: 80
                    unit: MiniRevenueChartCanvas.Day
                    showAxis: true
                    bars: [0, 1, 2, 3, 4, 5, 6].map(d => ({
                        start: gallery.day(d),
                        segments: [{id: "a", colorHex: "#30D158", amountMinor: [1200, 3400, 2100, 0, 5200, 4100, 2600][d]}]
                    }))
                }
                MiniRevenueChart {
                    objectName: "miniEmpty"
                    width: 160
                    height: 80
                    bars: [0, 1, 2].map(h => ({start: gallery.hour(h), segments: []}))
                }
            }
        }

        Cell {
            title: "Breakdowns"
            Row {
                spacing: 12
                ByAppBars {
                    objectName: "byApp"
                    width: 280
                    currency: "usd"
                    rows: [{name: "Pennyloft", color: "#5E5CE6", total: 254000}, {name: "Weather Widget", color: "#30B0A0", total: 98050},
                           {name: "Refunded App", color: "#FF453A", total: -1200}]
                }
                ByProviderDonut {
                    objectName: "byProvider"
                    width: 320
                    rows: [{provider: "stripe", total: 3}, {provider: "appStore", total: 1}, {provider: "lemonSqueezy", total: 0}]
                }
                TopCountriesList {
                    objectName: "topCountries"
                    width: 300
                    currency: "EUR"
                    tint: "#0A84FF"
                    rows: [{country: "DE", total: 120000, count: 42}, {country: "US", total: 80000, count: 1234},
                           {country: "XQ", total: 5000, count: 1}, {country: "EUR", total: 2000, count: 3}]
                }
            }
        }

        Cell {
            title: "EmptyBreakdowns"
            Row {
                spacing: 12
                ByAppBars { width: 220; rows: [] }
                ByProviderDonut { width: 260; rows: [] }
                TopCountriesList { width: 260; rows: [] }
            }
        }

        Cell {
            title: "EmptyStateView"
            Row {
                spacing: 12
                EmptyStateView {
                    objectName: "emptyChart"
                    width: 360
                    kind: EmptyStateView.Kind.Chart
                    title: "No sales yet"
                    message: "Sales of Pennyloft will show up here the moment they happen."
                }
                EmptyStateView {
                    objectName: "emptyFeed"
                    width: 360
                    kind: EmptyStateView.Kind.Feed
                    title: "Nothing in the feed"
                    message: "A long message wraps and stays centred, so that even a rather wordy explanation of what is missing reads well at this width."
                }
                EmptyStateView {
                    objectName: "emptyApps"
                    width: 360
                    kind: EmptyStateView.Kind.Apps
                    title: "No apps"
                    message: "Add your first app to start tracking sales."
                    actionTitle: "Add app"
                }
            }
        }

        Cell {
            title: "ConfettiView"
            Rectangle {
                width: 360
                height: 220
                radius: 12
                color: Theme.cardFill
                ConfettiView {
                    objectName: "confetti"
                    anchors.fill: parent
                    trigger: gallery.confettiOn ? 1 : 0
                    colors: [Colors.color("#5E5CE6"), "yellow", "pink", "mediumaquamarine", "orange"]
                    duration: 1.2
                    count: 90
                    origin: Qt.point(0.5, 0.42)
                    angleFrom: -0.95 * Math.PI
                    angleTo: -0.05 * Math.PI
                    speedFrom: 260
                    speedTo: 620
                    gravity: 420
                }
            }
        }
    }
}
