import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Widgets

// The ring with today's sale count, then today's total and its change.
ColumnLayout {
    id: widget

    required property WidgetEntry entry

    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        AppShareRing {
            arcs: widget.entry.arcs
            lineWidth: 6
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Accessible.role: Accessible.Graphic
            Accessible.name: widget.entry.salesCountText + " sales today"

            Text {
                objectName: "salesCount"
                anchors.centerIn: parent
                text: widget.entry.salesCountText
                textFormat: Text.PlainText
                color: Theme.label
                font.family: Typography.family
                font.pixelSize: Typography.caption.pixelSize
                font.weight: Font.Bold
            }
        }
        Item { Layout.fillWidth: true }
    }
    Item { Layout.fillHeight: true }
    WidgetCaption {
        caption: widget.entry.isSingleApp ? widget.entry.title : "Today"
        Layout.fillWidth: true
    }
    TotalText { entry: widget.entry; size: 26 }
    DeltaLine { entry: widget.entry; Layout.fillWidth: true }
}
