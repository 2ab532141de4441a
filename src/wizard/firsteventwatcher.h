#pragma once

#include "model/saleevent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;

// The newest sale, by the time it was stored, of the connect step's draft source: read again whenever the
// store commits, the pipeline's commits included.
class FirstEventWatcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    // Upper-case UUID text of the source; set once.
    Q_PROPERTY(QString sourceID READ sourceIDText WRITE setSourceIDText NOTIFY sourceIDChanged)
    // Masks the line's amount: privacy mode.
    Q_PROPERTY(bool masked READ masked WRITE setMasked NOTIFY saleChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY saleChanged)
    // "Purchase · $9.99 · Pro"; empty while no sale is stored.
    Q_PROPERTY(QString saleLine READ saleLine NOTIFY saleChanged)
public:
    explicit FirstEventWatcher(QObject* parent = nullptr);

    AppModel* model() const { return m_model; }
    void setModel(AppModel* model);
    QString sourceIDText() const;
    void setSourceIDText(const QString& id);
    bool masked() const { return m_masked; }
    void setMasked(bool masked);
    bool connected() const { return m_sale.has_value(); }
    QString saleLine() const;

    static QString saleLine(const SaleEvent& sale, bool masked);

signals:
    void modelChanged();
    void sourceIDChanged();
    void saleChanged();

private:
    void reload();

    QPointer<AppModel> m_model;
    std::optional<QUuid> m_sourceID;
    bool m_masked = false;
    std::optional<SaleEvent> m_sale;
};
