/*
 * Keeps the newest sale of one source in m_sale and announces changes to it. Model, source and
 * store changes lead to reload, which needs both model and source before it queries; the displayed
 * line is formatted anew on each read.
 */
#include "wizard/firsteventwatcher.h"

#include "core/appmodel.h"
#include "core/followstore.h"
#include "model/salephrases.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/uuidtext.h"

FirstEventWatcher::FirstEventWatcher(QObject* parent)
    : QObject(parent) {}

void FirstEventWatcher::setModel(AppModel* model) {
    // The member is handed over here and not assigned below, so this call must precede reload,
    // which reads it. A false result ends the setter without a signal.
    if (!followStore(this, m_model, model, &FirstEventWatcher::reload))
        return;
    reload();
    emit modelChanged();
}

QString FirstEventWatcher::sourceIDText() const {
    return m_sourceID ? uuidText(*m_sourceID) : QString();
}

void FirstEventWatcher::setSourceIDText(const QString& id) {
    // Unparsable text gives a null UUID and is ignored, leaving a later valid id free to be set.
    const QUuid uuid(id);
    if (m_sourceID || uuid.isNull())
        return;
    m_sourceID = uuid;
    reload();
    emit sourceIDChanged();
}

void FirstEventWatcher::setMasked(bool masked) {
    if (m_masked == masked)
        return;
    m_masked = masked;
    // The sale is unchanged, but its line now reads differently, and both properties notify
    // through this signal.
    emit saleChanged();
}

QString FirstEventWatcher::saleLine() const {
    return m_sale ? saleLine(*m_sale, m_masked) : QString();
}

QString FirstEventWatcher::saleLine(const SaleEvent& sale, bool masked) {
    static const QString separator = QStringLiteral(" \u00B7 ");
    const QString amount = sale.amount().formatted();
    QString line = kindTitle(sale.kind()) + separator + (masked ? maskedAmount(amount) : amount);
    // Only presence counts: an empty product name still adds the separator.
    if (sale.productName)
        line += separator + *sale.productName;
    return line;
}

void FirstEventWatcher::reload() {
    std::optional<SaleEvent> sale;
    if (m_model && m_sourceID) {
        try {
            sale = m_model->store().mainContext().newestSale(*m_sourceID);
        } catch (const StoreError&) {
            // An unreadable store keeps the row waiting; the banner reports the store itself.
        }
    }
    // Comparing first keeps store commits that do not alter the newest sale from signalling QML.
    if (sale == m_sale)
        return;
    m_sale = std::move(sale);
    emit saleChanged();
}
