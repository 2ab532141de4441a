import QtQuick
import Pennyloft.Design

// A miniature top of the screen showing where a sale appears in this style: the island below the top
// edge, a notification banner at the side, or both.
Item {
    id: preview

    required property string style
    readonly property bool showsIsland: style !== "notification"
    readonly property bool showsBanner: style !== "island"

    implicitHeight: 86
    clip: true
    Accessible.ignored: true

    // Stands in for the desktop picture until the artwork is drawn.
    Rectangle {
        anchors.fill: parent
        radius: 10
        gradient: Gradient {
            GradientStop { position: 0; color: "#04384A" }
            GradientStop { position: 0.6; color: "#0D93AD" }
            GradientStop { position: 1; color: "#5DAE3F" }
        }
    }
    Rectangle {
        objectName: "previewMenuBar"
        width: parent.width
        height: 9
        color: Qt.rgba(0, 0, 0, 0.16)
    }
    OnboardingNotchShape {
        objectName: "previewNotch"
        visible: !preview.showsIsland
        anchors.horizontalCenter: parent.horizontalCenter
        width: 30
        height: 9
        radius: 3
    }
    OnboardingNotchShape {
        objectName: "previewIsland"
        visible: preview.showsIsland
        anchors.horizontalCenter: parent.horizontalCenter
        width: 70
        height: 26
        radius: 8

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            spacing: 4

            OnboardingMarkPlaceholder {
                size: 11
            }
            Rectangle {
                width: 30
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.9)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    Rectangle {
        objectName: "previewBanner"
        visible: preview.showsBanner
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: preview.showsIsland ? 30 : 13
        width: bannerRow.implicitWidth + 10
        height: bannerRow.implicitHeight + 10
        radius: 6
        color: Qt.rgba(1, 1, 1, 0.92)

        Row {
            id: bannerRow
            anchors.centerIn: parent
            spacing: 4

            OnboardingMarkPlaceholder {
                size: 10
            }
            Column {
                spacing: 2
                anchors.verticalCenter: parent.verticalCenter

                Rectangle {
                    width: 26
                    height: 3
                    radius: 1.5
                    color: Qt.rgba(0, 0, 0, 0.55)
                }
                Rectangle {
                    width: 18
                    height: 3
                    radius: 1.5
                    color: Qt.rgba(0, 0, 0, 0.25)
                }
            }
        }
    }
}
