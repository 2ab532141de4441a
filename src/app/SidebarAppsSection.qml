import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// "My Apps": each tracked app with its revenue for the chosen period; absent while there are no apps.
ColumnLayout {
    id: section
    spacing: 0
    visible: apps.count > 0

    SidebarAppsModel {
        id: apps
        model: AppModel
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 2
        Layout.leftMargin: 8

        Label {
            text: "My Apps"
            textFormat: Text.PlainText
            font: Typography.subheadline
            color: Theme.secondaryLabel
        }
        Item {
            Layout.fillWidth: true
        }
        ToolButton {
            objectName: "periodButton"
            text: apps.periodButtonLabel
            font: Typography.caption
            Layout.rightMargin: 8
            ToolTip.visible: hovered
            ToolTip.text: "Revenue period shown next to each app"
            onClicked: periodMenu.popup()

            Menu {
                id: periodMenu
                title: "Revenue"

                Repeater {
                    model: apps.periods
                    delegate: MenuItem {
                        required property var modelData
                        text: modelData.label
                        checkable: true
                        checked: apps.period === modelData.period
                        onTriggered: apps.period = modelData.period
                    }
                }
            }
        }
    }

    Repeater {
        model: apps
        delegate: ItemDelegate {
            id: row
            required property string appID
            required property string name
            required property string colorHex
            required property string platform
            required property var iconData
            required property real amountMinor
            required property string currency
            required property string accessibleLabel

            Layout.fillWidth: true
            topPadding: 4 + 4
            bottomPadding: 4 + 4
            highlighted: AppModel.sidebarAppID === appID
            onClicked: AppModel.setSidebarAppID(appID)
            Accessible.name: accessibleLabel

            contentItem: RowLayout {
                spacing: 8

                AppIconView {
                    size: 18
                    name: row.name
                    colorHex: row.colorHex
                    platform: row.platform
                    iconData: row.iconData
                }
                Label {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 4
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: row.highlighted ? row.palette.highlightedText : Theme.label
                }
                AmountText {
                    minor: row.amountMinor
                    currency: row.currency
                    compact: true
                    font: Typography.callout
                    color: row.highlighted ? row.palette.highlightedText
                                           : (row.amountMinor !== 0 ? Theme.secondaryLabel : Theme.tertiaryLabel)
                    Accessible.ignored: true
                }
            }
        }
    }
}
