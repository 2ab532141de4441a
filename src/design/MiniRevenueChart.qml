import QtQuick
import Pennyloft.Design

// Recent revenue per app as overlapping soft curves, for the tray panel and the desktop widgets.
MiniRevenueChartCanvas {
    secondaryColor: Theme.secondaryLabel
    axisFont: Typography.caption
    Accessible.role: Accessible.Chart
    Accessible.name: accessibilityLabel
}
