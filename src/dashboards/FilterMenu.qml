pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One toolbar filter: its symbol, the chosen option's label and a chevron; a menu of the options.
// Symbol and label turn to the accent colour while a filter is set, even one that matches no option.
AbstractButton {
    id: menuButton

    property string title: ""
    property string symbol: ""
    // The chosen option's value; empty is "all".
    property string selection: ""
    // [{value, label}], the first one the "all" entry.
    property var options: []
    property string currentLabel: ""
    readonly property color accent: Theme.accentSymbol

    signal chosen(string value)

    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: title + " filter: " + currentLabel
    onClicked: menu.popup(0, height)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    PlainToolTip {
        visible: menuButton.hovered && !menu.visible
        text: "Filter by " + menuButton.title.toLowerCase()
    }

    background: Rectangle {
        radius: height / 2
        color: menuButton.hovered || menu.visible ? Theme.quaternaryFill : "transparent"
    }
    contentItem: RowLayout {
        spacing: 6

        SymbolIcon {
            name: menuButton.symbol
            color: menuButton.selection.length > 0 ? menuButton.accent : Theme.secondaryLabel
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        Text {
            objectName: "filterLabel"
            text: menuButton.currentLabel
            textFormat: Text.PlainText
            font: Typography.callout
            color: menuButton.selection.length > 0 ? menuButton.accent : Theme.label
            maximumLineCount: 1
        }
        SymbolIcon {
            name: "chevron.down"
            color: Theme.secondaryLabel
            Layout.preferredWidth: 9
            Layout.preferredHeight: 9
        }
    }

    Menu {
        id: menu
        objectName: "filterMenu-" + menuButton.title
        // Opened from the keyboard, the menu gives the keyboard back to its button when it closes.
        property bool fromKeyboard: false
        onAboutToShow: fromKeyboard = menuButton.visualFocus
        onClosed: {
            if (fromKeyboard)
                menuButton.forceActiveFocus(Qt.TabFocusReason);
        }

        Repeater {
            model: menuButton.options

            MenuItem {
                id: item
                required property var modelData
                required property int index
                readonly property bool chosenOption: modelData.value === menuButton.selection
                objectName: "option-" + index
                text: modelData.label
                Accessible.checkable: true
                Accessible.checked: chosenOption
                onTriggered: menuButton.chosen(modelData.value)
                // The row draws its own check mark and never opens a submenu.
                indicator: null
                arrow: null
                background: MenuHighlight {
                    entry: item
                }
                contentItem: RowLayout {
                    spacing: 6

                    Text {
                        text: item.chosenOption ? "✓" : ""
                        font: Typography.body
                        color: Theme.label
                        Layout.preferredWidth: 14
                    }
                    Text {
                        text: item.text
                        textFormat: Text.PlainText
                        font: Typography.body
                        color: Theme.label
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
