import QtQuick
import Pennyloft.App
import Pennyloft.Dashboards

OverviewView {
    appModel: AppModel
}
