import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A drop-down picker: shows the chosen entry's label and opens a menu of checkable entries, an optional
// leading one set apart from the rest by a separator.
Button {
    id: picker

    // {value, label} set apart above the others, or null.
    property var leadingOption: null
    // [{value, label}]
    property var options: []
    property string selection: ""
    property string help: ""
    readonly property var chosen: leadingOption !== null && leadingOption.value === selection ? leadingOption
        : options.find(option => option.value === selection)

    signal picked(string value)

    hoverEnabled: true
    Accessible.name: help
    onClicked: menu.open()

    contentItem: Row {
        spacing: 6

        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, picker.width - 40)
            text: picker.chosen ? picker.chosen.label : ""
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.label
            elide: Text.ElideRight
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            color: Theme.secondaryLabel
            width: 10
            height: 10
        }
    }

    PlainToolTip {
        visible: picker.hovered && picker.help.length > 0
        text: picker.help
    }

    Menu {
        id: menu
        objectName: picker.objectName + "Menu"
        y: picker.height

        ChoiceMenuItem {
            objectName: picker.leadingOption ? "option-" + picker.leadingOption.value : ""
            visible: picker.leadingOption !== null
            height: visible ? implicitHeight : 0
            text: picker.leadingOption ? picker.leadingOption.label : ""
            checked: picker.leadingOption !== null && picker.selection === picker.leadingOption.value
            onTriggered: picker.picked(picker.leadingOption.value)
        }
        MenuSeparator {
            visible: picker.leadingOption !== null
            height: visible ? implicitHeight : 0
        }

        Instantiator {
            model: picker.options

            delegate: ChoiceMenuItem {
                required property var modelData
                objectName: "option-" + modelData.value
                text: modelData.label
                checked: picker.selection === modelData.value
                onTriggered: picker.picked(modelData.value)
            }
            // After the leading entry and its separator.
            onObjectAdded: (index, object) => menu.insertItem(index + 2, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
