#pragma once

#include "core/appmodel.h"
#include "milestones/goaleditormodel.h"
#include "milestones/goalpointsloader.h"
#include "milestones/keyedrowsmodel.h"
#include "milestones/milestonesuggestions.h"
#include "model/revenuegoal.h"
#include "model/trackedapp.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include <qcorotask.h>

class StoreRefresh;
struct GoalDraft;

// The milestones screen: the goals by app with their progress, the summary of those reached, the
// quick-start goals of the empty screen and the next automatic milestone. Goals and apps are read again
// whenever the store changes; the sales' points when the screen is shown and when the sales revision or
// the base currency changes.
class MilestonesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    // Any goal stored, whether or not its app still exists.
    Q_PROPERTY(bool hasGoals READ hasGoals NOTIFY changed)
    Q_PROPERTY(bool hasApps READ hasApps NOTIFY changed)
    // {reached, count, ringText, ringFraction, title, line}
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)
    // Rows {key, appKey, name, colorHex, iconData, platform, addToolTip, cards}; cards is a row model of
    // goal cards.
    Q_PROPERTY(KeyedRowsModel* sections READ sections CONSTANT)
    // [{label, symbol}] of the empty screen.
    Q_PROPERTY(QVariantList quickStart READ quickStart NOTIFY changed)
    // A quick-start goal was taken: its chips wait for the list.
    Q_PROPERTY(bool quickStartTaken READ quickStartTaken NOTIFY changed)
    // A goal card's fields, or empty past the top of the ladder.
    Q_PROPERTY(QVariantMap nextMilestone READ nextMilestone NOTIFY changed)
    Q_PROPERTY(bool hasNextMilestone READ hasNextMilestone NOTIFY changed)
    Q_PROPERTY(GoalEditorModel* editor READ editor NOTIFY editorChanged)
public:
    explicit MilestonesModel(QObject* parent = nullptr);
    ~MilestonesModel() override;

    AppModel* appModel() const { return m_appModel; }
    void setAppModel(AppModel* model);

    bool hasGoals() const { return !m_goals.empty(); }
    bool hasApps() const { return !m_apps.empty(); }
    QVariantMap summary() const { return m_summary; }
    KeyedRowsModel* sections() const { return m_sections; }
    QVariantList quickStart() const;
    bool quickStartTaken() const { return m_quickStartTaken; }
    QVariantMap nextMilestone() const { return m_nextMilestone; }
    bool hasNextMilestone() const { return !m_nextMilestone.isEmpty(); }
    GoalEditorModel* editor() const { return m_editor; }

    // An empty key: all apps.
    Q_INVOKABLE void newGoal(const QString& appKey);
    Q_INVOKABLE void editGoal(const QString& goalKey);
    Q_INVOKABLE void deleteGoal(const QString& goalKey);
    // Takes the first click only, until the chips are gone.
    Q_INVOKABLE void addQuickGoal(int index);
    // "Add App": the apps screen opens the wizard.
    Q_INVOKABLE void addApp();

    // The points in use, for the editor and for tests.
    const GoalPoints& points() const { return m_points; }

signals:
    void appModelChanged();
    void changed();
    void editorChanged();
    // A points load finished and was applied.
    void pointsLoaded();

private:
    void requery();
    void rebuild();
    void reloadPoints();
    QCoro::Task<> loadPoints();
    void openEditor(const GoalDraft& draft);
    void closeEditor();
    bool masked() const;
    QString baseCurrency() const;
    QString loadPair() const;

    QPointer<AppModel> m_appModel;
    StoreRefresh* m_refresh = nullptr;
    std::unique_ptr<GoalPointsLoader> m_loader;
    quint64 m_loadGeneration = 0;
    QString m_loadedPair; // the sales revision and base currency of the newest load
    GoalPoints m_points;
    std::vector<TrackedApp> m_apps;
    std::vector<RevenueGoal> m_goals;
    std::vector<QuickStartChip> m_chips;
    bool m_quickStartTaken = false;
    QVariantMap m_summary;
    KeyedRowsModel* m_sections = nullptr;
    QHash<QString, KeyedRowsModel*> m_cards; // by section key; kept so that cards animate within a section
    QVariantMap m_nextMilestone;
    GoalEditorModel* m_editor = nullptr;
};
