import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// An indeterminate progress bar. The style's indeterminate stripes are a tinted image that Qt 6.4 leaks
// when the palette changes; a sliding bar says the same. With reduced motion it stands still.
ProgressBar {
    id: bar

    indeterminate: true

    contentItem: Item {
        implicitHeight: 4
        clip: true

        Rectangle {
            width: parent.width / 3
            height: parent.height
            radius: height / 2
            color: Theme.accent
            x: Motion.reduceMotion ? 0 : -width + slide.progress * (bar.availableWidth + width)

            LoopClock {
                id: slide
                running: bar.visible && !Motion.reduceMotion
                duration: 1200
            }
        }
    }
    background: Rectangle {
        implicitHeight: 4
        radius: height / 2
        color: Theme.quaternaryFill
    }
}
