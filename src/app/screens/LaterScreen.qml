import QtQuick
import Pennyloft.App

ScreenPlaceholder {
    item: AppModel.sidebarSelection
}
