pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards

// All apps together: four KPI cards, revenue per app over the chosen range, revenue by app and by
// provider, and the top countries; before the first production sale, an empty state.
Item {
    id: view

    // The application model; typed loosely, since its QML type belongs to the application module.
    required property QtObject appModel
    readonly property var ranges: [["h24", "24h"], ["d7", "7d"], ["d30", "30d"], ["d90", "90d"], ["m12", "12m"]]

    // The neighbouring range and its button, which is the next or previous one in the focus chain.
    function chooseRange(index: int, button: Item) {
        if (index < 0 || index >= ranges.length)
            return;
        overview.setRange(ranges[index][0]);
        button.forceActiveFocus(Qt.TabFocusReason);
    }

    OverviewModel {
        id: overview
        objectName: "overviewModel"
        appModel: view.appModel
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenToolbar {
            title: "Overview"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0

            ToolbarButton {
                objectName: "shareToday"
                text: "Share today"
                symbol: "square.and.arrow.up"
                help: "Make a share card of today's revenue"
                onClicked: overview.shareToday()
            }
        }

        EmptyStateView {
            objectName: "overviewEmpty"
            // Until the first figures arrive neither shows: the frame is drawn without them.
            visible: overview.loaded && !overview.hasSales
            kind: EmptyStateView.Kind.Chart
            title: "Your revenue will live here"
            message: overview.emptyMessage
            actionTitle: overview.hasApps ? "" : "Add app"
            actionSymbol: "plus"
            onActionTriggered: overview.addApp()
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        ScrollView {
            id: scroll
            objectName: "overviewDashboard"
            visible: overview.loaded && overview.hasSales
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                width: scroll.availableWidth - 48
                x: 24
                y: 24
                spacing: 24

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    Repeater {
                        model: overview.kpis

                        KPICard {
                            required property var modelData
                            title: modelData.title
                            value: modelData.value
                            estimated: modelData.estimated
                            currency: overview.baseCurrency
                            color: Theme.accentSymbol
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                        }
                    }
                }

                Card {
                    Layout.fillWidth: true

                    contentItem: ColumnLayout {
                        spacing: 12

                        RowLayout {
                            Layout.fillWidth: true

                            Text {
                                text: "Revenue"
                                font: Typography.sectionTitle
                                color: Theme.label
                                Layout.fillWidth: true
                            }

                            Row {
                                objectName: "rangePicker"
                                Accessible.role: Accessible.PageTabList
                                Accessible.name: "Range"
                                width: 260

                                Repeater {
                                    model: view.ranges

                                    // Left and Right choose the neighbouring range, as between tabs.
                                    ToolbarButton {
                                        required property var modelData
                                        required property int index
                                        objectName: "range-" + modelData[0]
                                        width: 52
                                        text: modelData[1]
                                        selected: overview.storedRange === modelData[0]
                                        tint: selected ? Theme.accentSymbol : Theme.label
                                        onClicked: overview.setRange(modelData[0])
                                        Keys.onLeftPressed: view.chooseRange(index - 1, nextItemInFocusChain(false))
                                        Keys.onRightPressed: view.chooseRange(index + 1, nextItemInFocusChain(true))
                                    }
                                }
                            }
                        }

                        RevenueChart {
                            points: overview.chartPoints
                            series: overview.chartSeries
                            currency: overview.baseCurrency
                            range: overview.range
                            hidden: overview.hidden
                            showsLegend: true
                            title: "Revenue by app"
                            onToggled: seriesID => overview.toggleSeries(seriesID)
                            Layout.fillWidth: true
                            Layout.preferredHeight: 280 + (chartSeriesCount > 1 ? 40 : 0)
                            readonly property int chartSeriesCount: overview.chartSeries.length
                        }
                    }
                }

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    // Half the row each.
                    ByAppBars {
                        rows: overview.byApp
                        currency: overview.baseCurrency
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                    }
                    ByProviderDonut {
                        rows: overview.byProvider
                        currency: overview.baseCurrency
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                    }
                }

                TopCountriesList {
                    rows: overview.topCountries
                    currency: overview.baseCurrency
                    tint: Theme.accentSymbol
                    Layout.fillWidth: true
                    Layout.bottomMargin: 24
                }
            }
        }
    }
}
