import QtQuick
import Pennyloft.App
import Pennyloft.Sharing

ShareStudioWindow {
    id: studioWindow
    objectName: "shareStudio"
    appModel: AppModel
    onFinished: AppModel.clearShareRequest()

    CommandShortcuts {
        window: studioWindow
    }
}
