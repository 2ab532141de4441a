pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards

// Every sale newest first, one section per day with the day's total; three filters and two densities. A
// sale opened from an alert is centred and flashed in its app's colour. Its motion ignores the desktop's
// reduced-motion setting, as the feed's list always moves the same way.
Item {
    id: view

    // The application model; typed loosely, since its QML type belongs to the application module.
    required property QtObject appModel
    readonly property bool compact: feed.density === "compact"

    LiveFeedModel {
        id: feed
        objectName: "liveFeedModel"
        appModel: view.appModel
        onScrollRequested: row => list.centre(row)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        ScreenToolbar {
            title: "Live Feed"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0

            FilterMenu {
                objectName: "appFilter"
                title: "App"
                symbol: "square.stack"
                selection: feed.appFilter
                options: feed.appOptions
                currentLabel: feed.currentLabel(options, selection, title)
                onChosen: value => feed.appFilter = value
            }
            FilterMenu {
                objectName: "providerFilter"
                title: "Provider"
                symbol: "creditcard"
                selection: feed.providerFilter
                options: feed.providerOptions
                currentLabel: feed.currentLabel(options, selection, title)
                onChosen: value => feed.providerFilter = value
            }
            FilterMenu {
                objectName: "kindFilter"
                title: "Kind"
                symbol: "tag"
                selection: feed.kindFilter
                options: feed.kindOptions
                currentLabel: feed.currentLabel(options, selection, title)
                onChosen: value => feed.kindFilter = value
            }
            Item { Layout.preferredWidth: 12 }
            Row {
                objectName: "densityControl"
                Accessible.role: Accessible.PageTabList
                Accessible.name: "Density"

                // Left and Right move between the two, as between tabs.
                ToolbarButton {
                    id: relaxedButton
                    objectName: "densityRelaxed"
                    text: "Relaxed"
                    showsTitle: false
                    symbol: "rectangle.grid.1x2"
                    help: "Row density: Relaxed or Compact"
                    selected: !view.compact
                    onClicked: feed.density = "relaxed"
                    Keys.onRightPressed: {
                        compactButton.clicked();
                        compactButton.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
                ToolbarButton {
                    id: compactButton
                    objectName: "densityCompact"
                    text: "Compact"
                    showsTitle: false
                    symbol: "list.bullet"
                    help: "Row density: Relaxed or Compact"
                    selected: view.compact
                    onClicked: feed.density = "compact"
                    Keys.onLeftPressed: {
                        relaxedButton.clicked();
                        relaxedButton.forceActiveFocus(Qt.TabFocusReason);
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "feedList"
            clip: true
            model: feed.rows
            spacing: 0
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            // Keys: Up and Down choose a row, the Menu key (or Shift+F10) opens its menu.
            activeFocusOnTab: true
            keyNavigationEnabled: true
            Keys.onPressed: event => {
                if (currentItem && (event.key === Qt.Key_Menu
                                    || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)))) {
                    rowMenu.saleID = currentItem.saleID;
                    rowMenu.fromKeyboard = true;
                    rowMenu.popup(currentItem, 24, currentItem.height / 2);
                    event.accepted = true;
                }
            }

            // Centres a row with the feed's spring: the view finds the place, then glides there. Rows not
            // yet made have estimated heights, so the place is settled once more when the glide ends.
            property int centredRow: -1
            function centre(row) {
                centredRow = row;
                const from = contentY;
                positionViewAtIndex(row, ListView.Center);
                const to = contentY;
                contentY = from;
                glide.to = to;
                glide.restart();
            }

            MotionAnimation {
                id: glide
                target: list
                property: "contentY"
                curve: Motion.plainStandard
                onStopped: list.positionViewAtIndex(list.centredRow, ListView.Center)
            }

            delegate: Item {
                id: cell
                required property int index
                required property string saleID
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
                required property string relaxedTime
                required property string compactTime
                required property string section
                required property bool sectionStart
                // A day's first row carries the day's header above it.
                readonly property real headerHeight: sectionStart ? dayHeader.implicitHeight : 0

                property real verticalPadding: view.compact ? 0 : 8
                Behavior on verticalPadding { MotionAnimation { curve: Motion.plainSnappy } }

                objectName: "feedRow-" + saleID
                width: ListView.view.width
                height: headerHeight + saleRow.implicitHeight + 2 * verticalPadding + (view.compact ? 8 : 0)

                DayHeader {
                    id: dayHeader
                    objectName: "dayHeader"
                    visible: cell.sectionStart
                    readonly property var header: feed.revision >= 0 && cell.sectionStart ? feed.dayHeader(cell.section) : ({})
                    width: parent.width
                    title: header.title || ""
                    total: header.total || 0
                    currency: header.currency || "USD"
                }

                // The highlight's tint: up with the plain ease, down over 0.8 s.
                readonly property bool flashing: feed.flashID === cell.saleID
                onFlashingChanged: flashing ? rise.restart() : fade.restart()
                Component.onCompleted: tint.opacity = flashing ? 0.22 : 0

                Rectangle {
                    id: tint
                    objectName: "tint"
                    anchors.fill: parent
                    anchors.topMargin: cell.headerHeight
                    radius: 8
                    color: Colors.color(cell.colorHex)
                    opacity: 0
                }
                MotionAnimation {
                    id: rise
                    target: tint
                    property: "opacity"
                    to: 0.22
                    curve: Motion.reducedCurve
                }
                NumberAnimation {
                    id: fade
                    target: tint
                    property: "opacity"
                    to: 0
                    duration: 800
                    easing.type: Easing.OutCubic
                }

                // The chosen row while the list has the keyboard.
                Rectangle {
                    objectName: "focusRing"
                    visible: cell.ListView.isCurrentItem && list.activeFocus
                    anchors.fill: parent
                    anchors.topMargin: cell.headerHeight
                    radius: 8
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.accent
                }

                SaleRow {
                    id: saleRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    y: cell.headerHeight + (cell.height - cell.headerHeight - height) / 2
                    compact: view.compact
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
                    relaxedTime: cell.relaxedTime
                    compactTime: cell.compactTime
                }

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: {
                        rowMenu.saleID = cell.saleID;
                        rowMenu.fromKeyboard = false;
                        rowMenu.popup();
                    }
                }
            }

            add: Transition {
                ParallelAnimation {
                    MotionAnimation { property: "opacity"; from: 0; to: 1; curve: Motion.plainStandard }
                    MotionAnimation { property: "y"; from: -40; curve: Motion.plainStandard }
                }
            }
            addDisplaced: Transition {
                MotionAnimation { property: "y"; curve: Motion.plainStandard }
            }
            remove: Transition {
                MotionAnimation { property: "opacity"; to: 0; curve: Motion.plainStandard }
            }
        }
    }

    // A row menu's entry: its symbol before its title. Neither entry is checkable or opens a submenu.
    component SymbolMenuItem: MenuItem {
        id: entry

        property string symbol: ""

        indicator: null
        arrow: null
        contentItem: Row {
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: entry.symbol
                color: Theme.label
                width: 14
                height: 14
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                textFormat: Text.PlainText
                font: entry.font
                color: Theme.label
            }
        }
    }

    // One menu for every row: the row that was clicked names its sale.
    Menu {
        id: rowMenu
        objectName: "rowMenu"
        property string saleID: ""
        // Opened with the Menu key, it gives the keyboard back to the list when it closes.
        property bool fromKeyboard: false
        onClosed: {
            if (fromKeyboard)
                list.forceActiveFocus(Qt.TabFocusReason);
        }

        SymbolMenuItem {
            objectName: "shareSale"
            text: "Share…"
            symbol: "square.and.arrow.up"
            onTriggered: feed.share(rowMenu.saleID)
        }
        SymbolMenuItem {
            objectName: "copyAmount"
            text: "Copy amount"
            symbol: "doc.on.doc"
            onTriggered: feed.copyAmount(rowMenu.saleID)
        }
    }

    EmptyStateView {
        objectName: "feedEmpty"
        // Not before the first sales arrived: an open feed is not empty until it has read.
        visible: feed.loaded && feed.filteredEmpty
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        kind: EmptyStateView.Kind.Feed
        title: feed.hasSales ? "Nothing matches these filters" : "No sales yet"
        message: feed.hasSales ? "Try clearing a filter." : "Sales appear here live, newest on top."
        actionTitle: feed.hasSales ? "Clear filters" : ""
        actionSymbol: "line.3.horizontal.decrease.circle"
        onActionTriggered: feed.clearFilters()
    }
}
