import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A tab's grouped form: its sections in one centred column, with a margin all round, that scrolls when
// the window is shorter.
ScrollView {
    id: form

    default property alias sections: column.data

    contentWidth: availableWidth
    contentHeight: column.implicitHeight + 40
    clip: true

    ColumnLayout {
        id: column

        y: 20
        width: Math.min(form.availableWidth - 40, 640)
        x: (form.availableWidth - width) / 2
        spacing: 20
    }
}
