import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A time of day as hour and minute, shown and edited as the stored minutes after midnight read: no date
// is involved, so a day on which the clock changes shows the same time.
RowLayout {
    id: field

    property int minutes
    property string accessibleName
    signal edited(int hour, int minute)

    spacing: 4

    SpinBox {
        id: hour
        objectName: "hour"
        from: 0
        to: 23
        editable: true
        value: Math.floor(field.minutes / 60)
        textFromValue: (value) => String(value).padStart(2, "0")
        valueFromText: (text) => parseInt(text, 10)
        Accessible.name: field.accessibleName + " hour"
        onValueModified: field.edited(value, minute.value)
    }
    Label {
        text: ":"
        font: Typography.body
        color: Theme.label
    }
    SpinBox {
        id: minute
        objectName: "minute"
        from: 0
        to: 59
        editable: true
        value: field.minutes % 60
        textFromValue: (value) => String(value).padStart(2, "0")
        valueFromText: (text) => parseInt(text, 10)
        Accessible.name: field.accessibleName + " minute"
        onValueModified: field.edited(hour.value, value)
    }
}
