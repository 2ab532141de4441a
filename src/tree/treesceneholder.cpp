/*
 * Turns tree inputs into an installed scene while the building runs on a worker. An accepted
 * request raises the generation counter, hands the build over and waits in a coroutine; the result
 * is installed only if the counter still holds the number that request was given. Installing swaps
 * the parts, the focus box and the tweens, after which stepTweens writes the scales for a given
 * time. The appearance runs apart from this: setDark rebuilds the landscape and the environment
 * texture from the palette.
 */
#include "tree/treesceneholder.h"

#include "platform/perflog.h"
#include "tree/gradienttexture.h"
#include "tree/growth/landscape.h"
#include "tree/growth/treeentitybuilder.h"
#include "tree/landscapemodel.h"
#include "tree/treepartsmodel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QtConcurrent/QtConcurrent>

#include <qcorofuture.h>

namespace {

constexpr QSize environmentSize(256, 128);

double monotonicSeconds() {
    // The timer starts on the first call, so times count from there and only their differences
    // mean anything.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<double>(started.nsecsElapsed()) / 1e9;
}

} // namespace

TreeSceneHolder::TreeSceneHolder(QObject* parent)
    : TreeSceneHolder({}, monotonicSeconds, parent) {
    m_build = [this](TreeGrowth::Input input, std::function<bool()> stale) {
        return QtConcurrent::run(&m_worker, [input = std::move(input), stale = std::move(stale)] {
            // With one thread, a request overtaken in the queue costs only this check: if 2 and 3
            // arrive while 1 builds, 2 returns an empty tree, which prepare drops, and 3 is built
            // in full.
            if (stale())
                return PackedTree{};
            return PackedTree::packed(TreeEntityBuilder::build(input));
        });
    };
}

TreeSceneHolder::TreeSceneHolder(Build build, MediaClock clock, QObject* parent)
    : QObject(parent)
    , m_build(std::move(build))
    , m_clock(std::move(clock))
    , m_parts(new TreePartsModel(this))
    , m_landscape(new LandscapeModel(this)) {
    m_worker.setMaxThreadCount(1);
}

TreeSceneHolder::~TreeSceneHolder() {
    // Builds still queued find themselves stale and return at once.
    ++m_generation;
    // Has to happen here: members go in reverse order, so m_generation, which a queued build still
    // reads, would be gone before the pool's own destructor waited.
    m_worker.waitForDone();
}

QQuick3DTextureData* TreeSceneHolder::environment() const {
    return m_environment;
}

const LandscapePalette& TreeSceneHolder::palette() const {
    return dark() ? LandscapePalette::dark() : LandscapePalette::light();
}

QColor TreeSceneHolder::skyTop() const {
    const LandscapeColor c = palette().skyTop;
    return QColor::fromRgbF(c.red, c.green, c.blue);
}

QColor TreeSceneHolder::skyMiddle() const {
    const LandscapeColor c = palette().skyTop.blended(0.55f, palette().horizon);
    return QColor::fromRgbF(c.red, c.green, c.blue);
}

QColor TreeSceneHolder::horizon() const {
    const LandscapeColor c = palette().horizon;
    return QColor::fromRgbF(c.red, c.green, c.blue);
}

bool TreeSceneHolder::setDark(bool dark) {
    // m_dark starts empty, so the first call builds the landscape even for false, although dark()
    // already answers false by then.
    if (m_dark == dark)
        return false;
    // Set before the rebuild, because palette() chooses by it.
    m_dark = dark;
    m_landscape->rebuild(palette());
    // Deleted from the event loop, so that users of the old texture can change over on
    // environmentChanged first.
    if (m_environment)
        m_environment->deleteLater();
    m_environment = new GradientTexture(Landscape::environmentStops(palette()),
                                        GradientTexture::Axis::vertical, environmentSize, this);
    emit environmentChanged();
    emit darkChanged();
    return true;
}

void TreeSceneHolder::request(TreeGrowth::Input input, bool animate) {
    // Compared with the last accepted input rather than the shown one, so that repeating a request
    // while its build runs does not start a second.
    if (m_requested == input)
        return;
    m_requested = input;
    prepare(std::move(input), ++m_generation, animate);
}

QCoro::Task<> TreeSceneHolder::prepare(TreeGrowth::Input input, quint64 generation, bool animate) {
    // The coroutine can resume after the holder is gone, so this pointer is tested before any
    // member is touched.
    QPointer<TreeSceneHolder> self(this);
    const double start = perfClock();
    QFuture<PackedTree> built = m_build(std::move(input), [this, generation] {
        // Read from the worker: the holder outlives its pool, and the counter is atomic.
        return m_generation.load() != generation;
    });
    // A cancelled build (its pool gone) has no result to read.
    co_await qCoro(QFuture<void>(built)).waitForFinished();
    if (!self || m_generation != generation || built.resultCount() == 0)
        co_return;
    const PackedTree tree = built.takeResult();
    perfLog("prepare " + std::to_string(tree.pieces.size()) + " pieces", start);
    const double installStart = perfClock();
    install(tree, animate);
    perfLog("install", installStart);
    emit ready();
}

void TreeSceneHolder::install(const PackedTree& tree, bool animate) {
    m_parts->replace(tree);
    m_focus = TreeFocus::framing(tree.crownTop, tree.spread);
    emit focusChanged();
    // The tree shown until now is where the growth starts from; on the first install there is
    // none.
    const std::optional<TreeGrowth::Input> previous = std::move(m_shown);
    m_shown = tree.input;

    std::vector<Tween> tweens;
    if (animate) {
        std::vector<PreparedTree::Role> roles;
        roles.reserve(m_parts->size());
        for (std::size_t part = 0; part < m_parts->size(); ++part)
            roles.push_back(m_parts->role(part));
        tweens = animateGrowth(tree.input, roles, previous);
    }
    const bool wasAnimating = animating();
    // A swell cut short by this install would leave the tree partly scaled, so it goes back to 1
    // first. The step right after the start puts the opening scales in place before ready goes
    // out.
    setTreeScale(1);
    m_tweens.start(std::move(tweens), m_clock());
    stepTweens(m_clock());
    if (wasAnimating != animating())
        emit animatingChanged();
}

bool TreeSceneHolder::stepTweens(double time) {
    if (!m_tweens.running())
        return false;
    const GrowthTweens::Step step = m_tweens.stepTweens(time);
    for (const GrowthTweens::Scale& scale : step.scales) {
        // A scale without a part is meant for the whole tree; an index beyond the current parts is
        // skipped.
        if (!scale.part)
            setTreeScale(scale.scale);
        else if (*scale.part < m_parts->size())
            m_parts->setScale(*scale.part, scale.scale);
    }
    if (!step.running)
        emit animatingChanged();
    return step.running;
}

bool TreeSceneHolder::stepTweens() {
    return stepTweens(m_clock());
}

void TreeSceneHolder::updateShadow(float distance) {
    // An install moves m_focus without touching the shadow, so a new focus counts from the next
    // call here.
    if (m_shadow.update(distance, m_focus))
        emit shadowReachChanged();
}

void TreeSceneHolder::setTreeScale(float scale) {
    if (m_treeScale == scale)
        return;
    m_treeScale = scale;
    emit treeScaleChanged();
}
