#pragma once

#include "platform/updatefeed.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QJSEngine;
class QNetworkAccessManager;
class QQmlEngine;
class UpdateChecker;
class UserDefaults;

// Where updates come from; the build fills it (both empty unless configured).
struct UpdaterConfiguration {
    QString feedURL;
    QString publicKey; // base64 Ed25519

    static UpdaterConfiguration fromBuild();
    // The key's 32 raw bytes; none unless it is an Ed25519 public key.
    std::optional<QByteArray> signingKey() const;
};

// The application's one contact with the update feed. Updating is available only when the build holds an
// https feed and a signing key; then it checks automatically while that is on, and a check tells the user of
// a newer version and offers its page. Nothing downloaded is ever run.
class AppUpdater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
                   automaticallyChecksChanged)
public:
    AppUpdater(const UpdaterConfiguration& configuration, UserDefaults& defaults,
               QNetworkAccessManager& network, QObject* parent = nullptr);
    ~AppUpdater() override;

    // A key that is an Ed25519 public key (base64 of 32 bytes, blanks and tabs trimmed) and a feed address
    // that parses with the https scheme.
    static bool isUpdaterConfigured(const UpdaterConfiguration& configuration);

    bool isAvailable() const { return m_checker != nullptr; }
    bool automaticallyChecks() const { return m_storedAutomaticallyChecks; }
    void setAutomaticallyChecks(bool on);

    // A user-initiated check: answers with updateAvailable, upToDate or checkFailed. Does nothing while
    // unavailable.
    Q_INVOKABLE void checkForUpdates();
    // Opens the page of the release last announced.
    Q_INVOKABLE void openReleasePage() const;

    const std::optional<UpdateEntry>& announced() const { return m_announced; }

    // The process's updater, which main() creates before any QML is loaded.
    static void setProcessInstance(AppUpdater* updater);
    static AppUpdater* create(QQmlEngine*, QJSEngine*);

signals:
    void automaticallyChecksChanged();
    void updateAvailable(const QString& version);
    void upToDate();
    // The feed could not be read; `reason` says why.
    void checkFailed(const QString& reason);

private:
    void announce(const UpdateEntry& entry);

    bool m_storedAutomaticallyChecks = true;
    std::unique_ptr<UpdateChecker> m_checker;
    std::optional<UpdateEntry> m_announced;
};
