/*
 * Keeps a WebSocket to the relay open and feeds its messages to the client, reconnecting with
 * growing attempt numbers after each failure. A coroutine, runStream, registers the device, opens
 * the socket, receives until something fails, then sleeps and starts over. Socket signals and
 * timers only write into the shared Run and wake the coroutine through notify. Stopping cancels
 * the Run, and the coroutine may finish after the stream is gone, so it must check the cancelled
 * flag after each wait before it touches the stream's members.
 */
#include "core/relay/relaystream.h"

#include "core/ingest/keychainerror.h"
#include "core/ingest/keychainstore.h"
#include "core/relay/relayerror.h"
#include "core/relay/relaystreamerror.h"
#include "core/relay/relayurl.h"
#include "core/relay/relaywire.h"
#include "core/scheduler.h"
#include "platform/log.h"
#include "platform/userfacingerror.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QWebSocket>
#include <qcorofuture.h>

#include <algorithm>
#include <coroutine>
#include <optional>

namespace {

// Qt reports a refused upgrade only in its error text ("Unhandled http status code: 401 (Unauthorized).").
std::exception_ptr socketFailure(const QString& description) {
    static const QRegularExpression status(QStringLiteral("http status code: (\\d{3})"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = status.match(description);
    // "http status code: 401" becomes RelayError::http(401), which runStream recognises as a
    // refused token. Without a three-digit code the failure stays a plain socket error.
    if (match.hasMatch())
        return std::make_exception_ptr(RelayError::http(match.captured(1).toInt(), QString()));
    return std::make_exception_ptr(RelayStreamError::socketFailed(description));
}

QString describe(const std::exception& error) {
    if (const auto* typed = dynamic_cast<const UserFacingError*>(&error))
        return typed->text();
    return QString::fromUtf8(error.what());
}

} // namespace

// One stream task: its socket, what the socket reported and the timers of the connection. Everything that
// calls back into it is tied to `context`, so nothing outlives the run.
struct RelayStream::Run {
    explicit Run(Scheduler& scheduler)
        : scheduler(scheduler) {}

    ~Run() {
        // A socket still closing keeps going on its own until the relay answers the close.
        if (socket && socket->state() != QAbstractSocket::UnconnectedState && QCoreApplication::instance()) {
            QWebSocket* closing = socket.release();
            // The handlers point into this Run, so they must be cut before it goes; the socket
            // then deletes itself once disconnected.
            QObject::disconnect(closing, nullptr, &context, nullptr);
            closing->setParent(QCoreApplication::instance());
            QObject::connect(closing, &QWebSocket::disconnected, closing, &QObject::deleteLater);
        }
    }

    // Resumes the waiting task on a later turn of the event loop, never inside a socket's signal.
    void notify() {
        // With no waiter nothing is lost: inbox and failure keep what happened, and the task looks
        // at them before it waits. Three messages in one turn post a single resume.
        if (!waiter || resumePosted)
            return;
        resumePosted = true;
        QMetaObject::invokeMethod(
            &context,
            [this] {
                resumePosted = false;
                // cancel may have resumed the task since this call was posted.
                if (waiter)
                    std::exchange(waiter, nullptr).resume();
            },
            Qt::QueuedConnection);
    }

    // Suspends until the next notify or cancel. It holds a single waiter and does not say what
    // happened, so callers must test their own condition in a loop.
    struct Wait {
        Run& run;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { run.waiter = handle; }
        void await_resume() const noexcept {}
    };
    Wait nextEvent() { return Wait{*this}; }

    void fail(std::exception_ptr error) {
        // The first failure wins: a disconnected signal after an error must not replace the more
        // exact reason.
        if (!failure)
            failure = std::move(error);
        notify();
    }

    // A task waiting here ends before this returns, so a stopped stream leaves nothing suspended.
    void cancel() {
        // Set before the resume, because the task runs inside that call and has to see the flag.
        cancelled = true;
        if (waiter)
            std::exchange(waiter, nullptr).resume();
    }

    void cancelCall(std::optional<Scheduler::CallID>& call) {
        if (call)
            scheduler.cancel(*call);
        call.reset();
    }

    void schedulePing() {
        pingCall = scheduler.after(pingInterval, &context, [this] {
            if (!socket)
                return;
            socket->ping();
            // Each ping replaces the previous deadline, so at most one is pending; a pong cancels
            // it.
            cancelCall(pongCall);
            pongCall = scheduler.after(pongDeadline, &context, [this] {
                fail(std::make_exception_ptr(RelayStreamError::keepAliveTimedOut()));
            });
            schedulePing();
        });
    }

    // After the connection ended: a failed socket is dropped at once, a cancelled one finishes its close.
    void forgetSocket() {
        cancelCall(openingCall);
        cancelCall(pingCall);
        cancelCall(pongCall);
        if (socket && !cancelled) {
            socket->abort();
            socket.reset();
        }
        inbox.clear();
        // Cleared after the abort, which can itself emit disconnected and record a new failure.
        failure = nullptr;
    }

    Scheduler& scheduler;
    QObject context;
    bool cancelled = false;
    std::unique_ptr<QWebSocket> socket;
    QList<QByteArray> inbox;
    std::exception_ptr failure;
    // Null while the task is running or suspended on something other than nextEvent.
    std::coroutine_handle<> waiter;
    bool resumePosted = false;
    std::optional<Scheduler::CallID> openingCall;
    std::optional<Scheduler::CallID> pingCall;
    std::optional<Scheduler::CallID> pongCall;
    bool slept = false;
};

RelayStream::RelayStream(RelayClient& client, KeychainStore& keychain, Scheduler& scheduler,
                         ReconnectBackoff::UnitRandom random, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_keychain(keychain)
    , m_scheduler(scheduler)
    , m_random(std::move(random)) {}

RelayStream::~RelayStream() {
    stop();
}

void RelayStream::connect(RelayClient::FrameHandler onFrame, StateHandler onState) {
    m_onFrame = std::move(onFrame);
    m_onState = std::move(onState);
    // While a run is active only the handlers are replaced; no second connection is opened.
    if (m_run)
        return;
    m_paused = false;
    start();
}

void RelayStream::stop() {
    if (!m_run)
        return;
    // Closing comes before the cancel, so the relay gets a proper close; the Run's destructor lets
    // it finish.
    if (m_run->socket)
        m_run->socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    // m_run still owns the Run during this call. The task may end inside it and drop its own
    // reference, which would otherwise destroy the Run midway.
    m_run->cancel();
    m_run.reset();
}

void RelayStream::pause() {
    m_paused = true;
    stop();
    setState(RelayConnectionState::paused());
}

void RelayStream::resume() {
    if (!m_paused || !m_onFrame)
        return;
    m_paused = false;
    start();
}

void RelayStream::reconnect() {
    stop();
    // Without an earlier connect there is no handler to deliver to. Unlike connect, this replaces
    // a running task, and it also ends a pause.
    if (!m_onFrame)
        return;
    m_paused = false;
    start();
}

QUrl RelayStream::streamURL(const QUrl& baseURL) {
    QUrl url = relayRequestURL(baseURL, QStringLiteral("v1/stream"));
    // Only "http" maps to ws; any other scheme gets the encrypted wss.
    url.setScheme(baseURL.scheme() == QLatin1String("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
    return url;
}

void RelayStream::start() {
    m_run = std::make_shared<Run>(m_scheduler);
    // The task starts at once and runs to its first suspension, so m_run must be set before.
    // Dropping the returned Task does not end it; the Run it holds keeps its state alive.
    runStream(m_run);
}

void RelayStream::setState(RelayConnectionState state) {
    m_state = std::move(state);
    if (m_onState)
        m_onState(m_state);
}

QCoro::Task<> RelayStream::runStream(std::shared_ptr<Run> run) {
    int attempt = 0;
    // The order matters: a cancelled run may have outlived the stream, and then m_paused must not
    // be read.
    while (!run->cancelled && !m_paused) {
        setState(RelayConnectionState::connecting());
        bool refused = false;
        bool keyringLocked = false;
        QString reason;
        try {
            const QString token = co_await m_client.registerDevice();
            if (run->cancelled)
                co_return;
            openSocket(*run, token);
            co_await receiveLoop(run, attempt);
        } catch (const std::exception& error) {
            if (run->cancelled)
                co_return;
            reason = describe(error);
            qCInfo(Log::relay).noquote() << "Relay disconnected:" << reason;
            const auto* relayError = dynamic_cast<const RelayError*>(&error);
            // co_await is not allowed in a catch handler, so the handler only notes what to do and
            // the token is deleted further down.
            refused = relayError && (relayError->isHttpStatus(401) || relayError->isHttpStatus(403));
            const auto* keychainError = dynamic_cast<const KeychainError*>(&error);
            keyringLocked = keychainError && keychainError->errorCase() == KeychainError::Case::locked;
        }
        // A cancelled run may outlive the stream: it touches nothing but itself from here.
        if (run->cancelled)
            co_return;
        run->forgetSocket();
        if (refused)
            co_await forgetRefusedToken();
        if (run->cancelled)
            co_return;
        if (keyringLocked) {
            // Retrying cannot help until the user unlocks: the owner reconnects then.
            setState(RelayConnectionState::failed(KeychainError::locked().text()));
            // The run stays parked with m_run set, so connect alone does not restart it;
            // reconnect, or pause and resume, does.
            while (!run->cancelled)
                co_await run->nextEvent();
            co_return;
        }
        // Three failures in a row give attempts 1, 2 and 3. Once a connection delivers a message,
        // receiveLoop resets the count, and the next drop is attempt 1 again.
        ++attempt;
        const std::chrono::milliseconds delay = ReconnectBackoff::delay(attempt, m_random);
        setState(RelayConnectionState::retrying(m_scheduler.now().addMSecs(delay.count()), attempt, reason));
        co_await sleep(run, delay);
    }
}

QCoro::Task<> RelayStream::receiveLoop(std::shared_ptr<Run> run, int& attempt) {
    bool first = true;
    for (;;) {
        while (!run->cancelled && run->inbox.isEmpty() && !run->failure)
            co_await run->nextEvent();
        if (run->cancelled)
            co_return;
        // Messages that arrived before a failure are handled first; the failure is thrown only
        // when the inbox is empty.
        if (run->inbox.isEmpty())
            std::rethrow_exception(run->failure);
        // What arrived while the last messages were handled goes on together, as one batch.
        const qsizetype count = std::min(run->inbox.size(), maxBatchMessages);
        QList<QByteArray> messages = run->inbox.first(count);
        run->inbox.remove(0, count);
        // The first message, not the opened socket, counts as connected. A relay that accepts and
        // then drops at once therefore keeps raising the attempt number.
        if (first) {
            first = false;
            attempt = 0;
            setState(RelayConnectionState::connected());
        }
        co_await m_client.handleStreamMessages(std::move(messages), *run->socket, m_onFrame);
        if (run->cancelled)
            co_return;
    }
}

void RelayStream::openSocket(Run& run, const QString& token) {
    const QUrl url = streamURL(m_client.baseURL());
    if (!url.isValid() || url.host().isEmpty())
        throw RelayError::badResponse();
    run.socket = std::make_unique<QWebSocket>();
    QWebSocket* socket = run.socket.get();
    RelayWire::limitIncomingSize(*socket);
    // A raw pointer is enough: the connections hang on run.context, a member of the Run, and end
    // with it.
    Run* target = &run;
    QObject::connect(socket, &QWebSocket::connected, &run.context, [target] {
        target->cancelCall(target->openingCall);
        target->schedulePing();
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, &run.context, [target](const QString& text) {
        target->inbox.append(text.toUtf8());
        target->notify();
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, &run.context,
                     [target](const QByteArray& data) {
                         target->inbox.append(data);
                         target->notify();
                     });
    QObject::connect(socket, &QWebSocket::pong, &run.context,
                     [target] { target->cancelCall(target->pongCall); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &run.context,
                     [target, socket] { target->fail(socketFailure(socket->errorString())); });
    QObject::connect(socket, &QWebSocket::disconnected, &run.context, [target] {
        target->fail(std::make_exception_ptr(
            RelayStreamError::socketFailed(QStringLiteral("the relay closed the connection"))));
    });
    // The deadline covers the time until connected is emitted, whose handler cancels it.
    run.openingCall = m_scheduler.after(openingTimeout, &run.context, [target] {
        target->fail(std::make_exception_ptr(RelayStreamError::openingTimedOut()));
    });
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    socket->open(request);
}

QCoro::Task<> RelayStream::sleep(std::shared_ptr<Run> run, std::chrono::milliseconds delay) {
    run->slept = false;
    Run* target = run.get();
    m_scheduler.after(delay, &run->context, [target] {
        target->slept = true;
        target->notify();
    });
    // A wake-up left over from the old socket can arrive early, so only the timer's flag or a
    // cancel ends the wait.
    while (!run->cancelled && !run->slept)
        co_await run->nextEvent();
}

QCoro::Task<> RelayStream::forgetRefusedToken() {
    try {
        co_await m_keychain.deleteItem(RelayClient::deviceTokenAccount);
    } catch (const std::exception&) {
        // The next attempt is refused again and tries once more.
    }
}
