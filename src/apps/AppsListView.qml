import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Dashboards
import Pennyloft.Wizard
import Pennyloft.Apps

// Every tracked app as a card in a grid or a row in a list, on a stack of its own that opens an app's
// screen. From here the user adds apps and providers through the wizard and reorders the list.
Item {
    id: view

    // The application model; typed loosely, since its QML type belongs to the application module.
    required property QtObject appModel
    readonly property AppsListModel apps: appsModel
    readonly property StackView stack: navigationStack
    // The wizard's sheets, one at a time; an add request that meets the add-provider sheet waits for it.
    property AddAppFlowView addAppSheet: null
    property AddAppFlowView addProviderSheet: null
    property bool addAppWaiting: false

    AppsListModel {
        id: appsModel
        objectName: "appsListModel"
        model: view.appModel
    }

    Connections {
        target: view.appModel
        function onPendingAddAppChanged() {
            view.takeAddRequest();
        }
    }
    // The request may already be waiting when the screen is first shown.
    Component.onCompleted: Qt.callLater(view.takeAddRequest)

    function takeAddRequest() {
        if (!view.appModel.pendingAddApp)
            return;
        view.appModel.pendingAddApp = false;
        view.openAddApp();
    }

    function openAddApp() {
        if (view.addAppSheet)
            return;
        if (view.addProviderSheet) {
            view.addAppWaiting = true;
            return;
        }
        const sheet = addAppComponent.createObject(view, {appModel: view.appModel});
        sheet.closed.connect(() => {
            // A sheet closed by the window's end outlives the screen.
            if (!view)
                return;
            view.addAppSheet = null;
            sheet.destroy();
        });
        view.addAppSheet = sheet;
        sheet.open();
    }

    function addProvider(appID: string) {
        if (view.addAppSheet || view.addProviderSheet)
            return;
        const sheet = addAppComponent.createObject(view, {appModel: view.appModel, appID: appID,
                                                          objectName: "addProviderSheet"});
        sheet.closed.connect(() => {
            if (!view)
                return;
            view.addProviderSheet = null;
            sheet.destroy();
            if (view.addAppWaiting) {
                view.addAppWaiting = false;
                view.openAddApp();
            }
        });
        view.addProviderSheet = sheet;
        sheet.open();
    }

    // A click adds the app on top of the stack; "Open" leaves it alone above the root.
    function push(appID: string) {
        navigationStack.push(destination, {appID: appID, appModel: view.appModel, apps: appsModel});
    }

    function open(appID: string) {
        navigationStack.pop(null, StackView.Immediate);
        view.push(appID);
    }

    Component {
        id: addAppComponent
        AddAppFlowView {
            objectName: "addAppSheet"
            appModel: view.appModel
        }
    }

    Component {
        id: destination
        AppDestination {}
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0

            ToolbarButton {
                objectName: "backButton"
                visible: navigationStack.depth > 1
                text: "Back"
                symbol: "chevron.left"
                help: "Back to Apps"
                onClicked: navigationStack.pop()
            }

            Text {
                text: "Apps"
                textFormat: Text.PlainText
                font: Typography.title
                color: Theme.label
                Layout.fillWidth: true
            }

            Row {
                objectName: "layoutPicker"
                visible: navigationStack.depth === 1
                Accessible.role: Accessible.PageTabList
                Accessible.name: "Layout"

                ToolbarButton {
                    objectName: "gridButton"
                    text: "Grid"
                    symbol: "square.grid.2x2"
                    showsTitle: false
                    help: "Grid or list"
                    selected: appsModel.layout === "grid"
                    tint: selected ? Theme.accentSymbol : Theme.label
                    onClicked: appsModel.layout = "grid"
                }
                ToolbarButton {
                    objectName: "listButton"
                    text: "List"
                    symbol: "list.bullet"
                    showsTitle: false
                    help: "Grid or list"
                    selected: appsModel.layout === "list"
                    tint: selected ? Theme.accentSymbol : Theme.label
                    onClicked: appsModel.layout = "list"
                }
            }

            Item {
                visible: navigationStack.depth === 1
                Layout.preferredWidth: 8
            }

            ToolbarButton {
                objectName: "addAppButton"
                visible: navigationStack.depth === 1
                text: "Add app"
                symbol: "plus"
                onClicked: view.openAddApp()
            }

            TrailingToolbarInset {
                Layout.preferredWidth: 1
            }
        }

        StackView {
            id: navigationStack
            objectName: "appsStack"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            initialItem: root
        }
    }

    Component {
        id: root

        Item {
            EmptyStateView {
                objectName: "appsEmpty"
                visible: appsModel.count === 0
                anchors.fill: parent
                kind: EmptyStateView.Kind.Apps
                title: "No apps yet"
                message: "Add your first app to start listening for sales."
                actionTitle: "Add app"
                actionSymbol: "plus"
                onActionTriggered: view.openAddApp()
            }

            Loader {
                anchors.fill: parent
                active: appsModel.count > 0
                sourceComponent: appsModel.layout === "list" ? listLayout : gridLayout
            }
        }
    }

    Component {
        id: gridLayout

        Item {
            id: gridArea

            readonly property real available: Math.max(0, width - 48)
            readonly property int columns: AppsGrid.columnCount(available)
            readonly property real columnWidth: AppsGrid.columnWidth(available)
            readonly property real used: columns * columnWidth + (columns - 1) * 16

            // Sizes every cell like a card with figures.
            AppGridCard {
                id: measure
                visible: false
                width: gridArea.columnWidth
                summary: ({currency: "USD", total: 0, last30: 0, change: null, sparkline: [], comparison: [],
                           slots: 0})
            }

            GridView {
                id: grid
                objectName: "appsGrid"
                x: 24 + (gridArea.available - gridArea.used) / 2
                width: gridArea.columns * cellWidth
                height: gridArea.height
                topMargin: 24
                bottomMargin: 24
                cellWidth: gridArea.columnWidth + 16
                cellHeight: measure.implicitHeight + 16
                model: appsModel
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                // At the screen's edge rather than the centred grid's.
                ScrollBar.vertical: ScrollBar {
                    parent: gridArea
                    x: gridArea.width - width
                    height: gridArea.height
                    policy: ScrollBar.AsNeeded
                }

                delegate: Item {
                    id: cell
                    required property string appID
                    required property string name
                    required property string colorHex
                    required property string platform
                    required property var iconData
                    required property var providers
                    required property bool needsAttention
                    required property var summary

                    width: gridArea.columnWidth
                    height: measure.implicitHeight
                    activeFocusOnTab: true
                    Keys.onReturnPressed: view.push(cell.appID)
                    Keys.onMenuPressed: menu.popup(cell, cell.width / 2, cell.height / 2)

                    AppGridCard {
                        objectName: "appCard"
                        anchors.fill: parent
                        name: cell.name
                        colorHex: cell.colorHex
                        platform: cell.platform
                        iconData: cell.iconData
                        providers: cell.providers
                        needsAttention: cell.needsAttention
                        summary: cell.summary
                    }

                    // Over the card, which as a control would take the presses itself.
                    Item {
                        anchors.fill: parent

                        TapHandler {
                            onTapped: view.push(cell.appID)
                        }
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: eventPoint => menu.popup(cell, eventPoint.position.x, eventPoint.position.y)
                        }
                    }

                    RoundButton {
                        id: addButton
                        objectName: "addProviderButton"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 12
                        width: 28
                        height: 28
                        padding: 0
                        hoverEnabled: true
                        focusPolicy: Qt.TabFocus
                        Accessible.name: "Add payment provider"
                        onClicked: view.addProvider(cell.appID)
                        contentItem: Item {
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: "plus"
                                color: Theme.label
                                width: 14
                                height: 14
                            }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: addButton.hovered || addButton.down ? Theme.quaternaryFill : Theme.cardFill
                            border.color: Theme.separator
                        }

                        PlainToolTip {
                            visible: addButton.hovered
                            text: "Add a payment provider to " + cell.name
                        }
                    }

                    AppContextMenu {
                        id: menu
                        onOpenRequested: view.open(cell.appID)
                        onAddProviderRequested: view.addProvider(cell.appID)
                    }
                }
            }
        }
    }

    Component {
        id: listLayout

        ListView {
            id: list
            objectName: "appsList"
            // The row a dragged row is over; -1 outside the list.
            property int dropTarget: -1

            // -1 or 1 while a dragged row's pointer rests near the top or bottom edge, which scrolls the list.
            property int edgeDirection: 0
            readonly property real lowestY: originY - topMargin
            readonly property real highestY: Math.max(lowestY, originY + contentHeight + bottomMargin - height)

            // Scrolls by `delta` pixels, never past either end.
            function scrollBy(delta) {
                contentY = Math.max(lowestY, Math.min(highestY, contentY + delta));
            }

            model: appsModel
            topMargin: 12
            bottomMargin: 12
            leftMargin: 16
            rightMargin: 16
            // A pointer drag on a row moves the row, so the list scrolls by wheel, touchpad and scroll bar.
            interactive: false
            // Every row stays made while a dragged row scrolls the list past the visible ones.
            cacheBuffer: 100000
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            // A touchpad's pixel deltas move the list as far as the fingers; a wheel's notches by 48 pixels
            // each. A sideways-only turn leaves the list where it is.
            WheelHandler {
                onWheel: event => {
                    const delta = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 48;
                    if (delta === 0) {
                        event.accepted = false;
                        return;
                    }
                    list.scrollBy(-delta);
                }
            }
            Timer {
                interval: 16
                repeat: true
                running: list.edgeDirection !== 0
                onTriggered: list.scrollBy(list.edgeDirection * 8)
            }

            delegate: Item {
                id: slot
                required property int index
                required property string appID
                required property string name
                required property string colorHex
                required property string platform
                required property var iconData
                required property var providers
                required property bool needsAttention
                required property var summary

                width: list.width - list.leftMargin - list.rightMargin
                height: row.implicitHeight
                z: drag.active ? 1 : 0
                activeFocusOnTab: true
                Keys.onReturnPressed: view.push(slot.appID)
                Keys.onMenuPressed: menu.popup(slot, slot.width / 2, slot.height / 2)

                DropArea {
                    anchors.fill: parent
                    keys: ["pennyloft-app-row"]
                    onEntered: list.dropTarget = slot.index
                    onExited: if (list.dropTarget === slot.index) list.dropTarget = -1
                }

                Rectangle {
                    id: content
                    objectName: "appRow"
                    width: slot.width
                    height: slot.height
                    radius: 10
                    color: drag.active ? Theme.cardFill : "transparent"
                    border.color: drag.active ? Theme.separator : "transparent"
                    Drag.active: drag.active
                    Drag.keys: ["pennyloft-app-row"]
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    AppListRow {
                        id: row
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        name: slot.name
                        colorHex: slot.colorHex
                        platform: slot.platform
                        iconData: slot.iconData
                        providers: slot.providers
                        needsAttention: slot.needsAttention
                        summary: slot.summary
                    }

                    // The row follows the pointer, also while the list scrolls under it at an edge, so a
                    // row can be moved past the visible ones. Meanwhile it is the list's own child: the
                    // list stops drawing a row whose place has scrolled out of view.
                    DragHandler {
                        id: drag

                        // Where in the row it was taken.
                        property real grabY: 0

                        function follow() {
                            const inList = list.mapFromItem(null, 0, centroid.scenePosition.y).y;
                            content.y = inList - grabY;
                            list.edgeDirection = inList < 40 ? -1 : inList > list.height - 40 ? 1 : 0;
                        }

                        target: null
                        xAxis.enabled: false
                        onCentroidChanged: if (active) follow()
                        onActiveChanged: {
                            if (active) {
                                grabY = centroid.pressPosition.y;
                                content.x = slot.mapToItem(list, 0, 0).x;
                                content.parent = list;
                                follow();
                                return;
                            }
                            list.edgeDirection = 0;
                            const target = list.dropTarget;
                            list.dropTarget = -1;
                            content.parent = slot;
                            content.x = 0;
                            content.y = 0;
                            if (target >= 0 && target !== slot.index)
                                appsModel.moveApps([slot.index], target > slot.index ? target + 1 : target);
                        }
                    }
                    Connections {
                        target: list
                        enabled: drag.active
                        function onContentYChanged() {
                            drag.follow();
                        }
                    }
                    TapHandler {
                        onTapped: view.push(slot.appID)
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => menu.popup(slot, eventPoint.position.x, eventPoint.position.y)
                    }
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.separator
                    visible: slot.index < appsModel.count - 1 && !drag.active
                }

                AppContextMenu {
                    id: menu
                    onOpenRequested: view.open(slot.appID)
                    onAddProviderRequested: view.addProvider(slot.appID)
                }
            }
        }
    }
}
