import QtQuick
import Pennyloft.App

// The commands' keyboard shortcuts. Every window of the application holds one set, so the shortcuts work
// wherever the keyboard is.
Item {
    id: shortcuts

    // The window that Ctrl+W closes.
    required property Window window

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: AppCommands.addApp()
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: AppCommands.openSettings()
    }
    Shortcut {
        sequence: "Ctrl+W"
        onActivated: shortcuts.window.close()
    }
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: AppCommands.quit()
    }

    Repeater {
        model: AppCommands.screens
        delegate: Item {
            required property var modelData
            Shortcut {
                sequence: modelData.shortcut
                onActivated: AppCommands.showScreen(modelData.item)
            }
        }
    }
}
