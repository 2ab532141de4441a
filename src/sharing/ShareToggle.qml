import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A labelled switch of the Appearance pane.
RowLayout {
    id: toggle

    property string text
    property string symbol
    property alias checked: control.checked
    signal toggled(bool checked)

    Layout.fillWidth: true
    spacing: 6

    SymbolIcon {
        name: toggle.symbol
        visible: known
        Layout.preferredWidth: 14
        Layout.preferredHeight: 14
        color: Theme.label
    }
    Label {
        Layout.fillWidth: true
        text: toggle.text
        textFormat: Text.PlainText
        font: Typography.body
        color: Theme.label
        elide: Text.ElideRight
    }
    Switch {
        id: control
        Accessible.name: toggle.text
        onToggled: toggle.toggled(checked)
    }
}
