pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// A text the user carries elsewhere, selectable and shortened in its middle, with a button that copies
// it. The button shows a check mark from each copy until the earliest pending reset.
Rectangle {
    id: field

    property string text: ""
    property bool monospaced: true
    property bool copied: false
    property int resetInterval: 1500

    implicitHeight: row.implicitHeight + 16
    radius: 8
    color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b,
                   Theme.quaternaryFill.a * 0.5)

    function copy() {
        PlainClipboard.copy(text);
        copied = true;
        resetTimer.createObject(field);
    }

    Component {
        id: resetTimer
        Timer {
            interval: field.resetInterval
            running: true
            onTriggered: {
                field.copied = false;
                destroy();
            }
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        TextEdit {
            id: shownText
            objectName: "copyText"
            Layout.fillWidth: true
            // The width comes from the row alone, never from the text it then shortens.
            Layout.preferredWidth: 0
            text: MiddleElision.elided(field.text, font, width, field.monospaced ? 4 : 2)
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            font: field.monospaced ? Typography.calloutMonospaced : Typography.callout
            color: Theme.label
            selectionColor: Theme.accent
            Accessible.name: field.text
        }
        ToolButton {
            id: copyButton
            objectName: "copyButton"
            implicitWidth: 28
            implicitHeight: 28
            focusPolicy: Qt.TabFocus
            Accessible.name: field.copied ? "Copied" : "Copy"
            onClicked: field.copy()

            PlainToolTip {
                visible: copyButton.hovered
                text: "Copy"
            }
            background: Rectangle {
                radius: height / 2
                color: Theme.cardFill
                border.color: Theme.separator
            }
            // The symbols replace each other: the leaving one shrinks as it fades, the coming one grows in;
            // under reduced motion they only cross-fade.
            contentItem: Item {
                implicitWidth: 14
                implicitHeight: 14

                component SwappedSymbol: SymbolIcon {
                    property bool shown: false

                    anchors.fill: parent
                    color: Theme.label
                    opacity: shown ? 1 : 0
                    scale: shown || Motion.reduceMotion ? 1 : 0.4

                    Behavior on opacity {
                        MotionAnimation {
                            curve: Motion.snappy
                        }
                    }
                    Behavior on scale {
                        MotionAnimation {
                            curve: Motion.snappy
                        }
                    }
                }

                SwappedSymbol {
                    objectName: "copySymbol"
                    name: "doc.on.doc"
                    shown: !field.copied
                }
                SwappedSymbol {
                    objectName: "copiedSymbol"
                    name: "checkmark"
                    shown: field.copied
                }
            }
        }
    }
}
