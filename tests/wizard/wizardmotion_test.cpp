// The wizard's small animations on virtual time: each one's start, middle and end, and its reduced-motion
// form, saved as frames to look at, with the middle checked to lie between the two ends.
#include "design/motion.h"
#include "design/theme.h"
#include "support/animationframes.h"
#include "support/qmlwarnings.h"
#include "support/virtualanimationclock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One control from QML source, alone in a small window on the virtual clock that the test turns.
class WizardMotion : public testing::Test {
protected:
    void TearDown() override {
        view.reset();
        Motion::setReduced(false);
    }

    QQuickItem* show(const QByteArray& source, QSize size) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        warnings.watch(*view->engine());
        view->setColor(Theme::instance()->background());
        view->resize(size);
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Pennyloft.Design\nimport Pennyloft.Wizard\n" + source,
                          QUrl("qrc:/wizard-motion-test.qml"));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        root->setParentItem(view->contentItem());
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return root.get();
    }

    QQuickItem* named(const char* name) const { return root->findChild<QQuickItem*>(name); }

    // Lets the window draw what the clock has moved, then keeps it as the frame of that moment.
    void frame(const QString& name, const char* moment, const QRectF& area, int zoom) {
        QTest::qWait(20);
        EXPECT_TRUE(saveAnimationFrame(*view, name, moment, area, zoom));
    }

    VirtualAnimationClock animations;
    QmlWarnings warnings;
    std::unique_ptr<QQuickView> view;
    std::unique_ptr<QQuickItem> root;
};

// A copy swaps the document for the check mark: the leaving symbol shrinks as it fades while the coming one
// grows in; under reduced motion the two only cross-fade.
TEST_F(WizardMotion, TheCopiedSymbolReplacesTheCopySymbol) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Motion::setReduced(reduced);
        ASSERT_TRUE(show("CopyField { x: 16; y: 16; width: 288; text: 'https://relay.example.com/hook/abc';"
                         " resetInterval: 60000 }",
                         {320, 80}));
        QQuickItem* button = named("copyButton");
        QQuickItem* leaving = named("copySymbol");
        QQuickItem* coming = named("copiedSymbol");
        ASSERT_TRUE(button && leaving && coming);
        const QRectF area = button->mapRectToScene(QRectF(-4, -4, button->width() + 8, button->height() + 8));
        const QString name = reduced ? "copy-field-swap-reduced" : "copy-field-swap";
        const int duration = Motion::instance()->snappy().duration;

        // The field shows its copy symbol alone until a copy.
        EXPECT_EQ(leaving->opacity(), 1);
        EXPECT_EQ(coming->opacity(), 0);
        QMetaObject::invokeMethod(root.get(), "copy");
        animations.advance(0);
        frame(name, "start", area, 6);
        EXPECT_GT(leaving->opacity(), 0.9);
        EXPECT_LT(coming->opacity(), 0.1);
        animations.advance(duration / 4);
        frame(name, "middle", area, 6);
        EXPECT_GT(leaving->opacity(), 0.05);
        EXPECT_LT(leaving->opacity(), 0.95);
        EXPECT_GT(coming->opacity(), 0.05);
        EXPECT_LT(coming->opacity(), 0.95);
        if (reduced) {
            EXPECT_EQ(leaving->scale(), 1);
            EXPECT_EQ(coming->scale(), 1);
        } else {
            EXPECT_LT(leaving->scale(), 0.99);
            EXPECT_GT(leaving->scale(), 0.4);
            EXPECT_GT(coming->scale(), 0.4);
            EXPECT_LT(coming->scale(), 0.99);
        }
        animations.advance(duration);
        frame(name, "end", area, 6);
        EXPECT_EQ(leaving->opacity(), 0);
        EXPECT_EQ(coming->opacity(), 1);
        EXPECT_EQ(coming->scale(), 1);
    }
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

// While the endpoint is asked for, Next's ring turns beside its title, also under reduced motion: it is
// the only sign that the wait goes on.
TEST_F(WizardMotion, NextsRingTurnsWhileBusy) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Motion::setReduced(reduced);
        ASSERT_TRUE(show("SheetButton { x: 16; y: 12; text: 'Next'; symbol: 'chevron.right'; trailing: true;"
                         " highlighted: true; enabled: false; busy: true }",
                         {160, 56}));
        QQuickItem* ring = named("busySpinner");
        ASSERT_TRUE(ring && ring->isVisible());
        const QRectF area = root->mapRectToScene(QRectF(-4, -4, root->width() + 8, root->height() + 8));
        const QString name = reduced ? "sheet-next-busy-reduced" : "sheet-next-busy";
        // The ring turns in the scene graph, so the drawn ring is compared, not its item's rotation. Whatever
        // steps it on, it moves on with the time, virtual or real.
        const QRectF box = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        const auto after = [&](int msecs, const char* moment) {
            animations.advance(msecs);
            QTest::qWait(msecs);
            frame(name, moment, area, 4);
            return view->grabWindow().copy(box.toAlignedRect());
        };
        const QImage start = after(0, "start");
        const QImage middle = after(250, "middle");
        const QImage end = after(250, "end");
        EXPECT_NE(middle, start) << "the ring turns";
        EXPECT_NE(end, middle) << "and goes on turning";
    }
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

} // namespace
