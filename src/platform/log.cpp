#include "platform/log.h"

#include "platform/redaction.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <atomic>
#include <deque>

namespace Log {

Q_LOGGING_CATEGORY(app, "app")
Q_LOGGING_CATEGORY(maintenance, "maintenance")
Q_LOGGING_CATEGORY(pipeline, "pipeline")
Q_LOGGING_CATEGORY(poll, "poll")
Q_LOGGING_CATEGORY(relay, "relay")
Q_LOGGING_CATEGORY(tree, "tree")
Q_LOGGING_CATEGORY(notifications, "notifications")
Q_LOGGING_CATEGORY(widgets, "widgets")

namespace {

constexpr std::array<const char*, 7> ownCategories = {"app",   "maintenance", "pipeline",     "poll",
                                                      "relay", "tree",        "notifications"};

bool isOwnCategory(const char* category) {
    if (category == nullptr)
        return false;
    for (const char* own : ownCategories) {
        if (qstrcmp(own, category) == 0)
            return true;
    }
    return false;
}

// The handler runs on whichever thread logs, so the ring needs its own lock.
struct Ring {
    QMutex mutex;
    std::deque<Entry> entries;
};

Ring& ring() {
    static Ring instance;
    return instance;
}

std::atomic<QtMessageHandler> forwarderHandler = nullptr;

// Every line is redacted before it reaches the ring or the journal: Qt's and libraries' own warnings may
// quote addresses and headers too, so nothing leaves the process unredacted.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString redacted = redactedLogMessage(message);
    if (isOwnCategory(context.category)) {
        Ring& r = ring();
        QMutexLocker lock(&r.mutex);
        r.entries.push_back(
            Entry{QDateTime::currentDateTimeUtc(), type, QString::fromLatin1(context.category), redacted});
        if (r.entries.size() > static_cast<size_t>(ringCapacity))
            r.entries.pop_front();
    }
    if (const QtMessageHandler forwarder = forwarderHandler.load())
        forwarder(type, context, redacted);
}

} // namespace

void install() {
    static const bool installed = [] {
        forwarderHandler = qInstallMessageHandler(handleMessage);
        return true;
    }();
    Q_UNUSED(installed);
}

QtMessageHandler exchangeForwarder(QtMessageHandler forwarder) {
    install();
    return forwarderHandler.exchange(forwarder);
}

QList<Entry> recentEntries() {
    Ring& r = ring();
    QMutexLocker lock(&r.mutex);
    return QList<Entry>(r.entries.begin(), r.entries.end());
}

} // namespace Log
