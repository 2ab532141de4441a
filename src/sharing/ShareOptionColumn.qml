pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Sharing

// The panes that choose the card's template, style, size, amount and appearance.
ScrollView {
    id: column

    required property ShareStudioModel studio

    contentWidth: availableWidth
    contentHeight: panes.implicitHeight + 8
    ScrollBar.vertical.policy: ScrollBar.AlwaysOff
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    ColumnLayout {
        id: panes

        y: 4
        width: column.availableWidth
        spacing: 16

        ShareOptionPane {
            title: "Card"
            symbol: "rectangle.on.rectangle"
            visible: column.studio.showsCardPane
            Layout.fillWidth: true

            SegmentedPicker {
                objectName: "templatePicker"
                Layout.fillWidth: true
                options: column.studio.templates
                value: column.studio.shareTemplate
                onPicked: value => column.studio.shareTemplate = value
            }
        }

        ShareOptionPane {
            title: "Style"
            symbol: "paintpalette"
            Layout.fillWidth: true

            // The grid takes the column's width, never its own: tiles as wide as a grid that is as wide and
            // high as its tiles settle at nothing when no pane above gives the layout a width first.
            Item {
                implicitHeight: grid.height
                Layout.fillWidth: true

                Grid {
                    id: grid

                    // Adaptive columns of at least 84 points.
                    readonly property int count: Math.max(1, Math.floor((width + spacing) / (84 + spacing)))

                    width: panes.width
                    columns: count
                    spacing: 8

                    Repeater {
                        model: column.studio.styles

                        delegate: StyleTile {
                            id: tile
                            objectName: "styleTile_" + modelData.value
                            width: (grid.width - (grid.count - 1) * grid.spacing) / grid.count
                            selected: modelData.value === column.studio.style
                            onClicked: column.studio.style = modelData.value
                            Keys.onPressed: event => event.accepted = ArrowKeys.move(tile, event.key, grid.count)
                        }
                    }
                }
            }
        }

        ShareOptionPane {
            title: "Size"
            symbol: "aspectratio"
            Layout.fillWidth: true

            SegmentedPicker {
                objectName: "formatPicker"
                Layout.fillWidth: true
                options: column.studio.formats
                value: column.studio.format
                onPicked: value => column.studio.format = value
            }
            ShareCaption {
                text: column.studio.formatCaption
            }
        }

        ShareOptionPane {
            title: "Amount"
            symbol: "eye"
            Layout.fillWidth: true

            SegmentedPicker {
                objectName: "amountPicker"
                Layout.fillWidth: true
                options: column.studio.amountModes
                value: column.studio.amountMode
                onPicked: value => column.studio.amountMode = value
            }
            ShareCaption {
                text: column.studio.amountCaption
            }
        }

        ShareOptionPane {
            title: "Appearance"
            symbol: "paintbrush"
            Layout.fillWidth: true

            SegmentedPicker {
                objectName: "appearancePicker"
                Layout.fillWidth: true
                options: column.studio.appearances
                value: column.studio.dark ? "dark" : "light"
                onPicked: value => column.studio.dark = value === "dark"
            }
            ShareToggle {
                text: "App name and icon"
                symbol: "app.badge"
                checked: column.studio.showApp
                onToggled: checked => column.studio.showApp = checked
            }
            ShareToggle {
                text: "\"Made with Pennyloft\""
                symbol: "text.below.photo"
                checked: column.studio.showFooter
                onToggled: checked => column.studio.showFooter = checked
            }
        }
    }
}
