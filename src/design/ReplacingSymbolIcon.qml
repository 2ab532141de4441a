import QtQuick
import Pennyloft.Design

// A symbol that replaces the one before it when its name changes: the old one shrinks as it fades out and
// the new one grows in; under reduced motion the two only cross-fade. The first name stands still.
Item {
    id: symbol

    property string name
    property color color: Theme.label
    // The name that stands, and whether later names replace it with the effect.
    property string standing
    property bool completed: false

    implicitWidth: 20
    implicitHeight: 20

    Component.onCompleted: {
        standing = name;
        completed = true;
    }
    onNameChanged: {
        if (!completed || name === standing)
            return;
        leaving.name = standing;
        standing = name;
        replace.restart();
    }

    SymbolIcon {
        id: leaving
        objectName: "leavingSymbol"
        anchors.fill: parent
        color: symbol.color
        opacity: 0
    }
    SymbolIcon {
        id: coming
        objectName: "comingSymbol"
        anchors.fill: parent
        name: symbol.name
        color: symbol.color
    }

    ParallelAnimation {
        id: replace

        MotionAnimation {
            target: leaving
            property: "opacity"
            from: 1
            to: 0
            curve: Motion.snappy
        }
        MotionAnimation {
            target: leaving
            property: "scale"
            from: 1
            to: Motion.reduceMotion ? 1 : 0.4
            curve: Motion.snappy
        }
        MotionAnimation {
            target: coming
            property: "opacity"
            from: 0
            to: 1
            curve: Motion.snappy
        }
        MotionAnimation {
            target: coming
            property: "scale"
            from: Motion.reduceMotion ? 1 : 0.4
            to: 1
            curve: Motion.snappy
        }
    }
}
