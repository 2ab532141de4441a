import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Settings
import Pennyloft.Sharing
import Pennyloft.Tray

// The shared controls in each state they show, on the surfaces the screens put them on: the window and a
// card. The contrast test samples their pixels.
Rectangle {
    id: root

    readonly property alias menu: menu
    readonly property alias picker: picker
    readonly property alias pauseMenu: pauseMenu

    width: 560
    height: 520
    color: Theme.background

    ColumnLayout {
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        RowLayout {
            spacing: 12

            Button { objectName: "plainButton"; text: "Cancel" }
            Button { objectName: "defaultButton"; text: "Next"; highlighted: true }
            Button { objectName: "disabledDefaultButton"; text: "Next"; highlighted: true; enabled: false }
            Button { objectName: "disabledButton"; text: "Back"; enabled: false }
        }
        RowLayout {
            spacing: 0

            Button { objectName: "chosenSegment"; text: "Webhook only"; checked: true }
            Button { objectName: "otherSegment"; text: "Webhook + API key" }
        }
        SegmentedPicker {
            objectName: "segmentedPicker"
            options: [{ "value": "landscape", "label": "Landscape" }, { "value": "square", "label": "Square" }]
            value: "landscape"
            Layout.preferredWidth: 240
        }
        SymbolTextButton {
            objectName: "destructiveButton"
            text: "Reset All Data…"
            destructive: true
        }
        SettingsPicker {
            id: picker
            objectName: "picker"
            model: [{ "value": "all", "label": "All time" }, { "value": "year", "label": "Last 12 months" },
                { "value": "month", "label": "Last 30 days" }]
            currentIndex: 0
        }

        // A card, as the settings forms and the overview's tiles are.
        Rectangle {
            objectName: "card"
            color: Theme.cardFill
            border.color: Theme.separator
            radius: 10
            Layout.fillWidth: true
            Layout.preferredHeight: cardContent.implicitHeight + 24

            RowLayout {
                id: cardContent
                x: 12
                y: 12
                spacing: 24

                Switch { objectName: "switchOn"; checked: true }
                Switch { objectName: "switchOff"; checked: false }
                DeltaBadge { objectName: "risingBadge"; fraction: 0.209 }
                DeltaBadge { objectName: "fallingBadge"; fraction: -0.1 }
            }
        }
    }

    Menu {
        id: menu
        objectName: "menu"
        x: 300
        y: 16

        MenuItem { objectName: "menuItem"; text: "Pause for 1 hour" }
        MenuItem { text: "Pause until tomorrow" }
    }

    Menu {
        id: pauseMenu
        x: 300
        y: 120

        PauseMenuItem { objectName: "pauseItem"; text: "For 1 hour"; symbol: "clock" }
        PauseMenuItem { text: "Until tomorrow"; symbol: "moon" }
    }
}
