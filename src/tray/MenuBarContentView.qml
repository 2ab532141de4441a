import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards
import Pennyloft.Tray

// The tray's panel: today's figures, the last 24 hours by app, the newest sales, the pause and three controls.
Rectangle {
    id: panel

    required property MenuBarContentModel model

    width: 360
    height: implicitHeight
    implicitHeight: column.implicitHeight + 32
    color: Theme.background
    border.width: 1
    border.color: Theme.separator

    RecentSalesModel {
        id: recent
        appModel: panel.model.appModel
        limit: 8
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 2
                Layout.alignment: Qt.AlignTop

                Text {
                    text: "Today"
                    font: Typography.subheadline
                    color: Theme.secondaryLabel
                }
                AmountText {
                    objectName: "todayTotal"
                    minor: panel.model.todayMinor
                    currency: panel.model.currency
                    wholeUnitsAbove: 1000
                    font: Typography.number
                }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 2
                Layout.alignment: Qt.AlignTop

                Text {
                    objectName: "salesCount"
                    Layout.alignment: Qt.AlignRight
                    text: panel.model.salesCountText
                    textFormat: Text.PlainText
                    font: Typography.caption
                    color: Theme.secondaryLabel
                }
                DeltaBadge {
                    objectName: "delta"
                    Layout.alignment: Qt.AlignRight
                    fraction: panel.model.delta
                }
            }
        }

        MiniRevenueChart {
            objectName: "hourlyChart"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            bars: panel.model.hourlyBars
            unit: MiniRevenueChartCanvas.Hour
            showAxis: false
            Accessible.name: "Sales in the last 24 hours, by app"
        }

        RecentSalesList {
            objectName: "recentSales"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            rows: recent.rows
        }

        RowLayout {
            objectName: "pauseLine"
            visible: panel.model.paused
            spacing: 6

            SymbolIcon {
                name: "bell.slash.fill"
                color: Theme.secondaryLabel
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
            }
            Text {
                text: panel.model.pausedLine
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PanelButton {
                objectName: "openApp"
                text: "Open Pennyloft"
                symbol: "macwindow"
                prominent: true
                onClicked: panel.model.openApp()
            }
            PanelButton {
                id: pauseButton
                objectName: "pauseButton"
                symbol: panel.model.paused ? "bell.slash.fill" : "bell.fill"
                help: "Pause notifications"
                onClicked: pauseMenu.popup(0, height)

                Menu {
                    id: pauseMenu
                    objectName: "pauseMenu"

                    PauseMenuItem {
                        objectName: "resumeNotifications"
                        visible: panel.model.paused
                        text: "Resume notifications"
                        symbol: "bell"
                        onTriggered: panel.model.resumeNotifications()
                    }
                    MenuSeparator {
                        visible: panel.model.paused
                        height: visible ? implicitHeight : 0
                    }
                    PauseMenuItem {
                        objectName: "pauseForOneHour"
                        text: "Pause for 1 hour"
                        symbol: "bell.slash"
                        onTriggered: panel.model.pauseForOneHour()
                    }
                    PauseMenuItem {
                        objectName: "pauseUntilTomorrow"
                        text: "Pause until tomorrow"
                        symbol: "moon"
                        onTriggered: panel.model.pauseUntilTomorrow()
                    }
                }
            }
            Item { Layout.fillWidth: true }
            PanelButton {
                objectName: "quit"
                text: "Quit"
                symbol: "power"
                onClicked: panel.model.quit()
            }
        }
    }
}
