import QtQuick
import Pennyloft.Design

// A burst of confetti; purely decorative.
ConfettiCanvas {
    Accessible.ignored: true
}
