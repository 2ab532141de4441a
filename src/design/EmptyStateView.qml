import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// What a chart, feed or list shows before it has anything: a drawn illustration, a title, a message and,
// when the screen offers one, a button to the next step.
Item {
    id: view

    enum Kind { Chart, Feed, Apps }

    property int kind: EmptyStateView.Kind.Chart
    property string title: ""
    property string message: ""
    // An empty title means no button.
    property string actionTitle: ""
    property string actionSymbol: "plus"

    signal actionTriggered()

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 48

    function swatch(n) {
        return Colors.color(Colors.swatches[n % 12].hex);
    }

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, view.width - 48)
        spacing: 16

        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 150
            Layout.preferredHeight: 100
            Accessible.ignored: true

            Loader {
                anchors.fill: parent
                sourceComponent: [chartIllustration, feedIllustration, appsIllustration][view.kind]
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.alignment: Qt.AlignHCenter

            Text {
                text: view.title
                textFormat: Text.PlainText
                font: Typography.sectionTitle
                color: Theme.label
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
            }

            Text {
                text: view.message
                textFormat: Text.PlainText
                font: Typography.body
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 360
            }
        }

        Button {
            id: actionButton
            visible: view.actionTitle.length > 0
            Layout.alignment: Qt.AlignHCenter
            padding: 10
            leftPadding: 18
            rightPadding: 18
            highlighted: true
            onClicked: view.actionTriggered()
            Accessible.name: view.actionTitle

            contentItem: Row {
                spacing: 6

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: view.actionSymbol
                    color: actionButton.palette.brightText
                    width: Typography.body.pixelSize
                    height: width
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.actionTitle
                    textFormat: Text.PlainText
                    font.family: Typography.body.family
                    font.pixelSize: Typography.body.pixelSize
                    font.weight: Font.DemiBold
                    color: actionButton.palette.brightText
                }
            }
        }
    }

    Component {
        id: chartIllustration

        Item {
            Row {
                id: bars
                anchors.centerIn: parent
                height: 90
                spacing: 8

                Repeater {
                    model: [0.3, 0.5, 0.4, 0.7, 0.55, 0.9]

                    IllustrationTile {
                        required property real modelData
                        required property int index
                        anchors.bottom: parent.bottom
                        width: 16
                        height: modelData * 90
                        radius: 5
                        color: view.swatch(3 * index)
                        soft: true
                        opacity: 0.75
                    }
                }
            }

            SymbolIcon {
                name: "sparkles"
                color: "#FFD60A"
                width: Typography.title2.pixelSize
                height: width
                x: bars.x + bars.width - width / 2 + 14
                y: bars.y - height / 2 - 10
            }
        }
    }

    Component {
        id: feedIllustration

        Column {
            spacing: 8
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined

            Repeater {
                model: 3

                Item {
                    id: row
                    required property int index
                    width: 150
                    height: 26
                    opacity: 1 - 0.25 * index

                    IllustrationTile {
                        anchors.fill: parent
                        radius: 10
                        color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b,
                                       Theme.quaternaryFill.a * 0.5)
                    }

                    IllustrationTile {
                        x: 8
                        y: 8
                        width: 10
                        height: 10
                        radius: 5
                        color: view.swatch(4 * row.index)
                    }

                    IllustrationTile {
                        x: 26
                        y: 8
                        width: 70 - 12 * row.index
                        height: 10
                        radius: 4
                        color: Theme.secondaryLabel
                        opacity: 0.25
                    }

                    IllustrationTile {
                        x: parent.width - 8 - width
                        y: 8
                        width: 30
                        height: 10
                        radius: 4
                        color: Theme.secondaryLabel
                        opacity: 0.4
                    }
                }
            }
        }
    }

    Component {
        id: appsIllustration

        Item {
            Repeater {
                model: 3

                IllustrationTile {
                    required property int index
                    x: (150 - width) / 2 + 34 * (index - 1)
                    y: (100 - height) / 2
                    width: 60
                    height: 60
                    radius: 16
                    color: view.swatch(5 * index + 1)
                    soft: true
                    rotation: 12 * (index - 1)
                    z: index
                }
            }

            SymbolIcon {
                anchors.centerIn: parent
                z: 3
                name: "plus"
                color: "white"
                width: Typography.title.pixelSize
                height: width
            }
        }
    }
}
