#include "design/motion.h"
#include "design/theme.h"
#include "platform/userdefaults.h"
#include "support/qmlwarnings.h"
#include "support/quickitems.h"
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
#include <optional>

namespace {

// Two series over ten days: a large red one with a hostile name, and a small blue one that fills the plot
// once the red is hidden. The chart's caller keeps `hidden`, as the screens do.
const char* chartQml = R"(
import QtQuick
import Pennyloft.Design
Rectangle {
    property alias chart: chart
    width: 640; height: 340
    color: Theme.background
    RevenueChart {
        id: chart
        objectName: "chart"
        anchors.fill: parent
        anchors.margins: 16
        range: "d30"
        currency: "USD"
        title: "Revenue by app"
        series: [{id: "big", name: "<b>x</b>", color: "#E5484D"}, {id: "small", name: "Small", color: "#0A84FF"}]
        points: {
            const list = [];
            for (let day = 0; day < 10; ++day) {
                const date = new Date(Date.UTC(2026, 2, 1 + day));
                list.push({date: date, seriesID: "big", value: 60000 + (day % 4) * 9000});
                list.push({date: date, seriesID: "small", value: 9000 + (day % 3) * 2500});
            }
            return list;
        }
        onToggled: id => hidden = hidden.indexOf(id) < 0 ? hidden.concat([id]) : hidden.filter(h => h !== id)
    }
}
)";

class RevenueChartMotion : public testing::Test {
protected:
    void TearDown() override {
        Motion::setReduced(false);
        Theme::instance()->setDark(false);
        UserDefaults::standard().set("privacyMode", false);
    }

    struct Shown {
        std::unique_ptr<QQuickView> view = std::make_unique<QQuickView>();
        std::unique_ptr<QQuickItem> root;

        QQuickItem* named(const char* name) const {
            const QList<QQuickItem*> found = visibleNamed(view->contentItem(), QString::fromLatin1(name));
            return found.isEmpty() ? nullptr : found.first();
        }
    };

    // The chart in a window of its own; `hidden` set before it is first drawn.
    std::unique_ptr<Shown> show(const QStringList& hidden = {}) {
        auto shown = std::make_unique<Shown>();
        QQuickView& view = *shown->view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        warnings.watch(*view.engine());
        QQmlComponent component(view.engine());
        component.setData(chartQml, QUrl("qrc:/revenue-chart-motion-test.qml"));
        shown->root.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(shown->root) << component.errorString().toStdString();
        if (!shown->root)
            return nullptr;
        shown->root->property("chart").value<QObject*>()->setProperty("hidden", hidden);
        shown->root->setParentItem(view.contentItem());
        view.resize(640, 340);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        return shown;
    }

    // The topmost pixel of the blue series' line in one column of the plot, in the window's pixels.
    static std::optional<int> blueLineAt(const QImage& frame, int x) {
        for (int y = 0; y < frame.height(); ++y) {
            const QColor c = frame.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 90 && c.green() > 100 && c.green() < 170)
                return y;
        }
        return std::nullopt;
    }

    // How many pixels of `middle` lie outside the range that `start` and `end` span in some channel: none
    // when the middle is only a fade from one to the other.
    static int pixelsOutside(const QImage& start, const QImage& middle, const QImage& end) {
        int outside = 0;
        for (int y = 0; y < middle.height(); ++y) {
            for (int x = 0; x < middle.width(); ++x) {
                const QRgb a = start.pixel(x, y), m = middle.pixel(x, y), b = end.pixel(x, y);
                for (const int shift : {16, 8, 0}) {
                    const auto channel = [&](QRgb rgb) { return int((rgb >> shift) & 0xff); };
                    const int low = std::min(channel(a), channel(b)) - 3;
                    const int high = std::max(channel(a), channel(b)) + 3;
                    if (channel(m) < low || channel(m) > high) {
                        ++outside;
                        break;
                    }
                }
            }
        }
        return outside;
    }

    QmlWarnings warnings;
};

// Hiding the large series moves the chart there: the red fades out while the blue rises with the springing
// scale; under reduced motion the two pictures only cross-fade. Start, middle and end are saved as frames;
// the end is what a chart given the hidden series from the first shows.
TEST_F(RevenueChartMotion, HidingASeriesMovesTheChartThereAndReducedMotionOnlyFades) {
    UserDefaults::standard().set("privacyMode", false);
    // One clock for the whole case, made before its first window: Qt takes the first driver installed and
    // refuses the next while a window's render loop holds its own.
    VirtualAnimationClock clock;
    QImage settled;
    {
        std::unique_ptr<Shown> shown = show({"big"});
        ASSERT_TRUE(shown);
        settled = shown->view->grabWindow();
    }
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Motion::setReduced(reduced);
        std::unique_ptr<Shown> shown = show();
        ASSERT_TRUE(shown);
        QQuickView* view = shown->view.get();
        QQuickItem* canvas = shown->named("revenueChartCanvas");
        ASSERT_TRUE(canvas);
        const QImage before = view->grabWindow();
        const int column = int(canvas->mapToScene(QPointF(canvas->width() * 0.45, 0)).x());
        const std::optional<int> lineBefore = blueLineAt(before, column);
        ASSERT_TRUE(lineBefore);

        QQuickItem* legend = shown->named("legend-big");
        ASSERT_TRUE(legend);
        QTest::mouseClick(view, Qt::LeftButton, {}, centreOf(legend));
        ASSERT_EQ(canvas->property("segmentCount").toInt(), 10) << "the new state is the chart's at once";
        const QString name = reduced ? "revenue-chart-hide-reduced-" : "revenue-chart-hide-";
        const auto frame = [&](const char* moment) {
            const QImage image = view->grabWindow();
            EXPECT_TRUE(image.save(QDir(screenshotDir()).filePath(name + moment + ".png")));
            return image;
        };
        // Animations begin on the event loop's next turn.
        QCoreApplication::processEvents();
        clock.advance(0);
        EXPECT_DOUBLE_EQ(canvas->property("hiddenProgress").toDouble(), 0);
        const QImage start = frame("start");
        // The spring covers most of its way early: the middle frame is where the change is about half done.
        for (int step = 0; step < 100 && canvas->property("hiddenProgress").toDouble() < 0.45; ++step)
            clock.advance(8);
        const double progress = canvas->property("hiddenProgress").toDouble();
        EXPECT_LT(progress, 0.9);
        const QImage middle = frame("middle");
        clock.advance(2000);
        EXPECT_DOUBLE_EQ(canvas->property("hiddenProgress").toDouble(), 1);
        const QImage end = frame("end");

        const std::optional<int> lineStart = blueLineAt(start, column);
        const std::optional<int> lineEnd = blueLineAt(end, column);
        ASSERT_TRUE(lineStart && lineEnd);
        EXPECT_EQ(*lineStart, *lineBefore) << "the change starts where the chart stood";
        EXPECT_LT(*lineEnd, *lineStart - 60) << "the blue series fills the plot at the end";
        // The legend's entries change their look on a spring of their own, so only the chart is compared.
        const QRect plot = canvas->mapRectToScene(QRectF(0, 0, canvas->width(), canvas->height())).toRect();
        if (reduced) {
            EXPECT_EQ(pixelsOutside(start.copy(plot), middle.copy(plot), end.copy(plot)), 0)
                << "a plain fade, nothing moves";
        } else {
            const std::optional<int> lineMiddle = blueLineAt(middle, column);
            ASSERT_TRUE(lineMiddle);
            EXPECT_LT(*lineMiddle, *lineStart - 10);
            EXPECT_GT(*lineMiddle, *lineEnd + 10);
        }
        EXPECT_EQ(end.copy(plot), settled.copy(plot)) << "the end is the chart drawn at once";
        EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
    }
}

// Dark, under privacy mode: the labels are masked, the hostile name shows its tags as text.
TEST_F(RevenueChartMotion, DarkAndPrivateWithAHostileName) {
    Theme::instance()->setDark(true);
    UserDefaults::standard().set("privacyMode", true);
    std::unique_ptr<Shown> shown = show();
    ASSERT_TRUE(shown);
    QTest::qWait(50);
    EXPECT_TRUE(
        shown->view->grabWindow().save(QDir(screenshotDir()).filePath("revenue-chart-dark-private.png")));
    QQuickItem* legend = shown->named("legend-big");
    ASSERT_TRUE(legend);
    bool tagsAsText = false;
    for (QQuickItem* item : allItems(legend))
        tagsAsText = tagsAsText || item->property("text").toString() == "<b>x</b>";
    EXPECT_TRUE(tagsAsText);
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join('\n').toStdString();
}

} // namespace
