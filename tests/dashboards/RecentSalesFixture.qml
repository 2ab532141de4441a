import QtQuick
import Pennyloft.Design
import Pennyloft.Dashboards

// The tray panel's list of recent sales on its own, as the panel places it.
Rectangle {
    id: root

    required property QtObject appModel

    width: 380
    implicitHeight: list.implicitHeight + 24
    color: Theme.background

    RecentSalesModel {
        id: recent
        objectName: "recentSales"
        appModel: root.appModel
        limit: 8
    }

    RecentSalesList {
        id: list
        x: 12
        y: 12
        width: parent.width - 24
        rows: recent.rows
    }
}
