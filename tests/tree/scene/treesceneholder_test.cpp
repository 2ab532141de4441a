/*
 * Drives a TreeSceneHolder with builds and a clock that the test controls. request() calls the
 * injected build function, whose future stays open until finish() supplies the packed tree; the
 * holder then installs the parts and sets up tweens, and stepTweens() moves them to the given
 * time. The tests check which requests start or install a build, what moves afterwards, and how
 * focus, shadow and landscape react. The last test runs the holder with its default build instead.
 */
#include "tree/growth/treeentitybuilder.h"
#include "tree/landscapemodel.h"
#include "tree/treepartsmodel.h"
#include "tree/treesceneholder.h"

#include "treefixtures.h"
#include <QQuick3DTextureData>

#include <QAbstractItemModelTester>
#include <QFutureWatcher>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds that wait until the test lets each one finish, in any order, on a clock the test moves.
class HeldScene : public testing::Test {
protected:
    struct Held {
        TreeGrowth::Input input;
        std::shared_ptr<QPromise<PackedTree>> promise;
    };

    TreeSceneHolder::Build build() {
        // Records each request under the next index in held and returns at once. The second
        // argument is ignored, so a replaced build can still be finished later.
        return [this](TreeGrowth::Input input, std::function<bool()>) {
            // Shared because a QPromise cannot be copied, and it must outlive this call:
            // destroying it unfinished would cancel the future.
            auto promise = std::make_shared<QPromise<PackedTree>>();
            promise->start();
            held.push_back({std::move(input), promise});
            return promise->future();
        };
    }

    // Lets one build finish and waits until the holder has seen its result.
    void finish(std::size_t build) {
        QFutureWatcher<PackedTree> watcher;
        QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
        // Spy and watcher are attached before the result exists, so the finished signal cannot be
        // missed.
        watcher.setFuture(held[build].promise->future());
        held[build].promise->addResult(PackedTree::packed(TreeEntityBuilder::build(held[build].input)));
        held[build].promise->finish();
        ASSERT_TRUE(finished.wait());
        // Delivers events still queued, in case the holder's turn comes after the watcher's.
        QCoreApplication::processEvents();
    }

    std::size_t partsOf(PreparedTree::Role::Kind kind) const {
        std::size_t count = 0;
        for (std::size_t part = 0; part < holder.parts()->size(); ++part)
            count += holder.parts()->role(part).kind == kind;
        return count;
    }

    // held and now stand before the holder because its callbacks use them: they are built before
    // it and destroyed after it.
    std::vector<Held> held;
    double now = 100;
    TreeSceneHolder holder{build(), [this] { return now; }};
    QAbstractItemModelTester partsTester{holder.parts()};
    QAbstractItemModelTester landscapeTester{holder.landscape()};
};

} // namespace

TEST_F(HeldScene, AFirstTreeWithoutLimbsSwellsAndItsCrownPopsIn) {
    QSignalSpy ready(&holder, &TreeSceneHolder::ready);
    holder.request({}, true);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(holder.parts()->size(), 0u);
    finish(0);
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(holder.shown(), TreeGrowth::Input{});
    EXPECT_EQ(partsOf(PreparedTree::Role::Kind::limbBark), 0u);
    EXPECT_EQ(holder.treeScale(), 0.35f);
    EXPECT_TRUE(holder.animating());
    const std::vector<Tween>& tweens = holder.tweens();
    ASSERT_FALSE(tweens.empty());
    // This tween has no part, so it scales the whole tree, from 0.35 to 1. Its start is 0 although
    // the clock reads 100, so times count from the install.
    EXPECT_EQ(tweens.front(), (Tween{std::nullopt, 0.35f, 1, 0, 2.0, Tween::Curve::out}));
    for (std::size_t part = 0; part < holder.parts()->size(); ++part)
        if (holder.parts()->role(part).kind == PreparedTree::Role::Kind::foliage)
            EXPECT_EQ(holder.parts()->scale(part), 0.0001f);
    // The crown's first chunk starts at 0.55 s; everything rests at full size at the end.
    now += 0.6;
    EXPECT_TRUE(holder.stepTweens(now));
    now += 5;
    EXPECT_FALSE(holder.stepTweens(now));
    EXPECT_FALSE(holder.animating());
    EXPECT_EQ(holder.treeScale(), 1.0f);
    for (std::size_t part = 0; part < holder.parts()->size(); ++part)
        EXPECT_EQ(holder.parts()->scale(part), 1.0f);
}

TEST_F(HeldScene, AnEqualRequestStartsNothing) {
    holder.request(appsInput(2, 300, 4), true);
    finish(0);
    const quint64 generation = holder.generation();
    holder.request(appsInput(2, 300, 4), true);
    EXPECT_EQ(held.size(), 1u);
    EXPECT_EQ(holder.generation(), generation);
    // Also while its build is still running.
    holder.request(appsInput(3, 300, 4), true);
    // Compared with the request still being built, not with the shown tree, which has two limbs.
    holder.request(appsInput(3, 300, 4), true);
    EXPECT_EQ(held.size(), 2u);
}

TEST_F(HeldScene, OnlyTheLastOfTwoQuickRequestsInstalls) {
    QSignalSpy ready(&holder, &TreeSceneHolder::ready);
    holder.request(appsInput(1, 300, 4), true);
    holder.request(appsInput(5, 300, 4), true);
    // Newest first: the older result arrives last and must not replace the tree already shown.
    finish(1);
    finish(0);
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(holder.shown(), appsInput(5, 300, 4));
    EXPECT_EQ(holder.requested(), appsInput(5, 300, 4));
    EXPECT_EQ(partsOf(PreparedTree::Role::Kind::limbBark), 5u);
}

TEST_F(HeldScene, ARegrowMovesOnlyWhatChanged) {
    holder.request(appsInput(2, 300, 4), true);
    finish(0);
    // Runs the first tree's tweens out, so those seen below belong to the regrow.
    now += 10;
    holder.stepTweens(now);
    TreeGrowth::Input grown = appsInput(2, 300, 4);
    grown.limbs[1].revenue = 900;
    holder.request(grown, true);
    finish(1);
    EXPECT_EQ(holder.treeScale(), 1.0f);
    for (const Tween& tween : holder.tweens()) {
        ASSERT_TRUE(tween.part);
        const PreparedTree::Role role = holder.parts()->role(*tween.part);
        // Bark does not move even on the limb that grew.
        EXPECT_NE(role.kind, PreparedTree::Role::Kind::limbBark);
        EXPECT_NE(role.limb, std::optional<int>(0));
        // Changed foliage starts near full size, at 0.86, not at the 0.0001 of a first tree.
        if (role.kind == PreparedTree::Role::Kind::foliage)
            EXPECT_EQ(tween.from, 0.86f);
        if (role.kind == PreparedTree::Role::Kind::coins)
            EXPECT_EQ(tween.from, 0.7f);
    }
    // Keeps the loop above from passing on an empty list.
    EXPECT_FALSE(holder.tweens().empty());
}

TEST_F(HeldScene, WithoutAnimationTheTreeIsWholeAtOnce) {
    QSignalSpy animating(&holder, &TreeSceneHolder::animatingChanged);
    holder.request(appsInput(3, 5000, 9), false);
    finish(0);
    EXPECT_TRUE(holder.tweens().empty());
    EXPECT_FALSE(holder.animating());
    EXPECT_EQ(animating.size(), 0);
    EXPECT_EQ(holder.treeScale(), 1.0f);
    for (std::size_t part = 0; part < holder.parts()->size(); ++part)
        EXPECT_EQ(holder.parts()->scale(part), 1.0f);
    EXPECT_FALSE(holder.stepTweens(now));
}

TEST_F(HeldScene, TheFocusBoxAndShadowFollowTheTree) {
    EXPECT_EQ(holder.focusCenter(), QVector3D(0, 1.35f, 0));
    holder.request(appsInput(12, 2'000'000, 400), false);
    finish(0);
    EXPECT_GT(holder.focusSize().y(), 3.3f);
    QSignalSpy reach(&holder, &TreeSceneHolder::shadowReachChanged);
    holder.updateShadow(10);
    // A change of 0.4 is too small to announce; the later one, to 11, is not.
    holder.updateShadow(10.4f);
    EXPECT_EQ(reach.size(), 1);
    holder.updateShadow(11);
    EXPECT_EQ(reach.size(), 2);
    // A box whose larger side is 4 gives 4 * 0.9 + 12 = 15.6.
    EXPECT_FLOAT_EQ(holder.shadowReach(),
                    std::max(holder.focusSize().x(), holder.focusSize().y()) * 0.9f + 12);
}

TEST_F(HeldScene, SwitchingAppearanceReplacesTheLandscapeButKeepsTheTree) {
    // The first call reports a change even for false, as no appearance has been set yet; repeating
    // it does not.
    EXPECT_TRUE(holder.setDark(false));
    EXPECT_FALSE(holder.setDark(false));
    EXPECT_EQ(holder.landscape()->rowCount(), 9);
    EXPECT_EQ(holder.landscape()->index(0).data(LandscapeModel::KindRole), "sky");
    holder.request(appsInput(1, 50, 1), false);
    finish(0);
    QQuick3DTextureData* const lightEnvironment = holder.environment();
    const QVariant trunk = holder.parts()->index(0).data(TreePartsModel::GeometryRole);
    EXPECT_TRUE(holder.setDark(true));
    EXPECT_NE(holder.environment(), lightEnvironment);
    EXPECT_EQ(holder.parts()->index(0).data(TreePartsModel::GeometryRole), trunk);
    EXPECT_EQ(held.size(), 1u);
}

TEST(TreeScene, TheRealBuildInstalls) {
    TreeSceneHolder holder;
    QSignalSpy ready(&holder, &TreeSceneHolder::ready);
    holder.request(appsInput(5, 1200, 30), true);
    // The sanitised build on a loaded machine takes longer than QSignalSpy's default five seconds.
    ASSERT_TRUE(ready.wait(60000));
    EXPECT_EQ(holder.shown(), appsInput(5, 1200, 30));
    // Five limbs bring a bark piece each, and the trunk comes on top.
    EXPECT_GT(holder.parts()->size(), 5u);
}
