import QtQuick
import QtQuick.Templates as T
import Pennyloft.Design

// The fill behind a menu entry: the theme's selection while the entry is highlighted. It reads the theme
// itself, since an entry made before a change of appearance keeps the palette it was made with.
Rectangle {
    required property T.MenuItem entry

    x: 1
    y: 1
    width: entry.width - 2
    height: entry.height - 2
    color: entry.down ? Theme.secondaryFill : entry.highlighted ? Theme.selectionFill : "transparent"
}
