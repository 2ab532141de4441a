import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Pennyloft.Design

// The invitation to add the first app.
Card {
    id: card

    signal addApp()

    cornerRadius: 24

    contentItem: RowLayout {
        spacing: 12

        // A leaf: two arcs meeting at the tips.
        Shape {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            Accessible.ignored: true
            antialiasing: true
            ShapePath {
                strokeWidth: 0
                fillColor: "#7FCF47"
                startX: 3; startY: 23
                PathQuad { x: 23; y: 3; controlX: 1; controlY: 1 }
                PathQuad { x: 3; y: 23; controlX: 25; controlY: 25 }
            }
        }

        ColumnLayout {
            spacing: 2

            Label {
                text: "Plant your first app"
                font: Typography.title3
                color: Theme.label
            }

            Label {
                text: "Every app becomes a branch. Every sale grows it."
                font: Typography.callout
                color: Theme.secondaryLabel
            }
        }

        Button {
            objectName: "addAppButton"
            text: "Add App…"
            highlighted: true
            onClicked: card.addApp()
        }
    }
}
