import QtQuick
import Pennyloft.Design

// A colour animation on one of the shared motion curves.
ColorAnimation {
    property var curve: Motion.standard

    duration: curve.duration
    easing.type: Easing.BezierSpline
    easing.bezierCurve: curve.bezierCurve
}
