/*
 * Keeps the tray icon, its tooltip and the panel's figures in step with the sale fan-out and two
 * preferences. Change signals meet in scheduleRefresh, which queues a single refresh; that reads
 * every input afresh, so no signal has to carry data. Clicks go straight to the panel.
 */
#include "tray/trayitem.h"

#include "core/appmodel.h"
#include "core/fanout/salefanout.h"
#include "platform/userdefaults.h"
#include "tray/menubarcontentmodel.h"
#include "tray/trayiconpainter.h"
#include "tray/traypanel.h"

#include <QSystemTrayIcon>

TrayItem::TrayItem(QSystemTrayIcon& tray, QQmlEngine& engine, AppModel& model, QObject* parent)
    : QObject(parent)
    , m_tray(tray)
    , m_model(model)
    , m_content(std::make_unique<MenuBarContentModel>(model, model.clock()))
    , m_panel(std::make_unique<TrayPanel>(engine, *m_content)) {
    // Without a live fan-out there are no sales signals to follow, and refresh works from the
    // empty snapshot.
    if (SaleFanOut* fanOut = model.liveFanOut()) {
        connect(fanOut, &SaleFanOut::snapshotChanged, this, &TrayItem::scheduleRefresh);
        connect(fanOut, &SaleFanOut::lastSaleChanged, this, &TrayItem::scheduleRefresh);
        connect(fanOut, &SaleFanOut::flashingSaleChanged, this, &TrayItem::scheduleRefresh);
    }
    connect(&model.defaults(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == QStringLiteral("menuBarMode") || key == QStringLiteral("privacyMode"))
            scheduleRefresh();
    });
    connect(&tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a context menu request or a double click, leave the panel alone.
        if (reason == QSystemTrayIcon::Trigger)
            m_panel->toggle(m_tray.geometry());
    });
    // Called directly, not queued, so the tray has its icon before the constructor returns.
    refresh();
}

// Defined here because unique_ptr needs the complete types. Members are destroyed in reverse
// order, so the panel goes before the content model it refers to.
TrayItem::~TrayItem() = default;

void TrayItem::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &TrayItem::refresh, Qt::QueuedConnection);
}

void TrayItem::refresh() {
    // Cleared first, so that a change signalled during this refresh queues another one.
    m_refreshPending = false;
    const SaleFanOut* fanOut = m_model.liveFanOut();
    const WidgetSnapshot& snapshot = fanOut ? fanOut->snapshot() : WidgetSnapshot::empty();
    // Handed over before the label check, since the panel's figures can change while the label
    // stays equal, as in icon-only mode.
    m_content->setSnapshot(snapshot);
    const UserDefaults& defaults = m_model.defaults();
    static const std::optional<IngestedSale> none;
    MenuBarLabel label = MenuBarLabel::make(
        storedPreference(defaults, QStringLiteral("menuBarMode"), MenuBarMode::todayTotal), snapshot,
        fanOut ? fanOut->lastSale() : none, fanOut ? fanOut->flashingSale() : none,
        defaults.boolean(QStringLiteral("privacyMode")).value_or(false));
    // m_shown lets the first label through whatever it equals; after that an unchanged label costs
    // no repainting.
    if (m_shown && label == m_label)
        return;
    m_shown = true;
    m_label = std::move(label);
    m_tray.setIcon(TrayIconPainter::icon(m_label));
    m_tray.setToolTip(m_label.toolTip());
    emit labelChanged();
}
