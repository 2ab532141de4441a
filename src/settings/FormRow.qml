import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One labelled row of a settings form: the label on the left, its control on the right.
RowLayout {
    id: row

    property string label
    default property alias content: contentRow.data

    spacing: 12
    Layout.fillWidth: true

    Label {
        text: row.label
        textFormat: Text.PlainText
        font: Typography.body
        color: row.enabled ? Theme.label : Theme.tertiaryLabel
        elide: Text.ElideRight
        Layout.fillWidth: true
    }

    RowLayout {
        id: contentRow
        spacing: 8
    }
}
