import QtQuick
import Pennyloft.Design

// "Share" with its symbol on a capsule in the app's colour.
Rectangle {
    id: button

    property color accent: Colors.positive
    signal clicked()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.lighter(button.accent, 1.15) }
        GradientStop { position: 1; color: button.accent }
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 5

        SymbolIcon {
            objectName: "shareSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: "square.and.arrow.up"
            color: "white"
            width: 12
            height: 12
        }
        Text {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Share")
            textFormat: Text.PlainText
            color: "white"
            font.family: Typography.family
            font.pointSize: 12
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.onPressAction: button.clicked()
}
