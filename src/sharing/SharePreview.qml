import QtQuick
import Pennyloft.Design
import Pennyloft.Sharing

// The live card, scaled to fit with 16 points around it, rounded and softly shadowed. A change of the
// options fades from the previous painting to the new one while the frame springs to the new size; under
// reduced motion only the fade is left.
Rectangle {
    id: preview

    required property ShareStudioModel studio
    // The painting in front; the other item takes the next change.
    property bool firstInFront: true

    radius: 18
    color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b,
                   Theme.quaternaryFill.a * 0.5)
    Accessible.name: "Card preview"
    Accessible.role: Accessible.Graphic

    Component.onCompleted: {
        studio.paintInto(first.card);
        studio.paintInto(second.card);
    }

    Connections {
        target: preview.studio
        function onOptionsChanged() {
            preview.studio.paintInto(preview.firstInFront ? second.card : first.card);
            preview.firstInFront = !preview.firstInFront;
        }
    }

    Item {
        id: available

        // The card's size on its way to the chosen format's: it springs on a change of the options, not when
        // the sheet is laid out or resized. Under reduced motion it takes the new size at once.
        property real cardWidth: preview.studio.cardSize.width
        property real cardHeight: preview.studio.cardSize.height
        readonly property real scale: Math.min((width - 32) / cardWidth, (height - 32) / cardHeight)

        anchors.fill: parent
        anchors.margins: 8

        Behavior on cardWidth {
            enabled: !Motion.reduceMotion
            MotionAnimation {
                curve: Motion.snappy
            }
        }
        Behavior on cardHeight {
            enabled: !Motion.reduceMotion
            MotionAnimation {
                curve: Motion.snappy
            }
        }

        Item {
            id: frame

            objectName: "previewFrame"
            anchors.centerIn: parent
            width: available.cardWidth * available.scale
            height: available.cardHeight * available.scale

            // Each painting in its own card's shape, centred in the frame, with its own soft shadow, so that
            // a leaving card keeps its shape and shadow while it fades.
            component Painting: Item {
                id: painting

                required property bool inFront
                property alias card: card
                readonly property real fit: card.cardSize.width > 0
                    ? Math.min(parent.width / card.cardSize.width, parent.height / card.cardSize.height) : 0

                anchors.centerIn: parent
                width: card.cardSize.width * fit
                height: card.cardSize.height * fit
                opacity: inFront ? 1 : 0

                Behavior on opacity {
                    MotionAnimation {
                        curve: Motion.snappy
                    }
                }

                // Painted, not a shader effect, so the software renderer shows it too.
                SoftShadow {
                    x: -2 * blur
                    y: -2 * blur
                    width: painting.width + 4 * blur
                    height: painting.height + 4 * blur
                    cornerRadius: 18
                    blur: 18
                    offsetY: 8
                    color: "black"
                    opacity: 0.25
                }
                ShareCardItem {
                    id: card
                    anchors.fill: parent
                    cornerRadius: 18
                }
            }

            Painting {
                id: first
                objectName: "previewFirst"
                inFront: preview.firstInFront
            }
            Painting {
                id: second
                objectName: "previewSecond"
                inFront: !preview.firstInFront
            }
        }
    }
}
