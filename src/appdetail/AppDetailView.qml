import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards
import Pennyloft.Wizard
import Pennyloft.AppDetail

// One app's screen: header, key figures, revenue chart, statistics and payment providers, and the
// deletion of the app with its sales.
Item {
    id: view

    // The application model; typed loosely, since its QML type belongs to the application module.
    required property QtObject appModel
    // Upper-case UUID text of the app shown.
    required property string appID
    property bool showingAddSource: false
    // {sourceID, production, sandbox} of the source whose forwarding sheet is open, else null.
    property var editingForwarding: null
    readonly property color tint: Colors.readableTextColor(detail.colorHex, Theme.dark, Theme.highContrast)

    objectName: "appDetailView"

    // Pops the screen when it was pushed; as the root of its stack it stays.
    function dismiss() {
        if (StackView.view && StackView.index > 0)
            StackView.view.pop()
    }

    AppDetailModel {
        id: detail
        objectName: "appDetailModel"
        model: view.appModel
        appID: view.appID
        onDeleted: view.dismiss()
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        // The content's own height leaves out its offset: the margin below matches the one above.
        contentHeight: content.implicitHeight + 48
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            id: content
            width: scroll.availableWidth - 48
            x: 24
            y: 24
            spacing: 24

            AppHeader {
                model: detail.header
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 12
                Layout.fillWidth: true

                Repeater {
                    model: detail.kpis

                    KPICard {
                        required property var modelData
                        title: modelData.title
                        value: modelData.value
                        estimated: modelData.estimated
                        currency: detail.currency
                        color: view.tint
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                }
            }

            Card {
                objectName: "revenueCard"
                Layout.fillWidth: true

                contentItem: ColumnLayout {
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true

                        Text {
                            text: "Revenue"
                            textFormat: Text.PlainText
                            font: Typography.sectionTitle
                            color: Theme.label
                            Layout.fillWidth: true
                        }
                        RangePicker {
                            selection: detail.range
                            onChosen: range => detail.range = range
                        }
                    }

                    EmptyStateView {
                        objectName: "revenueEmpty"
                        visible: !detail.hasSales
                        // Holds the card's place, blank, until the first figures arrive.
                        opacity: detail.loaded ? 1 : 0
                        kind: EmptyStateView.Kind.Chart
                        title: "No sales yet"
                        message: "Connected sources report here as soon as " + detail.name + " sells something."
                        actionSymbol: "plus"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 240
                    }

                    RevenueChart {
                        objectName: "revenueChart"
                        visible: detail.hasSales
                        points: detail.chartPoints
                        series: detail.chartSeries
                        currency: detail.currency
                        range: detail.range
                        hidden: detail.hidden
                        showsLegend: detail.showsLegend
                        title: detail.chartTitle
                        onToggled: seriesID => detail.toggleSeries(seriesID)
                        Layout.fillWidth: true
                        Layout.preferredHeight: 240 + (detail.showsLegend ? 40 : 0)
                    }
                }
            }

            AppStatsSection {
                visible: detail.hasSales
                stats: detail.stats
                currency: detail.currency
                tint: view.tint
                Layout.fillWidth: true
            }

            Card {
                objectName: "providersCard"
                Layout.fillWidth: true

                contentItem: ColumnLayout {
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true

                        Text {
                            objectName: "providersTitle"
                            text: "Payment providers"
                            textFormat: Text.PlainText
                            font: Typography.sectionTitle
                            color: Theme.label
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        ToolbarButton {
                            objectName: "addProviderButton"
                            text: "Add provider"
                            symbol: "plus"
                            onClicked: view.showingAddSource = true
                        }
                    }

                    Text {
                        objectName: "noProviders"
                        visible: detail.sources.count === 0
                        text: "No providers yet. Add one to start receiving sales."
                        textFormat: Text.PlainText
                        font: Typography.body
                        color: Theme.secondaryLabel
                    }

                    Repeater {
                        model: detail.sources

                        ColumnLayout {
                            id: entry

                            required property var model
                            required property bool isLast

                            spacing: 12
                            Layout.fillWidth: true

                            SourceRow {
                                sourceID: entry.model.sourceID
                                provider: entry.model.provider
                                displayName: entry.model.displayName
                                isPrimary: entry.model.isPrimary
                                status: entry.model.status
                                statusText: entry.model.statusText
                                modeText: entry.model.modeText
                                lastEventText: entry.model.lastEventText
                                forwardHost: entry.model.forwardHost
                                auditCase: entry.model.auditCase
                                auditExplanation: entry.model.auditExplanation
                                showsForwarding: entry.model.showsForwarding
                                forwardURL: entry.model.forwardURL
                                forwardSandboxURL: entry.model.forwardSandboxURL
                                onRemoveConfirmed: detail.removeSource(sourceID)
                                onForwardingRequested: view.editingForwarding = {sourceID: sourceID, production: forwardURL,
                                                                                 sandbox: forwardSandboxURL}
                                Layout.fillWidth: true
                            }
                            Rectangle {
                                visible: !entry.isLast
                                height: 1
                                color: Theme.separator
                                opacity: 0.4
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "deleteAppButton"
                text: "Delete " + detail.name + "…"
                enabled: !detail.deleting
                palette.buttonText: Theme.destructiveText
                contentItem: Row {
                    spacing: 6

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "trash"
                        color: Theme.negativeText
                        width: 14
                        height: 14
                    }
                    Text {
                        text: "Delete " + detail.name + "…"
                        textFormat: Text.PlainText
                        font: Typography.body
                        color: Theme.negativeText
                    }
                }
                onClicked: deleteDialog.open()
            }
        }
    }

    PlainDialog {
        id: deleteDialog
        objectName: "deleteAppDialog"
        parent: Overlay.overlay
        title: "Delete " + detail.name + "?"
        message: "This removes the app, its sources, its stored keys and all of its sales from this computer. Your provider accounts are not touched."
        actionTitle: "Delete app and its sales"
        onConfirmed: detail.deleteApp()
    }

    Loader {
        active: view.editingForwarding !== null

        sourceComponent: ForwardingSheet {
            objectName: "forwardingSheet"
            appModel: view.appModel
            sourceID: view.editingForwarding.sourceID
            production: view.editingForwarding.production
            sandbox: view.editingForwarding.sandbox
            onClosed: view.editingForwarding = null
            Component.onCompleted: open()
        }
    }

    Loader {
        active: view.showingAddSource

        sourceComponent: AddAppFlowView {
            objectName: "addProviderSheet"
            appModel: view.appModel
            appID: view.appID
            onClosed: view.showingAddSource = false
            Component.onCompleted: open()
        }
    }
}
