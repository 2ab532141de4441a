/*
 * Loads a source by model and id, and saves new forwarding URLs for it through the model. Changing
 * either input runs reload, which refreshes m_source and with it the values the getters derive. A
 * save works on copies across its await, then reloads on success or records the error text.
 */
#include "wizard/forwardingsave.h"

#include "core/appmodel.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "platform/uuidtext.h"

#include <exception>

ForwardingSave::ForwardingSave(QObject* parent)
    : QObject(parent) {}

void ForwardingSave::setModel(AppModel* model) {
    if (m_model == model)
        return;
    m_model = model;
    reload();
}

QString ForwardingSave::sourceIDText() const {
    return m_sourceID;
}

void ForwardingSave::setSourceIDText(const QString& id) {
    if (m_sourceID == id)
        return;
    m_sourceID = id;
    reload();
}

QString ForwardingSave::storedProduction() const {
    return m_source ? m_source->forwardURL.value_or(QString()) : QString();
}

QString ForwardingSave::storedSandbox() const {
    return m_source ? m_source->forwardSandboxURL.value_or(QString()) : QString();
}

bool ForwardingSave::forwards() const {
    return m_source && (m_source->forwardURL || m_source->forwardSandboxURL);
}

QString ForwardingSave::provider() const {
    return m_source ? m_source->providerRaw : QString();
}

void ForwardingSave::save(const QString& production, const QString& sandbox) {
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    runSave(production, sandbox);
}

QCoro::Task<> ForwardingSave::runSave(QString production, QString sandbox) {
    // The flag is set before the first await, so a second call made while the save is suspended
    // returns here. Without a loaded source there is nothing to save to.
    if (m_saving || !m_model || !m_source)
        co_return;
    setSaving(true);
    setProblem(QString());
    // This object may be deleted during the await; the guarded pointer then turns null and no
    // member may be touched.
    QPointer<ForwardingSave> self(this);
    // Held by value: the save goes on if the sheet closes.
    const QPointer<AppModel> model = m_model;
    // A copy, because reload can reset m_source while the save is suspended.
    const Source source = *m_source;
    QString problem;
    try {
        co_await model->saveForwardURLs(source, std::move(production), std::move(sandbox));
    } catch (const std::exception& error) {
        problem = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (problem.isEmpty()) {
        // Reloading first lets handlers of saved read the new URLs. The saving flag is still set
        // at that point, so a save started from such a handler is ignored.
        reload();
        emit saved();
    } else {
        setProblem(problem);
    }
    setSaving(false);
}

void ForwardingSave::reload() {
    // Clearing first means a missing model, an empty id or a failed read leaves no source instead
    // of the previous one.
    m_source.reset();
    if (m_model && !m_sourceID.isEmpty()) {
        try {
            m_source = m_model->store().mainContext().source(QUuid(m_sourceID));
        } catch (const StoreError&) {
            // An unreadable store leaves nothing to edit; the banner reports the store itself.
        }
    }
    emit sourceChanged();
}

void ForwardingSave::setSaving(bool saving) {
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void ForwardingSave::setProblem(const QString& problem) {
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
