/*
 * Keeps the screen's figures in step with the store, the sales revision, the base currency and the
 * exchange rates. Signals from those sources lead to recompute, mostly by way of a key comparison
 * that skips needless work. recompute starts the loader, whose result arrives in setComputed, is
 * stored in m_computed and goes on to the scene. The getters derive their texts and amounts from
 * that stored result on every call, so before the first result they describe a total of zero.
 */
#include "tree/mytreemodel.h"

#include "core/appmodel.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"
#include "shared/widget/money.h"
#include "tree/treeinputloader.h"
#include "tree/treesceneholder.h"

#include <QVariantMap>

#include <algorithm>

MyTreeModel::MyTreeModel(QObject* parent)
    : QObject(parent) {
    // Chips combine the app list with the computed revenues, so a change to either one makes them
    // stale.
    connect(this, &MyTreeModel::appsChanged, this, &MyTreeModel::chipsChanged);
    connect(this, &MyTreeModel::computedChanged, this, &MyTreeModel::chipsChanged);
}

MyTreeModel::~MyTreeModel() = default;

void MyTreeModel::setModel(AppModel* model) {
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // Once deleted, the old loader emits nothing more. A new one is created together with its
    // model, which is why recompute can use m_loader after checking only m_model.
    delete m_loader;
    m_loader = nullptr;
    m_model = model;
    if (m_model) {
        m_loader = new TreeInputLoader(m_model->store(), this);
        connect(m_loader, &TreeInputLoader::loaded, this, &MyTreeModel::setComputed);
        connect(&m_model->store(), &Store::changed, this, &MyTreeModel::reloadApps);
        connect(m_model, &AppModel::salesRevisionChanged, this, &MyTreeModel::recomputeWhenStale);
        // The refresh key doesn't contain the rates, so a comparison of keys would miss this
        // change; it recomputes directly.
        connect(m_model, &AppModel::fxRatesChanged, this, &MyTreeModel::recompute);
        connect(&m_model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            if (key == u"baseCurrency")
                recomputeWhenStale();
        });
    }
    emit modelChanged();
    reloadApps();
}

void MyTreeModel::setScene(TreeSceneHolder* scene) {
    if (m_scene == scene)
        return;
    m_scene = scene;
    emit sceneChanged();
    // A scene set after the result arrived gets it here, and one set earlier gets it from
    // setComputed, so the order doesn't matter.
    handOver();
}

void MyTreeModel::reloadApps() {
    std::vector<TrackedApp> apps;
    if (m_model) {
        try {
            apps = m_model->store().mainContext().apps();
        } catch (const StoreError&) {
            // The list stays empty; the banner above every screen tells of the store.
        }
    }
    // Apps with equal sort indexes keep the order the store returned.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const TrackedApp& a, const TrackedApp& b) { return a.sortIndex < b.sortIndex; });
    if (apps != m_apps) {
        m_apps = std::move(apps);
        emit appsChanged();
    }
    // This runs even when the apps are equal, since a newly set model can differ in sales revision
    // or currency alone.
    recomputeWhenStale();
}

QStringList MyTreeModel::refreshKey() const {
    if (!m_model)
        return {};
    QStringList key{QString::number(m_model->salesRevision()), preferredBaseCurrency(m_model->defaults())};
    // Apps enter the key in list order, so a reorder changes it, while a new name or icon does
    // not.
    for (const TrackedApp& app : m_apps)
        key.append(uuidText(app.id) + app.colorHex);
    return key;
}

void MyTreeModel::recomputeWhenStale() {
    if (m_model && refreshKey() != m_computedKey)
        recompute();
}

void MyTreeModel::recompute() {
    if (!m_model)
        return;
    // The key is stored before loading starts, so further signals with the same key don't start a
    // second load.
    m_computedKey = refreshKey();
    m_baseCurrency = preferredBaseCurrency(m_model->defaults()).toUpper();
    m_loader->load(m_apps, m_baseCurrency, m_model->fxRates());
}

void MyTreeModel::setComputed(const TreeGrowth::Input& input) {
    m_computed = input;
    emit computedChanged();
    handOver();
}

void MyTreeModel::handOver() {
    if (m_scene && m_computed)
        m_scene->request(*m_computed, m_animate);
}

double MyTreeModel::total() const {
    return m_computed ? m_computed->total() : 0;
}

double MyTreeModel::minorUnits(double major) const {
    const std::optional<Money> money = Money::fromDecimal(major, m_baseCurrency);
    return money ? static_cast<double>(money->minor) : 0;
}

QString MyTreeModel::currency() const {
    return m_baseCurrency;
}

QString MyTreeModel::stageName() const {
    return TreeGrowth::stage(total()).name;
}

double MyTreeModel::totalMinor() const {
    return minorUnits(total());
}

QString MyTreeModel::earnedText() const {
    return QStringLiteral("earned all time across %1 %2")
        .arg(appCount())
        .arg(appCount() == 1 ? QStringLiteral("app") : QStringLiteral("apps"));
}

bool MyTreeModel::hasNextStage() const {
    return TreeGrowth::stage(total()).next.has_value();
}

double MyTreeModel::progress() const {
    const TreeGrowth::Stage stage = TreeGrowth::stage(total());
    if (!stage.next)
        return 1;
    // With a floor of 100, a next stage at 500 and a total of 200, this gives 100 / 400 = 0.25.
    // The divisor is at least 1, so stages that lie close together can't cause a division by zero.
    return std::clamp((total() - stage.floor) / std::max(1.0, *stage.next - stage.floor), 0.0, 1.0);
}

double MyTreeModel::remainingMinor() const {
    const TreeGrowth::Stage stage = TreeGrowth::stage(total());
    return stage.next ? minorUnits(std::max(0.0, *stage.next - total())) : 0;
}

QString MyTreeModel::untilText() const {
    const TreeGrowth::Stage stage = TreeGrowth::stage(total());
    // The next stage's name is found by looking up the stage at its own threshold.
    return stage.next ? QStringLiteral("until ") + TreeGrowth::stage(*stage.next).name : QString();
}

QString MyTreeModel::summary() const {
    const std::size_t limbs = m_computed ? m_computed->limbs.size() : 0;
    return QStringLiteral("Your revenue tree: %1, %2 branches, one per app.").arg(stageName()).arg(limbs);
}

QVariantList MyTreeModel::chips() const {
    QVariantList chips;
    if (!m_computed)
        return chips;
    // Apps and limbs are matched by position. The app list can change before a new result arrives,
    // so the shorter length bounds the loop.
    const std::size_t count = std::min(m_apps.size(), m_computed->limbs.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TrackedApp& app = m_apps[i];
        chips.append(QVariantMap{{QStringLiteral("id"), uuidText(app.id)},
                                 {QStringLiteral("name"), app.name},
                                 {QStringLiteral("colorHex"), app.colorHex},
                                 {QStringLiteral("iconData"), app.iconData.value_or(QByteArray())},
                                 {QStringLiteral("platform"), app.platformRaw},
                                 {QStringLiteral("currency"), m_baseCurrency},
                                 {QStringLiteral("revenueMinor"), minorUnits(m_computed->limbs[i].revenue)}});
    }
    return chips;
}

void MyTreeModel::addApp() {
    if (!m_model)
        return;
    m_model->selectSidebarItem(QStringLiteral("apps"));
    if (!m_model->pendingAddApp())
        m_model->setPendingAddApp(true);
}

void MyTreeModel::openApp(const QString& id) {
    if (m_model)
        m_model->setSidebarAppID(id);
}
