pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Widgets

// The widget's three sizes as previews; clicking one puts it on the desktop.
Pane {
    id: gallery

    required property string title
    required property string description
    // One preview entry (a WidgetEntry) per family, smallest first; empty until they are read.
    property var previews: []

    signal familyChosen(string family)

    padding: 24
    background: Rectangle { color: Theme.background }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Text {
            text: gallery.title
            textFormat: Text.PlainText
            color: Theme.label
            font: Typography.largeTitle
        }
        Text {
            text: gallery.description
            textFormat: Text.PlainText
            color: Theme.secondaryLabel
            font: Typography.body
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 20
            Layout.alignment: Qt.AlignTop

            Repeater {
                model: gallery.previews
                delegate: Item {
                    id: preview
                    required property WidgetEntry modelData
                    objectName: "preview-" + modelData.family
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: modelData.family === "small" ? 170 : 364
                    implicitHeight: modelData.family === "large" ? 382 : 170

                    Rectangle {
                        anchors.fill: parent
                        radius: 20
                        color: Theme.cardFill
                        border.width: 1
                        border.color: hover.hovered ? Theme.secondaryLabel : Theme.quaternaryFill
                    }
                    KestrelWidgetView {
                        anchors.fill: parent
                        entry: preview.modelData
                        cornerRadius: 20
                    }
                    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: gallery.familyChosen(preview.modelData.family) }
                    Accessible.role: Accessible.Button
                    Accessible.name: preview.modelData.family
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
