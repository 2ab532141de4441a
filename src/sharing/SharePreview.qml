import QtQuick
import Pennyloft.Design
import Pennyloft.Sharing

// The live card, scaled to fit with 16 points around it, rounded and shadowed. A change of the options
// fades from the previous painting to the new one while the frame springs to the new size.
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
        studio.paintInto(first);
        studio.paintInto(second);
    }

    Connections {
        target: preview.studio
        function onOptionsChanged() {
            preview.studio.paintInto(preview.firstInFront ? second : first);
            preview.firstInFront = !preview.firstInFront;
        }
    }

    Item {
        id: available

        readonly property real scale: Math.min((width - 32) / preview.studio.cardSize.width,
                                               (height - 32) / preview.studio.cardSize.height)

        anchors.fill: parent
        anchors.margins: 8

        Item {
            id: frame

            anchors.centerIn: parent
            width: preview.studio.cardSize.width * available.scale
            height: preview.studio.cardSize.height * available.scale

            Behavior on width {
                enabled: !Motion.reduceMotion
                NumberAnimation {
                    duration: Motion.snappy.duration
                    easing.type: Easing.OutCubic
                }
            }
            Behavior on height {
                enabled: !Motion.reduceMotion
                NumberAnimation {
                    duration: Motion.snappy.duration
                    easing.type: Easing.OutCubic
                }
            }

            // Drawn without shader effects, so the software renderer shows it too.
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: -8
                radius: 18
                color: "#40000000"
            }
            Item {
                id: card

                anchors.fill: parent

                ShareCardItem {
                    id: first
                    objectName: "previewFirst"
                    anchors.fill: parent
                    cornerRadius: 18
                    opacity: preview.firstInFront ? 1 : 0
                    Behavior on opacity {
                        enabled: !Motion.reduceMotion
                        NumberAnimation {
                    duration: Motion.snappy.duration
                    easing.type: Easing.OutCubic
                }
                    }
                }
                ShareCardItem {
                    id: second
                    objectName: "previewSecond"
                    anchors.fill: parent
                    cornerRadius: 18
                    opacity: preview.firstInFront ? 0 : 1
                    Behavior on opacity {
                        enabled: !Motion.reduceMotion
                        NumberAnimation {
                    duration: Motion.snappy.duration
                    easing.type: Easing.OutCubic
                }
                    }
                }
            }
        }
    }
}
