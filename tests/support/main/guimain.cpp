#include "design/theme.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A virtual display of this program's own, asked for with PENNYLOFT_OWN_DISPLAY (the screen, such as
// "1920x1200x24"): the pointer, the keyboard focus and the clipboard are then this program's alone,
// whichever other suites run beside it. The server goes with the program, even when it crashes.
class OwnDisplay {
public:
    OwnDisplay() {
        const char* screen = std::getenv("PENNYLOFT_OWN_DISPLAY");
        if (!screen || !*screen)
            return;
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            fail("no pipe for the display's number");
        m_server = fork();
        if (m_server < 0)
            fail("cannot start Xvfb");
        if (m_server == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeEnds[0]);
            const std::string numberFd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", numberFd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // Xvfb writes the number once it accepts connections.
        std::string number;
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        if (number.empty())
            fail("Xvfb gave no display");
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // PENNYLOFT_OWN_COMPOSITOR puts xcompmgr on it, as most desktops composite.
        const char* composited = std::getenv("PENNYLOFT_OWN_COMPOSITOR");
        if (composited && *composited)
            m_compositor = spawn("xcompmgr");
    }

    ~OwnDisplay() {
        for (const pid_t child : {m_compositor, m_server}) {
            if (child <= 0)
                continue;
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    }

private:
    static pid_t spawn(const char* program) {
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execlp(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child < 0)
            fail("cannot start the compositor");
        return child;
    }

    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }

    pid_t m_server = 0;
    pid_t m_compositor = 0;
};

} // namespace

// Views need a full application (Qt Charts and the tray icon are widget-based). Every view renders under
// the style, font and palette that the app installs, by the app's own call.
int main(int argc, char** argv) {
    const OwnDisplay display;
    int result = 0;
    {
        QApplication app(argc, argv);
        Theme::installOnApplication();
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        // Sockets and replies the tests let go of with deleteLater() are freed before the leak check runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}
