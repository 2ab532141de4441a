/*
 * A list model of an app's sources, ordered by createdAt with the earliest first, that hands QML
 * finished texts. data() works each one out on request from the stored Source and the moment given
 * to setSources. setSources turns the old list into the new one by single removals and insertions
 * instead of a reset, so views can keep the rows that stay. source() finds a record again by the
 * id text that the rows give out.
 */
#include "appdetail/sourcerowsmodel.h"

#include "design/datetexts.h"
#include "platform/uuidtext.h"
#include "providers/sourcekeyaudit.h"

#include <QTimeZone>
#include <QUrl>

#include <algorithm>

QString forwardHost(const Source& source) {
    // The sandbox URL is used only when no forwardURL is set. A forwardURL that is set but invalid
    // gives an empty host and does not fall back to it.
    const std::optional<QString>& text = source.forwardURL ? source.forwardURL : source.forwardSandboxURL;
    if (!text)
        return {};
    // Strict mode refuses malformed text that the default mode would try to mend. The fully
    // encoded host shows an international name in its ASCII form.
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() ? url.host(QUrl::FullyEncoded) : QString();
}

namespace {

// Fixed names for QML to compare with, kept apart from the wording of statusText, which for an
// error is the source's own message.
QString statusName(SourceStatus::Case status) {
    switch (status) {
    case SourceStatus::Case::connected:
        return QStringLiteral("connected");
    case SourceStatus::Case::waiting:
        return QStringLiteral("waiting");
    case SourceStatus::Case::error:
        return QStringLiteral("error");
    }
    return {};
}

QString statusText(const SourceStatus& status) {
    switch (status.status) {
    case SourceStatus::Case::connected:
        return QStringLiteral("Connected");
    case SourceStatus::Case::waiting:
        return QStringLiteral("Waiting for first event");
    case SourceStatus::Case::error:
        return status.message;
    }
    return {};
}

QString auditCase(const std::optional<KeyAudit>& audit) {
    if (!audit)
        return {};
    const nlohmann::json json = audit->toJson();
    // The first key of the audit's JSON object serves as the case name. toJson must yield an
    // object or something empty, since key() throws on other JSON values.
    return json.empty() ? QString() : QString::fromStdString(json.begin().key());
}

} // namespace

int SourceRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant SourceRowsModel::data(const QModelIndex& index, int role) const {
    // Refuses indexes of another model or past the last row, which keeps the subscript below in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Source& source = m_sources[std::size_t(index.row())];
    switch (role) {
    case SourceIDRole:
        return uuidText(source.id);
    case ProviderRole:
        return storedText(source.provider());
    case DisplayNameRole:
        return displayName(source.provider());
    case IsPrimaryRole:
        return source.isPrimary;
    case StatusRole:
        return statusName(source.status().status);
    case StatusTextRole:
        return statusText(source.status());
    case ModeTextRole:
        return sourceModeText(source.mode());
    case LastEventTextRole:
        if (!source.lastEventAt)
            return QString();
        // The age is measured from m_now and not from the clock, so all rows agree and the text
        // stands still until the next setSources.
        return QStringLiteral("Last event ") +
               RelativeTimeFormatter::shared().text(*source.lastEventAt, m_now, QTimeZone::systemTimeZone(),
                                                    RelativeTimeFormatter::Style::relaxed);
    case ForwardHostRole:
        return forwardHost(source);
    case AuditCaseRole:
        return auditCase(storedKeyAudit(source));
    case AuditExplanationRole: {
        const auto audit = storedKeyAudit(source);
        return audit ? audit->explanation() : QString();
    }
    case ShowsForwardingRole:
        return source.provider() == ProviderKind::appStore && source.mode() != SourceMode::apiOnly;
    case ForwardURLRole:
        return source.forwardURL.value_or(QString());
    case ForwardSandboxURLRole:
        return source.forwardSandboxURL.value_or(QString());
    case IsLastRole:
        // The answer depends on the neighbours: adding a row at the end changes it for the row
        // before, though that source is the same.
        return index.row() == count() - 1;
    }
    return {};
}

QHash<int, QByteArray> SourceRowsModel::roleNames() const {
    return {{SourceIDRole, "sourceID"},
            {ProviderRole, "provider"},
            {DisplayNameRole, "displayName"},
            {IsPrimaryRole, "isPrimary"},
            {StatusRole, "status"},
            {StatusTextRole, "statusText"},
            {ModeTextRole, "modeText"},
            {LastEventTextRole, "lastEventText"},
            {ForwardHostRole, "forwardHost"},
            {AuditCaseRole, "auditCase"},
            {AuditExplanationRole, "auditExplanation"},
            {ShowsForwardingRole, "showsForwarding"},
            {ForwardURLRole, "forwardURL"},
            {ForwardSandboxURLRole, "forwardSandboxURL"},
            {IsLastRole, "isLast"}};
}

void SourceRowsModel::setSources(std::vector<Source> sources, const QDateTime& now) {
    // Sources with equal createdAt keep the order they were given in.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const Source& a, const Source& b) { return a.createdAt < b.createdAt; });
    m_now = now;
    const int before = count();
    // Rows that left go first, so that what stays keeps its place; then newcomers join at their place.
    for (int row = before - 1; row >= 0; --row) {
        // Going from the last row down keeps the numbers of the rows still to be checked valid
        // after a removal. The id refers into m_sources, so it must not be used after the erase.
        const QUuid& id = m_sources[std::size_t(row)].id;
        if (std::none_of(sources.begin(), sources.end(), [&](const Source& s) { return s.id == id; })) {
            beginRemoveRows({}, row, row);
            m_sources.erase(m_sources.begin() + row);
            endRemoveRows();
        }
    }
    // At each step the rows before this one already match the new list. From A, B, C to C, A, B:
    // row 0 finds C at place 2, takes it out and inserts it at 0, and rows 1 and 2 then match.
    // With unique ids both lists end up equally long.
    for (std::size_t row = 0; row < sources.size(); ++row) {
        if (row < m_sources.size() && m_sources[row].id == sources[row].id) {
            m_sources[row] = sources[row];
            continue;
        }
        // A kept source whose createdAt changed moves: out of its old place, into its new one.
        const auto moved =
            std::find_if(m_sources.begin() + std::ptrdiff_t(std::min(row, m_sources.size())), m_sources.end(),
                         [&](const Source& s) { return s.id == sources[row].id; });
        if (moved != m_sources.end()) {
            // The row number is taken before the erase, which invalidates the iterator. It is
            // larger than the target row, so the removal does not shift the rows already in place.
            const int from = int(moved - m_sources.begin());
            beginRemoveRows({}, from, from);
            m_sources.erase(moved);
            endRemoveRows();
        }
        // Views must be told before and after the vector changes, with the row it really gets. A
        // moved source thus appears to them as one removal and one insertion.
        beginInsertRows({}, int(row), int(row));
        m_sources.insert(m_sources.begin() + std::ptrdiff_t(row), sources[row]);
        endInsertRows();
    }
    // Every row is reported, for all roles, because a new m_now alters the last event texts and a
    // new neighbour alters isLast even where the source is unchanged. The check is needed as an
    // empty list has no first index.
    if (!m_sources.empty())
        emit dataChanged(index(0), index(count() - 1));
    // One source replaced by another leaves the count equal, and then no signal is sent.
    if (count() != before)
        emit countChanged();
}

// Returns a copy, which stays valid when a later setSources changes the list; an unknown id gives
// none.
std::optional<Source> SourceRowsModel::source(const QString& idText) const {
    for (const Source& source : m_sources)
        if (uuidText(source.id) == idText)
            return source;
    return std::nullopt;
}
