import QtQuick
import Pennyloft.Design

// The "·" between the parts of a source's second line.
Text {
    text: "·"
    textFormat: Text.PlainText
    font: Typography.caption
    color: Theme.tertiaryLabel
}
