import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A settings picker over {value, label} rows: the platform's combo box with a drawn chevron.
ComboBox {
    id: picker

    textRole: "label"
    valueRole: "value"
    implicitContentWidthPolicy: ComboBox.WidestText

    // The highlighted row's fill is the theme's selection, under the label colour.
    delegate: ItemDelegate {
        id: entry

        required property var modelData
        required property int index

        width: ListView.view.width
        text: modelData[picker.textRole]
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: entry.text
            textFormat: Text.PlainText
            font.family: picker.font.family
            font.pixelSize: picker.font.pixelSize
            font.weight: picker.currentIndex === entry.index ? Font.DemiBold : Font.Normal
            color: Theme.label
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    indicator: SymbolIcon {
        x: picker.mirrored ? picker.padding : picker.width - width - picker.padding
        y: picker.topPadding + (picker.availableHeight - height) / 2
        width: 12
        height: 12
        name: "chevron.down"
        color: picker.enabled ? Theme.label : Theme.tertiaryLabel
    }
}
