#include "shellfixture.h"

#include "design/typography.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "support/quickitems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The texts shown in a family other than the bundled ones, with where they are.
QStringList textsOutsideTypography(QQuickWindow* window) {
    const QStringList families{Typography::family(), Typography::monospacedFont(12, QFont::Normal).family()};
    QStringList outside;
    for (QQuickItem* item : allItems(window->contentItem())) {
        const QString kind = QString::fromLatin1(item->metaObject()->className());
        if (!item->isVisible() || !(kind.startsWith(u"QQuickText") || kind.startsWith(u"QQuickLabel")))
            continue;
        const QString text = item->property("text").toString();
        const QFont font = item->property("font").value<QFont>();
        if (!text.isEmpty() && !families.contains(font.family()))
            outside << QStringLiteral("%1 \"%2\" in %3").arg(kind, text.left(40), font.family());
    }
    return outside;
}

// Shows the screen and waits for the frame that draws it.
void show(QQuickWindow* window, const std::function<void()>& select) {
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    select();
    EXPECT_TRUE(frames.wait(5000));
}

} // namespace

// Every text of every screen, with an app and its sales so the screens show their full content.
TEST(ShellTypography, EveryScreenShowsItsTextsInTheBundledFamilies) {
    ShellFixture f;
    const TrackedApp app = f.addAppWithSales(1, 999);
    QQuickWindow* window = f.openMainWindow();
    ASSERT_TRUE(window);
    for (const char* screen : {"myTree", "overview", "milestones", "liveFeed", "apps", "settings"}) {
        show(window, [&] { f.model->selectSidebarItem(QString::fromLatin1(screen)); });
        const QStringList outside = textsOutsideTypography(window);
        EXPECT_TRUE(outside.isEmpty()) << screen << ":\n" << outside.join('\n').toStdString();
    }
    show(window, [&] { f.model->setSidebarAppID(std::optional(app.id)); });
    const QStringList outside = textsOutsideTypography(window);
    EXPECT_TRUE(outside.isEmpty()) << "the app's screen:\n" << outside.join('\n').toStdString();
}
