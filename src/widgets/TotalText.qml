import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Widgets

// Today's total, shrinking to half its size rather than being cut; the digits roll in whenever the true
// amount changes, also while privacy mode masks it.
Text {
    id: total

    required property WidgetEntry entry
    required property real size

    readonly property real value: entry.totalValue
    property real rollOffset: 0

    objectName: "totalText"
    text: entry.totalText
    textFormat: Text.PlainText
    color: Theme.label
    font.family: Typography.family
    font.pixelSize: size
    font.weight: Font.Bold
    maximumLineCount: 1
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: size / 2
    Layout.fillWidth: true
    transform: Translate { y: total.rollOffset }

    // Stepped by a timer rather than an animation: these windows come and go while an answer is being shown,
    // and a running animation outlived its window's animation driver.
    property bool shown: false
    Component.onCompleted: shown = true
    onValueChanged: {
        if (!shown || Motion.reduceMotion)
            return
        roll.startedAt = Date.now()
        rollOffset = font.pixelSize * 0.3
        roll.restart()
    }
    Timer {
        id: roll
        property real startedAt: 0
        interval: 16
        repeat: true
        onTriggered: {
            const progress = Math.min(1, (Date.now() - startedAt) / Motion.standard.duration)
            total.rollOffset = total.font.pixelSize * 0.3 * (1 - progress) * (1 - progress)
            if (progress >= 1)
                stop()
        }
    }
}
