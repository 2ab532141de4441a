#include <QApplication>
#include <gtest/gtest.h>

// Views need a full application (Qt Charts and the tray icon are widget-based).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
