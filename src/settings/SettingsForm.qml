import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A tab's grouped form: its sections in one column that scrolls when the window is shorter.
ScrollView {
    id: form

    default property alias sections: column.data

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        id: column

        width: Math.min(form.availableWidth - 40, 640)
        x: (form.availableWidth - width) / 2
        spacing: 20

        Item {
            implicitHeight: 0
        }
    }
}
