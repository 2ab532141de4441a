import QtQuick
import QtQuick.Controls
import Pennyloft.App
import Pennyloft.AppDetail

// A stack of its own for each app, so that its screen starts afresh.
Item {
    Repeater {
        model: [AppModel.sidebarAppID]

        StackView {
            id: stack
            required property string modelData
            objectName: "appStack"
            width: parent.width
            height: parent.height
            initialItem: AppDetailView {
                appModel: AppModel
                appID: stack.modelData
            }
        }
    }
}
