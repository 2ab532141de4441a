import QtQuick
import Pennyloft.Design

// A number animation on one of the shared motion curves.
NumberAnimation {
    property var curve: Motion.standard

    duration: curve.duration
    easing.type: Easing.BezierSpline
    easing.bezierCurve: curve.bezierCurve
}
