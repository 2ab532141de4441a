pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards

// The goals of one app, or of all apps: a heading with an add button, then the cards in a grid of
// columns at least 280 points wide. Cards leave and arrive with the shared spring.
ColumnLayout {
    id: section

    required property string appKey
    required property string name
    required property string colorHex
    required property var iconData
    required property string platform
    required property string addToolTip
    required property var cards

    signal addRequested(string appKey)
    signal editRequested(string goalKey)
    signal deleteRequested(string goalKey)

    spacing: 12

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        AppIconView {
            visible: section.appKey.length > 0
            size: 22
            name: section.name
            colorHex: section.colorHex
            iconData: section.iconData
            platform: section.platform
        }
        SymbolIcon {
            visible: section.appKey.length === 0
            name: "square.stack.3d.up.fill"
            color: Theme.secondaryLabel
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        Text {
            objectName: "sectionName"
            text: section.name
            textFormat: Text.PlainText
            font: Typography.sectionTitle
            color: Theme.label
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        ToolbarButton {
            objectName: "sectionAdd"
            text: "Add"
            symbol: "plus"
            showsTitle: false
            help: section.addToolTip
            onClicked: section.addRequested(section.appKey)
        }
    }

    GridView {
        id: grid
        readonly property int columns: Math.max(1, Math.floor((width + 12) / (280 + 12)))

        interactive: false
        model: section.cards
        cellWidth: width / columns
        cellHeight: 172
        implicitHeight: Math.ceil(count / columns) * cellHeight
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight

        remove: Transition {
            MotionAnimation { property: "opacity"; to: 0 }
            MotionAnimation { property: "scale"; to: 0.9 }
        }
        add: Transition {
            MotionAnimation { property: "opacity"; from: 0; to: 1 }
        }
        displaced: Transition {
            MotionAnimation { properties: "x,y" }
        }

        delegate: GoalCard {
            id: cell
            objectName: "goalCard"

            required property string key

            width: grid.cellWidth - 12
            height: grid.cellHeight - 12

            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: section.editRequested(cell.key)
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: contextMenu.popup()
            }
            Menu {
                id: contextMenu
                objectName: "goalMenu"

                PlainMenuItem {
                    text: "Edit…"
                    symbol: "pencil"
                    onTriggered: section.editRequested(cell.key)
                }
                MenuSeparator {}
                PlainMenuItem {
                    objectName: "goalMenuDelete"
                    text: "Delete"
                    symbol: "trash"
                    tint: Theme.negativeText
                    onTriggered: section.deleteRequested(cell.key)
                }
            }
        }
    }
}
