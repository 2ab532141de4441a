#pragma once

#include <QProcess>
#include <QSignalSpy>
#include <QString>

// The display's clipboard as another program reads it. The event loop runs meanwhile, so that this
// process can hand over what it owns.
inline QString clipboardText() {
    QProcess xclip;
    QSignalSpy finished(&xclip, &QProcess::finished);
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
    if (!finished.wait(5000))
        return QStringLiteral("(xclip did not finish)");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}
