/*
 * Starts the program at login through a desktop entry in the user's autostart folder. The file
 * itself is the only record: registerItem writes it, unregisterItem removes it and status reads it
 * back, so a change made elsewhere is seen too. Failures to write or remove are thrown as
 * LoginItemError, while an entry that cannot be opened reads as not registered.
 */
#include "platform/loginitem.h"

#include "platform/buildinfo.h"
#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Exec= takes a quoted argument in which ", `, $ and \ are escaped with a backslash, so a path with blanks
// or shell characters starts exactly that program.
QString quotedExecArgument(const QString& program) {
    // /opt/my $app becomes "/opt/my \$app", quotes included. The backslash is escaped too, or one
    // in the path would swallow the character after it.
    QString escaped;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return u'"' + escaped + u'"';
}

} // namespace

LoginItem::LoginItem(QString program, QString entryName)
    : m_program(std::move(program))
    , m_entryName(std::move(entryName)) {}

QString LoginItem::entryPath(const QString& entryName) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart/") + entryName + QStringLiteral(".desktop"));
}

LoginItem::Status LoginItem::status() const {
    QFile file(entryPath(m_entryName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Status::notRegistered;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // An entry can be switched off by either line while its file stays in place; with neither
        // line it counts as enabled.
        if (line == u"Hidden=true" || line == u"X-GNOME-Autostart-enabled=false")
            return Status::notRegistered;
    }
    return Status::enabled;
}

void LoginItem::registerItem() const {
    const QString path = entryPath(m_entryName);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw LoginItemError(QStringLiteral("The autostart folder could not be created."));
    // The folder is the desktop's and stays as it is; the entry, like every file of ours, is the user's
    // alone.
    QSaveFile file(path);
    // Permissions are set before any content is written, and the new entry replaces an old one
    // only at commit, which also reports a failed write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !file.setPermissions(PrivateFiles::fileMode))
        throw LoginItemError(file.errorString());
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Pennyloft\n"
                                         "Exec=%1\n"
                                         "Icon=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quotedExecArgument(m_program), BuildInfo::bundleIdentifier);
    file.write(entry.toUtf8());
    if (!file.commit())
        throw LoginItemError(file.errorString());
}

void LoginItem::unregisterItem() const {
    QFile file(entryPath(m_entryName));
    // A missing entry is already the wanted result, so unregistering twice succeeds.
    if (file.exists() && !file.remove())
        throw LoginItemError(file.errorString());
}
