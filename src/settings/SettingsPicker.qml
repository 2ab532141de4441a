import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A settings picker over {value, label} rows: the platform's combo box with a drawn chevron.
ComboBox {
    id: picker

    textRole: "label"
    valueRole: "value"
    implicitContentWidthPolicy: ComboBox.WidestText

    indicator: SymbolIcon {
        x: picker.mirrored ? picker.padding : picker.width - width - picker.padding
        y: picker.topPadding + (picker.availableHeight - height) / 2
        width: 12
        height: 12
        name: "chevron.down"
        color: picker.enabled ? Theme.label : Theme.tertiaryLabel
    }
}
