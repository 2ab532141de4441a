import QtQuick
import Pennyloft.Design

// Reserves room at the trailing end of a toolbar; set its width.
Item {
    implicitHeight: 1
    Accessible.ignored: true
}
