/*
 * Holds a copy of one TrackedApp record and serves it to QML as the header's properties. Edits
 * leave the copy alone: they go to the store by the record's id, and new values show once setApp
 * brings the changed record. An icon import reads and scales on a worker thread, then returns to
 * the header through a coroutine. Two generation counters tell whether a result is still the
 * awaited one.
 */
#include "appdetail/appheadermodel.h"

#include "appdetail/appcurrencychoice.h"
#include "core/appmodel.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/storeerror.h"
#include "shared/widget/hexcolor.h"
#include "wizard/iconfile.h"
#include "wizard/iconimage.h"

#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <qcorotask.h>

namespace {

// Both steps in one plain function: g++ 12 mishandles lambdas that copy a coroutine's parameters.
QFuture<std::optional<QByteArray>> iconPNG(const QString& path) {
    // The path is captured by value because the worker may still run after this call has returned.
    return QtConcurrent::run([path]() -> std::optional<QByteArray> {
        const std::optional<QByteArray> bytes = readIconFile(path);
        return bytes ? downscaledPNG(*bytes, AppHeaderModel::iconPixels) : std::nullopt;
    });
}

// All parameters are taken by value so that the coroutine frame owns them across the suspension.
// The QPointer turns null if the header is destroyed meanwhile, and the result is then dropped.
QCoro::Task<> importIconTask(QPointer<AppHeaderModel> header, QString path,
                             std::function<void(AppHeaderModel&, std::optional<QByteArray>)> apply) {
    const std::optional<QByteArray> png = co_await iconPNG(path);
    if (header)
        apply(*header, png);
}

} // namespace

AppHeaderModel::AppHeaderModel(QObject* parent)
    : QObject(parent) {}

void AppHeaderModel::setApp(AppModel* model, const TrackedApp& app) {
    // An equal record emits nothing, so QML bindings are not evaluated again on every refresh.
    if (model == m_model && app == m_app)
        return;
    m_model = model;
    m_app = app;
    emit changed();
}

QString AppHeaderModel::platform() const {
    return fromStoredText<AppPlatform>(m_app.platformRaw) ? m_app.platformRaw : QString();
}

QString AppHeaderModel::currencySelection() const {
    return ::currencySelection(m_app);
}

QVariantMap AppHeaderModel::automaticOption() const {
    return {{"value", automaticCurrency}, {"label", automaticCurrencyLabel(m_app)}};
}

QVariantList AppHeaderModel::currencyOptions() const {
    QVariantList options;
    for (const QString& code : offeredCurrencyCodes())
        options.append(QVariantMap{{"value", code}, {"label", currencyOptionLabel(code)}});
    return options;
}

QString AppHeaderModel::currencyHelp() const {
    return QStringLiteral("Detected from the currency ") + m_app.name +
           QStringLiteral("'s providers report. Pick one to override.");
}

void AppHeaderModel::edit(const std::function<void(TrackedApp&)>& change) {
    // The QPointer is null before the first setApp and after the AppModel has been destroyed.
    if (!m_model)
        return;
    StoreContext& context = m_model->store().mainContext();
    try {
        context.editApp(m_app.id, change);
    } catch (const StoreError&) {
        // The record stays as it was; the header keeps showing it.
    }
}

void AppHeaderModel::setName(const QString& name) {
    edit([&](TrackedApp& app) { app.name = name; });
}

void AppHeaderModel::setColorHex(const QString& hex) {
    edit([&](TrackedApp& app) { app.colorHex = hex; });
}

void AppHeaderModel::setCustomColor(const QColor& color) {
    // A QColor may be held as HSV or another form, so it is converted once before its parts are
    // read. Alpha is dropped.
    const QColor rgb = color.toRgb();
    setColorHex(HexColor{rgb.redF(), rgb.greenF(), rgb.blueF()}.hexString());
}

void AppHeaderModel::setPlatform(const QString& platform) {
    if (fromStoredText<AppPlatform>(platform))
        edit([&](TrackedApp& app) { app.platformRaw = platform; });
}

void AppHeaderModel::setCurrencySelection(const QString& selection) {
    if (!m_model || (selection != automaticCurrency && !offeredCurrencyCodes().contains(selection)))
        return;
    try {
        // This call takes the context and the id itself instead of going through edit(), hence its
        // own model check and catch.
        applyCurrencySelection(m_model->store().mainContext(), m_app.id, selection);
    } catch (const StoreError&) {
        // As for any other edit: the record stays as it was.
    }
}

void AppHeaderModel::importIcon(const QUrl& fileURL) {
    if (!fileURL.isLocalFile())
        return;
    // With two quick imports the first carries 1 and the second 2. When the first ends, 1 is not
    // 2, so it is ignored and importingIcon stays true until the second ends.
    const quint64 generation = ++m_importGeneration;
    const QUuid appID = m_app.id;
    emit importingIconChanged();
    importIconTask(this, fileURL.toLocalFile(),
                   [appID, generation](AppHeaderModel& header, std::optional<QByteArray> png) {
                       // A later import, or another app on the screen, makes this result stale.
                       if (header.m_importGeneration != generation)
                           return;
                       header.m_appliedGeneration = generation;
                       // edit() writes to whichever app is shown now, so the id check keeps the
                       // icon off another app. The import still counts as ended and reports false.
                       const bool stored = png && header.m_app.id == appID;
                       if (stored)
                           header.edit([&](TrackedApp& app) { app.iconData = *png; });
                       emit header.importingIconChanged();
                       emit header.iconImportFinished(stored);
                   });
}
