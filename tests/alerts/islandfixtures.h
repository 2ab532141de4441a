#pragma once

#include "alerts/islandwindow.h"
#include "core/fanout/islanditem.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// A sale of `app` for `minor` cents in dollars, the app's colour derived from its name.
IngestedSale fixtureIslandSale(const QString& app, qint64 minor, SaleKind kind = SaleKind::purchase);
IslandItem fixtureIslandItem(QList<IngestedSale> sales, std::optional<Milestone> milestone = std::nullopt);

// What the controller asked of its window, in order: "place 600,0", "front", "input 14,0 412x88",
// "no input", "out".
class RecordingWindow : public IslandWindow {
public:
    explicit RecordingWindow(QStringList& log)
        : m_log(log) {}

    void place(const QRect& frame) override;
    void orderFront() override;
    void orderOut() override;
    void acceptInput(const QRectF& hitFrame) override;
    void ignoreInput() override;

private:
    QStringList& m_log;
};
