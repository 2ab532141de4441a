import QtQuick

// A burst of confetti; purely decorative.
ConfettiCanvas {
    Accessible.ignored: true
}
