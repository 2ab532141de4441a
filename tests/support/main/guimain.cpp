#include <QApplication>
#include <gtest/gtest.h>

// Views need a full application (Qt Charts and the tray icon are widget-based).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Sockets and replies the tests let go of with deleteLater() are freed before the leak check runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
