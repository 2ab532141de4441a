pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// The wizard's last page: the app's icon in a glow of its colour, that Pennyloft is listening, the
// providers it connected, and one burst of confetti each time the page shows.
Item {
    id: page

    required property AddAppFlowModel flow
    property int burst: 0
    readonly property color appColor: Colors.color(flow.colorHex)

    Component.onCompleted: burst += 1

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Item {
            Layout.fillHeight: true
        }

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 110
            implicitHeight: 110

            // A soft shadow in the app's colour, 8 points down: rings that fade outwards stand in for a
            // blur, which the software renderer cannot draw.
            Repeater {
                model: 6

                Rectangle {
                    required property int index
                    x: -index * 4
                    y: 8 - index * 4
                    width: 110 + index * 8
                    height: 110 + index * 8
                    radius: 28 + index * 4
                    color: page.appColor
                    opacity: 0.5 / 6
                }
            }
            AppIconView {
                objectName: "doneIcon"
                size: 110
                name: page.flow.name
                colorHex: page.flow.colorHex
                iconData: page.flow.iconData
                platform: page.flow.platform
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Pennyloft is listening."
            font.family: Typography.largeTitle.family
            font.pixelSize: Typography.largeTitle.pixelSize
            font.weight: Font.Bold
            color: Theme.label
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "doneSentence"
            Layout.fillWidth: true
            // The name may have come from a web page.
            text: "You'll know the moment " + page.flow.name + " makes a sale."
            textFormat: Text.PlainText
            font: Typography.body
            color: Theme.secondaryLabel
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Row {
            objectName: "doneLogos"
            Layout.alignment: Qt.AlignHCenter
            visible: page.flow.connectedProviders.length > 0
            spacing: 8

            Repeater {
                // One logo per provider, even when it was connected twice.
                model: Array.from(new Set(page.flow.connectedProviders))

                ProviderLogo {
                    required property string modelData
                    kind: modelData
                    size: 24
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    ConfettiView {
        objectName: "doneConfetti"
        anchors.fill: parent
        // Clicks reach the page below.
        enabled: false
        trigger: page.burst
        colors: [page.appColor, Colors.yellow, Colors.pink, Colors.mint, Colors.orange]
        duration: 1.2
        count: 90
        origin: Qt.point(0.5, 0.42)
        angleFrom: -0.95 * Math.PI
        angleTo: -0.05 * Math.PI
        speedFrom: 260
        speedTo: 620
        gravity: 420
    }
}
