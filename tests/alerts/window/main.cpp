#include <QApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

// The island's window test owns its display: a fresh Xvfb whose pointer, focus and compositor no other
// test touches. The server reports its display number through a pipe.
int main(int argc, char** argv) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 1;
    QProcess server;
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments(
        {"-displayfd", QString::number(pipeEnds[1]), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"});
    server.setChildProcessModifier([write = pipeEnds[1], read = pipeEnds[0]] {
        close(read);
        Q_UNUSED(write);
    });
    server.start();
    close(pipeEnds[1]);
    QByteArray number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(pipeEnds[0]);
    if (number.isEmpty()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_QUICK_BACKEND", "software");

    int result = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    server.terminate();
    server.waitForFinished();
    return result;
}
