#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests run inside a Qt application so that sockets, timers and coroutines have an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Sockets and replies the tests let go of with deleteLater() are freed before the leak check runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
