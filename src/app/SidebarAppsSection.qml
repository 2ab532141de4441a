import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// "My Apps": each tracked app with its revenue for the chosen period; absent while there are no apps.
ColumnLayout {
    id: section

    required property SidebarAppsModel apps
    property bool showsFocus: false
    signal rowClicked()
    // What the list scrolls to: the row just selected, the period button when the keyboard reaches it.
    signal revealRequested(Item item)

    spacing: 2
    visible: apps.count > 0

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
            id: periodButton
            objectName: "periodButton"
            text: section.apps.periodButtonLabel
            font: Typography.caption
            focusPolicy: Qt.TabFocus
            Layout.rightMargin: 8
            background: Rectangle {
                radius: 4
                color: periodButton.hovered || periodButton.down ? Theme.quaternaryFill : "transparent"
            }
            contentItem: Label {
                text: periodButton.text
                textFormat: Text.PlainText
                font: periodButton.font
                color: Theme.secondaryLabel
            }
            ToolTip.visible: hovered
            ToolTip.text: "Revenue period shown next to each app"
            // Under the button, however it was pressed.
            onClicked: periodMenu.popup(0, height)
            onActiveFocusChanged: if (activeFocus) section.revealRequested(periodButton)

            Menu {
                id: periodMenu
                objectName: "periodMenu"
                title: "Revenue"
                // Opened from the keyboard, the menu gives the keyboard back to its button when it closes.
                property bool fromKeyboard: false
                onAboutToShow: fromKeyboard = periodButton.visualFocus
                onClosed: {
                    if (fromKeyboard)
                        periodButton.forceActiveFocus(Qt.TabFocusReason)
                }

                // Made as the menu opens: an item loads its check mark's image, and the first image of a start
                // scans every image format.
                Repeater {
                    model: periodMenu.visible ? section.apps.periods : []
                    delegate: ChoiceMenuItem {
                        required property var modelData
                        text: modelData.label
                        checked: section.apps.period === modelData.period
                        onTriggered: section.apps.period = modelData.period
                    }
                }
            }
        }
    }

    // The rows sit in a positioner: on Qt 6.4 a Repeater placed straight in a layout can read a freed
    // delegate when its model changes. The item around it keeps the rows' width out of the layout's.
    Item {
        implicitHeight: rows.height
        Layout.fillWidth: true

        Column {
            id: rows
            width: parent.width
            spacing: section.spacing

            Repeater {
                model: section.apps
                delegate: SidebarRow {
                    id: row
                    objectName: "sidebarAppRow"
                    required property string appID
                    required property string name
                    required property string colorHex
                    required property string platform
                    required property var iconData
                    required property bool hasAmount
                    required property real amountMinor
                    required property string currency
                    required property string accessibleLabel

                    width: rows.width
                    selected: AppModel.sidebarAppID === appID
                    onSelectedChanged: if (selected) section.revealRequested(row)
                    showsFocus: section.showsFocus
                    onClicked: {
                        section.rowClicked()
                        AppModel.setSidebarAppID(appID)
                    }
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
                            font: row.font
                            color: row.foreground
                        }
                        // Without totals for this period yet, the row shows no figure rather than a zero.
                        AmountText {
                            visible: row.hasAmount
                            minor: row.amountMinor
                            currency: row.currency
                            compact: true
                            font: Typography.callout
                            color: row.selected ? row.foreground
                                                : (row.amountMinor !== 0 ? Theme.secondaryLabel : Theme.tertiaryLabel)
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
