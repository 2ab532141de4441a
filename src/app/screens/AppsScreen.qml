import QtQuick
import Pennyloft.App
import Pennyloft.Apps

AppsListView {
    appModel: AppModel
}
