#pragma once

#include "core/appmodel.h"
#include "core/exportrange.h"
#include "settings/csvdocument.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class LatestLoad;

// The Data tab: exports the sales of a chosen range as a CSV file, shows how much is stored and erases it
// all. The save dialog is open exactly while an export document is held. An export's rows and text are made
// on a worker while the tab shows its progress.
class DataSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    // An ExportRange's stored name.
    Q_PROPERTY(QString range READ rangeName WRITE setRangeName NOTIFY rangeChanged)
    // {range, label} for each range, in order.
    Q_PROPERTY(QVariantList ranges READ ranges CONSTANT)
    Q_PROPERTY(bool includeTest READ includeTest WRITE setIncludeTest NOTIFY includeTestChanged)
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY exportMessageChanged)
    Q_PROPERTY(bool hasExportDocument READ hasExportDocument NOTIFY exportDocumentChanged)
    // An export's rows and text are being made; its button waits meanwhile.
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    // Where the save dialog starts: the documents folder (home when there is none) and "Pennyloft sales
    // <UTC date>.csv".
    Q_PROPERTY(QUrl proposedFile READ proposedFile NOTIFY exportDocumentChanged)
    Q_PROPERTY(QUrl proposedFolder READ proposedFolder NOTIFY exportDocumentChanged)
    // "3 apps, 120 sales".
    Q_PROPERTY(QString storedText READ storedText NOTIFY countsChanged)
    Q_PROPERTY(bool resetting READ resetting NOTIFY resettingChanged)
public:
    explicit DataSettingsModel(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);

    ExportRange range() const { return m_range; }
    QString rangeName() const;
    void setRangeName(const QString& name);
    static QString label(ExportRange range);
    QVariantList ranges() const;

    bool includeTest() const { return m_includeTest; }
    void setIncludeTest(bool include);

    QString exportMessage() const { return m_exportMessage.value_or(QString()); }
    const std::optional<CSVDocument>& exportDocument() const { return m_exportDocument; }
    bool hasExportDocument() const { return m_exportDocument.has_value(); }
    bool exporting() const;
    QUrl proposedFile() const;
    QUrl proposedFolder() const;
    // "Pennyloft sales " and the UTC calendar date of `now`.
    static QString proposedFileName(const QDateTime& now);

    qint64 appCount() const { return m_appCount; }
    qint64 saleCount() const { return m_saleCount; }
    QString storedText() const;
    bool resetting() const { return m_resetting; }

    // Reads the range's rows on the worker; with rows, holds their CSV text as the document to save.
    // Ignored while an export is being made.
    Q_INVOKABLE void exportCSV();
    // The save dialog's choice: writes the document there and drops it.
    Q_INVOKABLE void exportFinished(const QUrl& location);
    // The save dialog closed without a choice; the message stays.
    Q_INVOKABLE void exportCancelled();
    // The confirmed reset: erases everything; the counts fall to zero as the store announces it.
    Q_INVOKABLE void resetAllData();

    // Reads the counts the store keeps again; a store that cannot be read keeps the last ones.
    void reloadCounts();

signals:
    void modelChanged();
    void rangeChanged();
    void includeTestChanged();
    void exportMessageChanged();
    void exportDocumentChanged();
    void exportingChanged();
    void countsChanged();
    void resettingChanged();

private:
    void setExportMessage(QString message);
    void setExportDocument(std::optional<CSVDocument> document);
    void setResetting(bool resetting);

    QPointer<AppModel> m_model;
    LatestLoad* m_export = nullptr;
    ExportRange m_range = ExportRange::allTime;
    bool m_includeTest = false;
    std::optional<QString> m_exportMessage;
    std::optional<CSVDocument> m_exportDocument;
    QString m_proposedName;
    qint64 m_appCount = 0;
    qint64 m_saleCount = 0;
    bool m_resetting = false;
};
