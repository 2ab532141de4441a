import QtQuick
import Pennyloft.App
import Pennyloft.Sharing

ShareStudioWindow {
    objectName: "shareStudio"
    appModel: AppModel
    onFinished: AppModel.clearShareRequest()
}
