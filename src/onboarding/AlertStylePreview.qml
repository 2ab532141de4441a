import QtQuick
import Pennyloft.Design
import Pennyloft.Onboarding

// A miniature top of the screen showing where a sale appears in this style: the island below the top
// edge, a notification banner at the side, or both.
Item {
    id: preview

    required property string style
    readonly property bool showsIsland: style !== "notification"
    readonly property bool showsBanner: style !== "island"

    implicitHeight: 86
    Accessible.ignored: true

    LagoonWallpaper {
        anchors.fill: parent
        cornerRadius: 10
    }
    // The bar's top corners follow the screen's rounded ones.
    Item {
        objectName: "previewMenuBar"
        width: parent.width
        height: 9
        clip: true

        Rectangle {
            width: parent.width
            height: 20
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.16)
        }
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

            BrandMark {
                size: 11
                anchors.verticalCenter: parent.verticalCenter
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

            BrandMark {
                size: 10
                anchors.verticalCenter: parent.verticalCenter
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
