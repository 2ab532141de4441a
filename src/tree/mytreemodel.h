#pragma once

#include "core/appmodel.h"
#include "model/trackedapp.h"
#include "tree/growth/treegrowth.h"
#include "tree/treesceneholder.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>
#include <vector>

class TreeInputLoader;

// What the My Tree screen shows over the tree: the stage, the all-time total and the way to the next
// stage, one chip per app, and the accessibility summary. It computes the tree's input whenever the
// refresh key changes (a sale, the base currency, an app added, removed, reordered or recoloured) and
// hands it to the scene.
class MyTreeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(TreeSceneHolder* scene READ scene WRITE setScene NOTIFY sceneChanged)
    // Off under reduced motion: the tree then changes without growing in.
    Q_PROPERTY(bool animate MEMBER m_animate NOTIFY animateChanged)
    Q_PROPERTY(QStringList refreshKey READ refreshKey NOTIFY appsChanged)
    Q_PROPERTY(int appCount READ appCount NOTIFY appsChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY computedChanged)
    Q_PROPERTY(QString stageName READ stageName NOTIFY computedChanged)
    Q_PROPERTY(double totalMinor READ totalMinor NOTIFY computedChanged)
    Q_PROPERTY(QString earnedText READ earnedText NOTIFY computedChanged)
    Q_PROPERTY(bool hasNextStage READ hasNextStage NOTIFY computedChanged)
    Q_PROPERTY(double progress READ progress NOTIFY computedChanged)
    Q_PROPERTY(double remainingMinor READ remainingMinor NOTIFY computedChanged)
    Q_PROPERTY(QString untilText READ untilText NOTIFY computedChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY computedChanged)
    // One map per app with a computed limb: id, name, colorHex, iconData, platform, currency, revenueMinor.
    // They follow every change of the apps, also one that needs no new input (a name, an icon).
    Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged)

public:
    explicit MyTreeModel(QObject* parent = nullptr);
    ~MyTreeModel() override;

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    TreeSceneHolder* scene() const { return m_scene; }
    void setScene(TreeSceneHolder* scene);

    QStringList refreshKey() const;
    int appCount() const { return static_cast<int>(m_apps.size()); }
    QString currency() const;
    QString stageName() const;
    double totalMinor() const;
    QString earnedText() const;
    bool hasNextStage() const;
    double progress() const;
    double remainingMinor() const;
    QString untilText() const;
    QString summary() const;
    QVariantList chips() const;
    const std::optional<TreeGrowth::Input>& computed() const { return m_computed; }

    Q_INVOKABLE void addApp();
    Q_INVOKABLE void openApp(const QString& id);

signals:
    void modelChanged();
    void sceneChanged();
    void animateChanged();
    void appsChanged();
    void computedChanged();
    void chipsChanged();

private:
    void reloadApps();
    void recomputeWhenStale();
    void recompute();
    void setComputed(const TreeGrowth::Input& input);
    void handOver();
    double total() const;
    double minorUnits(double major) const;

    QPointer<AppModel> m_model;
    QPointer<TreeSceneHolder> m_scene;
    TreeInputLoader* m_loader = nullptr;
    bool m_animate = true;
    std::vector<TrackedApp> m_apps;
    QString m_baseCurrency = QStringLiteral("USD");
    QStringList m_computedKey;
    std::optional<TreeGrowth::Input> m_computed;
};
