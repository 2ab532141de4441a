import QtQuick
import Pennyloft.App
import Pennyloft.Design

// Stands in the detail column for a screen that is not part of this version yet.
EmptyStateView {
    id: placeholder

    // A screen's stored name; empty shows the tree.
    property string item: ""
    readonly property var screen: AppCommands.screens.find(s => s.item === placeholder.item) || AppCommands.screens[0]

    kind: placeholder.item === "liveFeed" ? EmptyStateView.Kind.Feed
        : placeholder.item === "apps" ? EmptyStateView.Kind.Apps : EmptyStateView.Kind.Chart
    title: screen.title
    message: "This screen isn't available yet."
}
