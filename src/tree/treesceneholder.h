#pragma once

#include "tree/growth/treefocus.h"
#include "tree/growth/treetweens.h"
#include "tree/packedtree.h"

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QVector3D>
#include <QtQml/qqml.h>

#include <atomic>
#include <functional>
#include <optional>

#include <qcorotask.h>

class GradientTexture;
class LandscapeModel;
struct LandscapePalette;
class QQuick3DTextureData;
class TreePartsModel;

// The My Tree scene: the landscape of the current appearance and the installed tree. Each accepted input
// is prepared and packed on a worker, then installed on the main thread unless a newer request came
// meanwhile; an install frames the focus box and starts the growth tweens, which the view steps per frame.
class TreeSceneHolder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TreePartsModel* parts READ parts CONSTANT)
    Q_PROPERTY(LandscapeModel* landscape READ landscape CONSTANT)
    Q_PROPERTY(QQuick3DTextureData* environment READ environment NOTIFY environmentChanged)
    Q_PROPERTY(bool dark READ dark WRITE requestDark NOTIFY darkChanged)
    // The whole tree's scale: it swells in on a first show.
    Q_PROPERTY(float treeScale READ treeScale NOTIFY treeScaleChanged)
    Q_PROPERTY(QVector3D focusCenter READ focusCenter NOTIFY focusChanged)
    Q_PROPERTY(QVector3D focusSize READ focusSize NOTIFY focusChanged)
    Q_PROPERTY(float shadowReach READ shadowReach NOTIFY shadowReachChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    // The flat sky behind the scene, top to horizon, in the current appearance.
    Q_PROPERTY(QColor skyTop READ skyTop NOTIFY darkChanged)
    Q_PROPERTY(QColor skyMiddle READ skyMiddle NOTIFY darkChanged)
    Q_PROPERTY(QColor horizon READ horizon NOTIFY darkChanged)

public:
    // Prepares and packs a tree; `stale` tells a build still waiting that a newer request replaced it.
    using Build = std::function<QFuture<PackedTree>(TreeGrowth::Input input, std::function<bool()> stale)>;
    // Seconds of a monotonic clock.
    using MediaClock = std::function<double()>;

    explicit TreeSceneHolder(QObject* parent = nullptr);
    TreeSceneHolder(Build build, MediaClock clock, QObject* parent = nullptr);
    ~TreeSceneHolder() override;

    TreePartsModel* parts() const { return m_parts; }
    LandscapeModel* landscape() const { return m_landscape; }
    QQuick3DTextureData* environment() const;
    bool dark() const { return m_dark.value_or(false); }
    float treeScale() const { return m_treeScale; }
    QVector3D focusCenter() const { return {m_focus.center.x, m_focus.center.y, m_focus.center.z}; }
    QVector3D focusSize() const { return {m_focus.size.x, m_focus.size.y, m_focus.size.z}; }
    const TreeFocus& focus() const { return m_focus; }
    float shadowReach() const { return m_shadow.reach(); }
    bool animating() const { return m_tweens.running(); }
    QColor skyTop() const;
    QColor skyMiddle() const;
    QColor horizon() const;

    // Makes the landscape match the appearance; false when it already did.
    bool setDark(bool dark);
    // Asks for the tree of that input; an input equal to the last accepted one starts nothing.
    void request(TreeGrowth::Input input, bool animate);
    // Applies the tweens at that media time; whether any remain.
    bool stepTweens(double time);
    Q_INVOKABLE bool stepTweens();
    Q_INVOKABLE void updateShadow(float distance);

    const std::optional<TreeGrowth::Input>& requested() const { return m_requested; }
    const std::optional<TreeGrowth::Input>& shown() const { return m_shown; }
    quint64 generation() const { return m_generation; }
    const std::vector<Tween>& tweens() const { return m_tweens.tweens(); }

signals:
    // After every install.
    void ready();
    void environmentChanged();
    void darkChanged();
    void treeScaleChanged();
    void focusChanged();
    void shadowReachChanged();
    void animatingChanged();

private:
    void requestDark(bool dark) { setDark(dark); }
    const LandscapePalette& palette() const;
    QCoro::Task<> prepare(TreeGrowth::Input input, quint64 generation, bool animate);
    void install(const PackedTree& tree, bool animate);
    void setTreeScale(float scale);

    Build m_build;
    MediaClock m_clock;
    QThreadPool m_worker;
    TreePartsModel* m_parts;
    LandscapeModel* m_landscape;
    GradientTexture* m_environment = nullptr;
    std::optional<bool> m_dark;
    std::optional<TreeGrowth::Input> m_requested;
    std::optional<TreeGrowth::Input> m_shown;
    std::atomic<quint64> m_generation = 0;
    GrowthTweens m_tweens;
    TreeFocus m_focus;
    ShadowReach m_shadow;
    float m_treeScale = 1;
};
