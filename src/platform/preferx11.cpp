/*
 * Defaults Qt to xcb through the environment, which Qt reads while the application object is made,
 * unless platformRequested() finds a choice.
 */
#include "platform/preferx11.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace {

bool platformRequested(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        // Accepts "-platform xcb" as two arguments and "-platform=xcb" as one, comparing 10
        // characters for the latter.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    }
    return false;
}

} // namespace

void preferX11(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("DISPLAY") && !platformRequested(argc, argv))
        qputenv("QT_QPA_PLATFORM", "xcb");
}
