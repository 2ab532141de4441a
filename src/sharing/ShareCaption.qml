import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// The line under a picker that says what its choice does.
Label {
    Layout.fillWidth: true
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    font: Typography.caption
    color: Theme.secondaryLabel
}
