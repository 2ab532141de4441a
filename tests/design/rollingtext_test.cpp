#include "design/motion.h"
#include "platform/userdefaults.h"
#include "support/qmlwarnings.h"
#include "support/screenshotdir.h"
#include "support/virtualanimationclock.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A changed figure rolls in from below over its curve; the first one stands still. Each state is saved as
// a frame to look at: the start, the middle and the end of the roll, and its reduced-motion curve.
TEST(RollingText, AChangedFigureRollsInFromBelow) {
    // The figure itself is read back: a case before may have left privacy mode on.
    UserDefaults::standard().set("privacyMode", false);
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Motion::setReduced(reduced);
        VirtualAnimationClock clock;
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QmlWarnings warnings;
        warnings.watch(*view.engine());
        view.setColor(Qt::white);
        view.resize(200, 80);
        QQmlComponent component(view.engine());
        component.setData(
            "import QtQuick\nimport Pennyloft.Design\n"
            "Item { x: 16; y: 16; width: 168; height: 48; clip: true\n"
            "  AmountText { objectName: 'amount'; minor: 1250; currency: 'USD'; font.pixelSize: 32 } }",
            QUrl("qrc:/rolling-text-test.qml"));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(view.contentItem());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        auto* amount = root->findChild<QQuickItem*>("amount");
        ASSERT_TRUE(amount);
        const auto offset = [&] { return amount->mapToScene(QPointF(0, 0)).y() - 16; };
        EXPECT_EQ(offset(), 0) << "the first value stands still";

        amount->setProperty("minor", 98700);
        const int duration =
            (reduced ? Motion::instance()->reducedCurve() : Motion::instance()->standard()).duration;
        const QString name = reduced ? "rolling-text-reduced-" : "rolling-text-";
        const auto frame = [&](const char* moment) {
            QTest::qWait(20);
            EXPECT_TRUE(view.grabWindow().save(QDir(screenshotDir()).filePath(name + moment + ".png")));
        };
        clock.advance(0);
        const double start = offset();
        frame("start");
        clock.advance(duration / 2);
        const double middle = offset();
        frame("middle");
        clock.advance(duration);
        frame("end");
        EXPECT_GT(start, 8);
        EXPECT_GT(start, middle);
        EXPECT_GE(middle, 0);
        EXPECT_EQ(offset(), 0);
        EXPECT_EQ(amount->property("text").toString(), "$987.00");
        EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
    }
    Motion::setReduced(false);
}

} // namespace
