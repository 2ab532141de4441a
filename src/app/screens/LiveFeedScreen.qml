import QtQuick
import Pennyloft.App
import Pennyloft.Dashboards

LiveFeedView {
    appModel: AppModel
}
