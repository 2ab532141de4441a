#pragma once

#include "model/source.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// The app's payment-provider connections, earliest first, as the rows of its screen show them.
class SourceRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AppDetailModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles {
        SourceIDRole = Qt::UserRole + 1,
        ProviderRole,    // the stored provider name
        DisplayNameRole, // the provider's display name
        IsPrimaryRole,
        StatusRole,     // "connected", "waiting" or "error"
        StatusTextRole, // the label, or the error message as stored
        ModeTextRole,
        LastEventTextRole, // "Last event …", empty without a last event
        ForwardHostRole,   // empty when nothing is forwarded to a host
        AuditCaseRole,     // the stored verdict's case, empty without a readable one
        AuditExplanationRole,
        ShowsForwardingRole,
        ForwardURLRole, // the stored texts, empty when none
        ForwardSandboxURLRole,
        IsLastRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_sources.size()); }

    // The app's sources as the store gives them; the texts are measured from `now`.
    void setSources(std::vector<Source> sources, const QDateTime& now);
    std::optional<Source> source(const QString& idText) const;

signals:
    void countChanged();

private:
    std::vector<Source> m_sources;
    QDateTime m_now;
};

// The host, percent-encoded, of the forward URL (else the sandbox one); empty when it has none.
QString forwardHost(const Source& source);
