import QtQuick
import Pennyloft.App

SettingsView {
    host: "main"
}
