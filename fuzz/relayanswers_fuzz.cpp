#include "core/ingest/keychainstore.h"
#include "core/relay/relayclient.h"
#include "platform/secretmemorybackend.h"
#include "platform/userfacingerror.h"
#include "support/waitfortask.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>

namespace {

struct CannedAnswer {
    int status = 500;
    QByteArray body;
};

// A reply that is already complete; it reports so from the event loop, as a real one would.
class CannedReply : public QNetworkReply {
public:
    CannedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
                CannedAnswer answer, QObject* parent)
        : QNetworkReply(parent)
        , m_body(std::move(answer.body)) {
        setRequest(request);
        setOperation(operation);
        setUrl(request.url());
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer.status);
        open(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this] {
            setFinished(true);
            emit readyRead();
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override {
        return m_body.size() - m_offset + QNetworkReply::bytesAvailable();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, m_body.size() - m_offset);
        std::memcpy(data, m_body.constData() + m_offset, static_cast<size_t>(count));
        m_offset += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_offset = 0;
};

// Answers each request with the next canned answer, and with a 500 once they run out.
class CannedNetwork : public QNetworkAccessManager {
public:
    std::deque<CannedAnswer> answers;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override {
        CannedAnswer answer;
        if (!answers.empty()) {
            answer = std::move(answers.front());
            answers.pop_front();
        }
        return new CannedReply(request, operation, std::move(answer), this);
    }
};

// Answers separated by the record separator 0x1E; each starts with a three-digit status, else it is a 200.
std::deque<CannedAnswer> answersFrom(const QByteArray& input) {
    std::deque<CannedAnswer> answers;
    for (const QByteArray& part : input.split('\x1e')) {
        CannedAnswer answer{200, part};
        if (part.size() >= 3 && std::isdigit(part[0]) && std::isdigit(part[1]) && std::isdigit(part[2])) {
            answer.status = part.first(3).toInt();
            answer.body = part.sliced(3);
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

// The relay's HTTP answers to registration, endpoint creation (with the re-registration after a 401) and
// forwarding, in the order the client asks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CannedNetwork network;
    network.answers =
        answersFrom(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    KeychainStore keychain(QStringLiteral("fuzz"), std::make_unique<SecretMemoryBackend>());
    RelayClient client(QUrl(QStringLiteral("https://relay.example.com/")), keychain, network);
    try {
        const RelayEndpoint endpoint = waitForTask(client.createEndpoint(QStringLiteral("Fuzz · Stripe")));
        const QString token = waitForTask(client.registerDevice());
        waitForTask(client.setForwardURLs(
            endpoint.endpointID, QUrl(QStringLiteral("https://example.com/hook")), std::nullopt, token));
        waitForTask(client.deleteEndpoint(endpoint.endpointID));
    } catch (const UserFacingError&) {
    }
    return 0;
}
