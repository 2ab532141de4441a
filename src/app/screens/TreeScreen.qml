import QtQuick
import Pennyloft.App
import Pennyloft.Tree

MyTreeView {
    appModel: AppModel
}
