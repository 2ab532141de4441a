import QtQuick
import Pennyloft.Design

// The newest sales as compact rows, newest on top; a new sale slides in from the top with a fade while
// the rows below move down. Give it a SaleRowsModel.
Item {
    id: list

    property SaleRowsModel rows

    implicitWidth: 360
    implicitHeight: rows && rows.count > 0 ? view.contentHeight : empty.implicitHeight + 32

    Text {
        id: empty
        visible: !list.rows || list.rows.count === 0
        anchors.centerIn: parent
        text: "No sales yet"
        font: Typography.body
        color: Theme.secondaryLabel
    }

    ListView {
        id: view
        objectName: "recentSalesView"
        anchors.fill: parent
        interactive: false
        model: list.rows

        delegate: Item {
            id: cell
            required property string appName
            required property string colorHex
            required property var iconData
            required property string platform
            required property string environmentBadge
            required property string relaxedSummary
            required property string compactSummary
            required property string provider
            required property real amountMinor
            required property string amountCurrency
            required property int amountStyle
            required property string amountHelp
            required property string compactTime

            width: ListView.view.width
            implicitHeight: saleRow.implicitHeight + 8
            height: implicitHeight

            SaleRow {
                id: saleRow
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                compact: true
                appName: cell.appName
                colorHex: cell.colorHex
                iconData: cell.iconData
                platform: cell.platform
                environmentBadge: cell.environmentBadge
                relaxedSummary: cell.relaxedSummary
                compactSummary: cell.compactSummary
                provider: cell.provider
                amountMinor: cell.amountMinor
                amountCurrency: cell.amountCurrency
                amountStyle: cell.amountStyle
                amountHelp: cell.amountHelp
                compactTime: cell.compactTime
            }
        }

        // Move in from the top with a fade; only a new newest sale is an insert, so only it animates.
        add: Transition {
            ParallelAnimation {
                MotionAnimation { property: "opacity"; from: 0; to: 1; curve: Motion.standard }
                MotionAnimation { property: "y"; from: -30; curve: Motion.standard }
            }
        }
        addDisplaced: Transition {
            MotionAnimation { property: "y"; curve: Motion.standard }
        }
        remove: Transition {
            MotionAnimation { property: "opacity"; to: 0; curve: Motion.standard }
        }
    }
}
