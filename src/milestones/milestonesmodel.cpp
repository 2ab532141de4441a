/*
 * Keeps the state behind the milestones screen and derives what is shown from it in one place.
 * Goals and apps come from the store through requery(), sales points from an asynchronous load,
 * and rates, clock and settings from the app model; these paths end in rebuild(), which recomputes
 * the summary, sections, chips and next milestone and then emits one signal. Edits made here go to
 * the store and come back as a fresh read. At most one editor is open, and it is handed new
 * points, rates and masking while it stays open.
 */
#include "milestones/milestonesmodel.h"

#include "core/appmodel.h"
#include "dashboards/storerefresh.h"
#include "design/contrast.h"
#include "design/palette.h"
#include "design/theme.h"
#include "milestones/goalcardtext.h"
#include "milestones/goaldraft.h"
#include "milestones/goaleditormodel.h"
#include "milestones/goalstatus.h"
#include "milestones/keyedrowsmodel.h"
#include "milestones/milestonelist.h"
#include "model/calendar.h"
#include "model/clock.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include <QCoroFuture>

namespace {

// Not a UUID, so it cannot clash with the key of an app's section.
const QString allAppsKey = QStringLiteral("all");

// The position of a name fixes its role number, and the model looks values up by these names, so a
// field added to cardRow() reaches the view only if it is listed here too.
const QStringList cardRoles = {"key",        "title",    "symbol",   "periodLabel", "current",
                               "target",     "currency", "fraction", "reached",     "percent",
                               "statusText", "paceText", "paceMet",  "color",       "tint"};

QString periodSymbol(GoalPeriod period) {
    switch (period) {
    case GoalPeriod::day:
        return QStringLiteral("sun.max");
    case GoalPeriod::week:
        return QStringLiteral("calendar.day.timeline.left");
    case GoalPeriod::month:
        return QStringLiteral("calendar");
    case GoalPeriod::quarter:
        return QStringLiteral("chart.pie");
    case GoalPeriod::year:
        return QStringLiteral("calendar.circle");
    case GoalPeriod::allTime:
        return QStringLiteral("infinity");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// One goal card's fields.
QVariantMap cardRow(const QString& key, const QString& title, const QString& symbol,
                    const QString& periodLabel, const GoalMath::Status& status, const QString& currency,
                    const QColor& color, bool masked) {
    const GoalCardText::StatusLine line = GoalCardText::statusLine(status, currency, masked);
    // Also decides the tint below: gold for a reached goal, the app's colour otherwise.
    const bool reached = GoalCardText::isReached(status);
    return {{"key", key},
            {"title", title},
            {"symbol", symbol},
            {"periodLabel", periodLabel},
            {"current", status.current},
            {"target", status.target},
            {"currency", currency.toUpper()},
            {"fraction", status.fraction},
            {"reached", reached},
            {"percent", GoalCardText::percentage(status.fraction)},
            {"statusText", line.text},
            {"paceText", line.pace},
            {"paceMet", line.onPace},
            {"color", color},
            {"tint", reached ? Palette::gold() : color}};
}

} // namespace

MilestonesModel::MilestonesModel(QObject* parent)
    : QObject(parent)
    , m_refresh(new StoreRefresh([this] { requery(); }, this))
    , m_sections(new KeyedRowsModel(
          {"key", "appKey", "name", "colorHex", "iconData", "platform", "addToolTip", "cards"}, this)) {
    // App colours follow the window's appearance.
    connect(Theme::instance(), &Theme::changed, this, [this] { rebuild(); });
    // Gives the properties valid values before an app model is set: no goals, 0/0 on the ring and
    // no sections.
    rebuild();
}

MilestonesModel::~MilestonesModel() = default;

void MilestonesModel::setAppModel(AppModel* model) {
    if (model == m_appModel)
        return;
    if (m_appModel) {
        disconnect(m_appModel, nullptr, this, nullptr);
        disconnect(&m_appModel->defaults(), nullptr, this, nullptr);
    }
    // The editor was built on the outgoing app model, so it closes before the pointer changes.
    closeEditor();
    m_appModel = model;
    m_loader = model ? std::make_unique<GoalPointsLoader>(model->store()) : nullptr;
    m_refresh->watch(model ? &model->store() : nullptr);
    if (model) {
        connect(model, &AppModel::salesRevisionChanged, this, &MilestonesModel::reloadPoints);
        // New rates change the converted totals but not the points, so nothing is loaded again.
        connect(model, &AppModel::fxRatesChanged, this, [this] {
            if (m_editor)
                m_editor->setData(m_points, m_appModel->fxRates().rates);
            rebuild();
        });
        connect(&model->defaults(), &UserDefaults::changed, this, [this](const QString& key) {
            // The base currency is part of the load pair, so the points are loaded again and the
            // rebuild follows once they arrive.
            if (key == QLatin1String("baseCurrency"))
                reloadPoints();
            else if (key == QLatin1String("privacyMode")) {
                if (m_editor)
                    m_editor->setMasked(masked());
                rebuild();
            }
        });
    }
    emit appModelChanged();
    requery();
    // Being shown counts as a load, not as a change.
    loadPoints();
}

// Chips keep the order of m_chips, so a position in this list is the index addQuickGoal() expects.
QVariantList MilestonesModel::quickStart() const {
    QVariantList chips;
    for (const QuickStartChip& chip : m_chips)
        chips.append(QVariantMap{{"label", chip.label}, {"symbol", periodSymbol(chip.period)}});
    return chips;
}

bool MilestonesModel::masked() const {
    return m_appModel && m_appModel->defaults().boolean(QStringLiteral("privacyMode")).value_or(false);
}

QString MilestonesModel::baseCurrency() const {
    return m_appModel ? preferredBaseCurrency(m_appModel->defaults()) : QStringLiteral("USD");
}

// Identifies what a load was made for: revision 7 with EUR gives 7, a line break and EUR. Without
// an app model it is revision 0 with USD.
QString MilestonesModel::loadPair() const {
    return QString::number(m_appModel ? m_appModel->salesRevision() : 0) + QLatin1Char('\n') + baseCurrency();
}

void MilestonesModel::requery() {
    // Cleared before reading, so that a failed read leaves no goals of an earlier one behind.
    m_goals.clear();
    m_apps.clear();
    if (m_appModel) {
        try {
            StoreContext& context = m_appModel->store().mainContext();
            m_goals = context.goals();
            m_apps = context.apps();
        } catch (const std::exception&) {
            // A failed read shows an empty screen; the next change reads again.
        }
    }
    rebuild();
}

// Does nothing when the newest load, finished or still running, was started for the same revision
// and currency.
void MilestonesModel::reloadPoints() {
    if (loadPair() != m_loadedPair)
        loadPoints();
}

// Loads the sales points without blocking and applies them if no newer load has started meanwhile.
// Callers don't wait for it: the screen keeps the points it has until the rebuild at the end.
QCoro::Task<> MilestonesModel::loadPoints() {
    if (!m_loader)
        co_return;
    const quint64 generation = ++m_loadGeneration;
    // Noted before the wait, so that reloadPoints() does not start a second load for the same pair
    // while this one runs.
    m_loadedPair = loadPair();
    QPointer<MilestonesModel> self(this);
    GoalPoints points = co_await m_loader->load();
    // The model may have been destroyed during the wait, so self is tested before a member is
    // touched. With loads 4 and 5 under way, the result of 4 is dropped even if it arrives last.
    if (!self || generation != m_loadGeneration)
        co_return;
    // After the swap, points holds the former set, which goes back to the loader.
    std::swap(m_points, points);
    m_loader->release(std::move(points));
    if (m_editor)
        m_editor->setData(m_points, m_appModel->fxRates().rates);
    rebuild();
    emit pointsLoaded();
}

void MilestonesModel::rebuild() {
    // Static, because the references below need something to bind to when there are no points or
    // no app model.
    static const std::vector<GoalEvaluator::Point> noPoints;
    static const RateTable noRates;
    const std::vector<GoalEvaluator::Point>& points = m_points ? *m_points : noPoints;
    const RateTable& rates = m_appModel ? m_appModel->fxRates().rates : noRates;
    // One moment for the whole screen.
    const QDateTime now = m_appModel ? m_appModel->clock().now() : QDateTime::currentDateTimeUtc();
    const Calendar calendar = Calendar::current();
    const bool mask = masked();
    const Theme* theme = Theme::instance();
    const Appearance appearance{theme->dark(), theme->highContrast()};

    // Local to this call, since it points into m_apps, which requery() replaces.
    const MilestoneList list = MilestoneList::make(m_goals, m_apps);
    const std::vector<GoalMath::Status> statuses = goalStatuses(list.visible, points, rates, now, calendar);
    const MilestoneSummary summary = MilestoneSummary::make(list, statuses, mask);
    // Two of three goals reached give 2/3 and a fraction of about 0.67; without goals the fraction
    // is 0 instead of a division by zero.
    m_summary = {{"reached", summary.reached},
                 {"count", summary.count},
                 {"ringText", QStringLiteral("%1/%2").arg(summary.reached).arg(summary.count)},
                 {"ringFraction", summary.count > 0 ? double(summary.reached) / summary.count : 0.0},
                 {"title", summary.title},
                 {"line", summary.line}};

    QList<QVariantMap> sectionRows;
    QHash<QString, KeyedRowsModel*> cards;
    for (const MilestoneList::Section& section : list.sections) {
        const TrackedApp* app = section.app;
        const QString key = app ? uuidText(app->id) : allAppsKey;
        // Taking the model out of m_cards marks it as still in use: what remains there after the
        // loop belongs to sections that are gone. Reusing it also keeps the section's row equal
        // when only its cards changed, so the section itself is not reported as changed.
        KeyedRowsModel* model = m_cards.take(key);
        if (!model)
            model = new KeyedRowsModel(cardRoles, this);
        cards.insert(key, model);
        const QColor color = app ? readableTextColor(app->colorHex, appearance) : theme->accent();
        QList<QVariantMap> rows;
        for (const size_t index : section.goals) {
            const RevenueGoal& goal = list.visible[index];
            rows.append(cardRow(uuidText(goal.id), {}, periodSymbol(goal.period()),
                                periodCurrentTitle(goal.period()), statuses[index], goal.currency, color,
                                mask));
        }
        model->setRows(rows);
        sectionRows.append({{"key", key},
                            {"appKey", app ? key : QString()},
                            {"name", app ? app->name : QStringLiteral("All apps")},
                            {"colorHex", app ? app->colorHex : QString()},
                            {"iconData", app ? app->iconData.value_or(QByteArray()) : QByteArray()},
                            {"platform", app ? app->platformRaw : QString()},
                            {"addToolTip", app ? QStringLiteral("New milestone for ") + app->name
                                               : QStringLiteral("New milestone for all apps")},
                            {"cards", QVariant::fromValue<QObject*>(model)}});
    }
    // The rows go before the card models they refer to. Those are then deleted from the event
    // loop, not in the middle of this update.
    m_sections->setRows(sectionRows);
    // Sections gone from the list no longer show their cards.
    for (KeyedRowsModel* gone : std::as_const(m_cards))
        gone->deleteLater();
    m_cards = cards;

    // Holds references to locals of this call, so it must not be kept beyond it.
    const SuggestionInputs inputs{points, m_apps, baseCurrency(), baseCurrency(), rates, now, calendar};
    // Tests the stored goals, not the visible ones: a goal whose app is gone still suppresses the
    // chips.
    if (m_goals.empty()) {
        m_chips = m_apps.empty() ? std::vector<QuickStartChip>() : quickStartChips(inputs, mask);
    } else {
        m_chips.clear();
        // The block that took a click is gone with the empty screen.
        m_quickStartTaken = false;
    }
    // Stays empty without goals or past the last threshold, and hasNextMilestone turns false with
    // it.
    m_nextMilestone.clear();
    if (!m_goals.empty()) {
        // The leading :: selects the free function, which the member of the same name would
        // otherwise hide.
        if (const std::optional<NextMilestone> next = ::nextMilestone(inputs, mask)) {
            m_nextMilestone = cardRow(QStringLiteral("next"), next->title, QStringLiteral("flag.checkered"),
                                      periodTitle(GoalPeriod::allTime), next->status, next->step.currency,
                                      theme->accent(), mask);
        }
    }
    // Comes last, so that whoever reads the properties on this signal finds them all from the same
    // pass.
    emit changed();
}

void MilestonesModel::newGoal(const QString& appKey) {
    // A key that is not a UUID parses to the null id, and the draft is then made for all apps.
    const QUuid id = QUuid::fromString(appKey);
    openEditor(GoalDraft::newDraft(id.isNull() ? std::nullopt : std::optional(id)));
}

// A key that matches no loaded goal, such as one just deleted, opens nothing.
void MilestonesModel::editGoal(const QString& goalKey) {
    const QUuid id = QUuid::fromString(goalKey);
    for (const RevenueGoal& goal : m_goals) {
        if (goal.id == id) {
            openEditor(GoalDraft::forGoal(goal));
            return;
        }
    }
}

// Leaves m_goals alone: the card goes when the store's change triggers the next read.
void MilestonesModel::deleteGoal(const QString& goalKey) {
    if (!m_appModel)
        return;
    try {
        m_appModel->store().mainContext().removeGoal(QUuid::fromString(goalKey));
    } catch (const std::exception&) {
        // The card stays until the store says otherwise.
    }
}

void MilestonesModel::addQuickGoal(int index) {
    if (!m_appModel || m_quickStartTaken || index < 0 || size_t(index) >= m_chips.size())
        return;
    // Refers into m_chips, which a rebuild replaces, so its values are copied into the goal before
    // the insertion can set one off.
    const QuickStartChip& chip = m_chips[size_t(index)];
    RevenueGoal goal;
    goal.id = QUuid::createUuid();
    goal.appID = chip.appID;
    goal.setPeriod(chip.period);
    goal.setTarget(chip.target);
    goal.createdAt = m_appModel->clock().now();
    goal.celebrate = true;
    try {
        m_appModel->store().mainContext().insert(goal);
        // Set only once the insertion has succeeded; from here on further clicks are turned away
        // until a rebuild finds a goal.
        m_quickStartTaken = true;
        emit changed();
    } catch (const std::exception&) {
        // Nothing stored: the chips stay and take the next click.
    }
}

void MilestonesModel::addApp() {
    if (!m_appModel)
        return;
    m_appModel->selectSidebarItem(SidebarItem::apps);
    if (!m_appModel->pendingAddApp())
        m_appModel->setPendingAddApp(true);
}

void MilestonesModel::openEditor(const GoalDraft& draft) {
    if (!m_appModel)
        return;
    // Replacing an open editor emits editorChanged twice, first with none and then with the new
    // one.
    closeEditor();
    GoalEditorModel::Inputs inputs{m_apps,         m_points,       m_appModel->fxRates().rates,
                                   baseCurrency(), baseCurrency(), masked()};
    m_editor = new GoalEditorModel(*m_appModel, draft, std::move(inputs), this);
    connect(m_editor, &GoalEditorModel::finished, this, &MilestonesModel::closeEditor);
    emit editorChanged();
}

void MilestonesModel::closeEditor() {
    if (!m_editor)
        return;
    // This also runs from the editor's own finished signal, so the object must survive until that
    // signal has returned.
    m_editor->deleteLater();
    m_editor = nullptr;
    emit editorChanged();
}
