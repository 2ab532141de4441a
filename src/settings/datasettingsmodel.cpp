/*
 * Exports sales in steps: exportCSV copies the chosen settings into a job for the worker, whose
 * callback sets the message and, when there are rows, holds the CSV document. exportFinished then
 * writes that document or exportCancelled drops it. The stored counts are read separately from the
 * store's main context, and the reset runs as a coroutine behind a flag that blocks a second one.
 */
#include "settings/datasettingsmodel.h"

#include "core/appmodel.h"
#include "core/followstore.h"
#include "dashboards/latestload.h"
#include "model/calendar.h"
#include "model/csvtext.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/savelocation.h"

#include <QDir>
#include <QStandardPaths>
#include <QVariantMap>

#include <exception>

namespace {

// What the worker makes of an export: the rows' count and CSV text, or why the rows could not be read.
struct ExportText {
    // Has to be checked before rows: a failed read can leave rows at 0, which would otherwise pass
    // for an empty range.
    std::optional<QString> failure;
    qsizetype rows = 0;
    QString text;
};

} // namespace

DataSettingsModel::DataSettingsModel(QObject* parent)
    : QObject(parent) {}

void DataSettingsModel::setModel(AppModel* model) {
    if (!followStore(this, m_model, model, &DataSettingsModel::reloadCounts))
        return;
    // The loader is tied to one model's store, so it is replaced along with the model. Without a
    // model it is null, which exporting() allows for.
    delete m_export;
    m_export = model ? new LatestLoad(model->store(), this) : nullptr;
    reloadCounts();
    emit modelChanged();
}

QString DataSettingsModel::rangeName() const {
    return ::storedText(m_range);
}

void DataSettingsModel::setRangeName(const QString& name) {
    // A name that matches no range is ignored and the current choice stays.
    const std::optional<ExportRange> chosen = fromStoredText<ExportRange>(name);
    if (!chosen || *chosen == m_range)
        return;
    m_range = *chosen;
    emit rangeChanged();
}

QString DataSettingsModel::label(ExportRange range) {
    switch (range) {
    case ExportRange::allTime:
        return QStringLiteral("All time");
    case ExportRange::thisYear:
        return QStringLiteral("This year");
    case ExportRange::last30:
        return QStringLiteral("Last 30 days");
    }
    return {};
}

QVariantList DataSettingsModel::ranges() const {
    QVariantList list;
    for (ExportRange range : allCases<ExportRange>())
        list.append(QVariantMap{{QStringLiteral("range"), ::storedText(range)},
                                {QStringLiteral("label"), label(range)}});
    return list;
}

void DataSettingsModel::setIncludeTest(bool include) {
    if (m_includeTest == include)
        return;
    m_includeTest = include;
    emit includeTestChanged();
}

QUrl DataSettingsModel::proposedFile() const {
    const QString folder = SaveLocation::proposedFolder(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(folder).filePath(m_proposedName + QStringLiteral(".csv")));
}

QUrl DataSettingsModel::proposedFolder() const {
    return QUrl::fromLocalFile(SaveLocation::proposedFolder(QStandardPaths::DocumentsLocation));
}

QString DataSettingsModel::proposedFileName(const QDateTime& now) {
    // The day is the UTC one: at 00:30 in a zone two hours ahead of UTC, the name carries the
    // previous day.
    return QStringLiteral("Pennyloft sales ") + now.toUTC().date().toString(Qt::ISODate);
}

QString DataSettingsModel::storedText() const {
    return QStringLiteral("%1 apps, %2 sales").arg(m_appCount).arg(m_saleCount);
}

bool DataSettingsModel::exporting() const {
    return m_export && m_export->loading();
}

void DataSettingsModel::exportCSV() {
    if (!m_model || exporting())
        return;
    // The job gets copies of the range, the test switch, the time and the calendar and never
    // touches this object, so it can run on the worker and later changes in the tab do not affect
    // it.
    m_export->start(
        [range = m_range, includeTest = m_includeTest, now = m_model->clock().now(),
         calendar = Calendar::current()](const StoreContext& context) {
            ExportText made;
            // An exception becomes text here, so the callback receives it like any other result
            // and can show it.
            try {
                const QList<ExportRow> rows =
                    AppModel::exportRows(context, range, includeTest, now, calendar);
                made.rows = rows.size();
                if (!rows.isEmpty())
                    made.text = csvText(rows);
            } catch (const std::exception& error) {
                made.failure = QString::fromUtf8(error.what());
            }
            return made;
        },
        [this](std::shared_ptr<ExportText> made) {
            // Announces the end of the load; its start is announced at the bottom of exportCSV,
            // once start() has been called.
            emit exportingChanged();
            if (made->failure)
                setExportMessage(QStringLiteral("Couldn't read sales: ") + *made->failure);
            else if (made->rows == 0)
                setExportMessage(QStringLiteral("No sales in this range."));
            else {
                setExportMessage(QStringLiteral("%1 sales").arg(made->rows));
                // The name must be set before the document: proposedFile is announced through
                // exportDocumentChanged, so in the other order its readers would still get the
                // previous name.
                m_proposedName =
                    proposedFileName(m_model ? m_model->clock().now() : QDateTime::currentDateTimeUtc());
                setExportDocument(CSVDocument{std::move(made->text)});
            }
        });
    emit exportingChanged();
}

void DataSettingsModel::exportFinished(const QUrl& location) {
    if (!m_exportDocument)
        return;
    // The document is taken out and cleared before anything can fail, so a non-local location or a
    // failed write drops it too, and another try needs a new export.
    const CSVDocument document = std::move(*m_exportDocument);
    setExportDocument(std::nullopt);
    const QString path = SaveLocation::localPath(location);
    if (path.isEmpty()) {
        setExportMessage(QStringLiteral("Export failed: ") + SaveLocation::notLocalText);
        return;
    }
    try {
        document.write(path);
    } catch (const CSVWriteError& error) {
        setExportMessage(QStringLiteral("Export failed: ") + error.text());
        return;
    }
    setExportMessage(QStringLiteral("Exported."));
}

void DataSettingsModel::exportCancelled() {
    setExportDocument(std::nullopt);
}

void DataSettingsModel::resetAllData() {
    // The flag stays set until the erase has ended, so a second request meanwhile does nothing.
    if (!m_model || m_resetting)
        return;
    setResetting(true);
    // The lambda captures nothing because it is destroyed at the end of this statement, while its
    // parameters live on in the coroutine. Both are QPointers, since the tab or the model may be
    // gone when the erase returns.
    [](QPointer<DataSettingsModel> tab, QPointer<AppModel> model) -> QCoro::Task<> {
        if (model)
            co_await model->eraseAllData();
        if (tab)
            tab->setResetting(false);
    }(this, m_model);
}

void DataSettingsModel::reloadCounts() {
    // Both counts are gathered in locals first, so a read that fails halfway leaves the old pair
    // together. Without a model they stay zero, and the sales are summed over all environments the
    // store lists.
    qint64 apps = 0;
    qint64 sales = 0;
    if (m_model) {
        try {
            const StoreContext& context = m_model->store().mainContext();
            apps = context.appCount();
            for (const QString& environment : context.saleEnvironments())
                sales += context.keptSaleCount(environment);
        } catch (const std::exception&) {
            return;
        }
    }
    if (apps == m_appCount && sales == m_saleCount)
        return;
    m_appCount = apps;
    m_saleCount = sales;
    emit countsChanged();
}

void DataSettingsModel::setExportMessage(QString message) {
    // An unset message differs even from an empty text, so the first call always signals.
    if (m_exportMessage == message)
        return;
    m_exportMessage = std::move(message);
    emit exportMessageChanged();
}

void DataSettingsModel::setExportDocument(std::optional<CSVDocument> document) {
    // Replacing one document with another signals as well; only clearing when none is held stays
    // silent.
    const bool had = m_exportDocument.has_value();
    m_exportDocument = std::move(document);
    if (had || m_exportDocument)
        emit exportDocumentChanged();
}

void DataSettingsModel::setResetting(bool resetting) {
    if (m_resetting == resetting)
        return;
    m_resetting = resetting;
    emit resettingChanged();
}
