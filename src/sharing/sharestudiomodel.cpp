/*
 * Runs the share studio: it holds the request and the chosen options, keeps a rendered image of
 * the card, and copies, posts, saves or opens it. A request arrives through the second constructor
 * or setAppModel, and both lead to start. The option setters end in setOptions, which announces a
 * change and queues a render. Saving takes two steps: savePNG prepares the bytes, then
 * finishExport writes them or cancelExport gives up. Success messages go through setStatus and
 * clear themselves after a while.
 */
#include "sharing/sharestudiomodel.h"

#include "core/appmodel.h"
#include "core/systemscheduler.h"
#include "platform/log.h"
#include "platform/privatefiles.h"
#include "platform/savelocation.h"
#include "platform/userdefaults.h"
#include "sharing/sharecarditem.h"
#include "sharing/sharecardrenderer.h"
#include "sharing/sharechoices.h"
#include "sharing/shareimagefolder.h"
#include "sharing/sharetext.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

// A few frames: the preview paints a change on the window's next frame, up to one refresh later.
constexpr std::chrono::milliseconds renderDelay{50};

// Of the options, only the style is remembered: setOptions writes it and initialOptions reads it
// back.
const QString styleKey = QStringLiteral("shareStyle");
const QString pngType = QStringLiteral("image/png");

// The studios QML opens take their status timers from the real clock.
Scheduler& systemScheduler() {
    // Created on first use and kept for the rest of the process, since models hold on to its
    // address.
    static SystemScheduler scheduler;
    return scheduler;
}

// A studio opens with a landscape, dark card, unlike the square, light one of a default
// ShareOptions. Privacy mode only picks the starting amount mode, which the user can still change;
// a missing setting counts as off.
ShareOptions initialOptions(const ShareRequest& request, const UserDefaults& defaults) {
    ShareOptions options;
    options.shareTemplate = request.initial;
    options.format = ShareFormat::landscape;
    options.amountMode = defaults.boolean(QStringLiteral("privacyMode")).value_or(false)
                             ? ShareAmountMode::hidden
                             : ShareAmountMode::exact;
    options.showApp = true;
    options.dark = true;
    options.showFooter = true;
    const std::optional<QString> stored = defaults.string(styleKey);
    // Both a missing text and one that names no known style end in celebrate.
    options.style =
        (stored ? fromStoredText<ShareStyle>(*stored) : std::nullopt).value_or(ShareStyle::celebrate);
    return options;
}

} // namespace

// Leaves the model without a request until setAppModel supplies one; the `m_request` checks below
// cover that state.
ShareStudioModel::ShareStudioModel(QObject* parent)
    : QObject(parent)
    , m_context(ShareCardContext::current()) {}

ShareStudioModel::ShareStudioModel(ShareRequest request, UserDefaults& defaults, Scheduler& scheduler,
                                   ShareCardContext context, QObject* parent)
    : QObject(parent)
    , m_context(std::move(context)) {
    start(std::move(request), defaults, scheduler);
}

// Keeps the addresses of `defaults` and `scheduler`, so both must outlive the model. The signals
// follow once request and options are both in place, so a handler sees a matching pair.
void ShareStudioModel::start(ShareRequest request, UserDefaults& defaults, Scheduler& scheduler) {
    m_defaults = &defaults;
    m_scheduler = &scheduler;
    // Read before the next line moves the request away.
    m_options = initialOptions(request, defaults);
    m_request = std::move(request);
    emit requestChanged();
    emit optionsChanged();
    scheduleRender();
}

void ShareStudioModel::setAppModel(QObject* appModel) {
    auto* model = qobject_cast<AppModel*>(appModel);
    // The first app model with a share request wins and later ones are ignored. One without a
    // request is not kept, so the property can be set again.
    if (m_appModel || !model || !model->shareRequest())
        return;
    m_appModel = appModel;
    start(*model->shareRequest(), model->defaults(), systemScheduler());
}

void ShareStudioModel::setOptions(const ShareOptions& options) {
    if (options == m_options)
        return;
    // Compared before m_options is overwritten. Switching the footer or the format then writes
    // nothing to the defaults.
    const bool styleChanged = options.style != m_options.style;
    m_options = options;
    if (styleChanged && m_defaults)
        m_defaults->set(styleKey, storedText(options.style));
    emit optionsChanged();
    scheduleRender();
}

// Changes a copy in the one field the member pointer names, so setOptions can still compare it
// with the old options. Text that names no case is ignored: setFormat("story") changes the format,
// while an unknown word leaves everything as it was.
template <typename Enum>
void ShareStudioModel::setEnumOption(Enum ShareOptions::*field, const QString& value) {
    const std::optional<Enum> parsed = fromStoredText<Enum>(value);
    if (!parsed)
        return;
    ShareOptions options = m_options;
    options.*field = *parsed;
    setOptions(options);
}

QString ShareStudioModel::shareTemplate() const {
    return storedText(m_options.shareTemplate);
}

void ShareStudioModel::setShareTemplate(const QString& value) {
    setEnumOption(&ShareOptions::shareTemplate, value);
}

QString ShareStudioModel::format() const {
    return storedText(m_options.format);
}

void ShareStudioModel::setFormat(const QString& value) {
    setEnumOption(&ShareOptions::format, value);
}

QString ShareStudioModel::amountMode() const {
    return storedText(m_options.amountMode);
}

void ShareStudioModel::setAmountMode(const QString& value) {
    setEnumOption(&ShareOptions::amountMode, value);
}

QString ShareStudioModel::style() const {
    return storedText(m_options.style);
}

void ShareStudioModel::setStyle(const QString& value) {
    setEnumOption(&ShareOptions::style, value);
}

void ShareStudioModel::setDark(bool dark) {
    ShareOptions options = m_options;
    options.dark = dark;
    setOptions(options);
}

void ShareStudioModel::setShowApp(bool showApp) {
    ShareOptions options = m_options;
    options.showApp = showApp;
    setOptions(options);
}

void ShareStudioModel::setShowFooter(bool showFooter) {
    ShareOptions options = m_options;
    options.showFooter = showFooter;
    setOptions(options);
}

QString ShareStudioModel::formatCaption() const {
    return ShareChoices::formatCaption(m_options.format);
}

QString ShareStudioModel::amountCaption() const {
    return ShareChoices::amountCaption(m_options.amountMode);
}

QString ShareStudioModel::templateLabel() const {
    return ShareChoices::templateLabel(m_options.shareTemplate);
}

// With a single template there is nothing to choose, so the pane needs at least two.
bool ShareStudioModel::showsCardPane() const {
    return m_request && m_request->availableTemplates().size() >= 2;
}

QVariantList ShareStudioModel::templates() const {
    return m_request ? ShareChoices::templates(m_request->availableTemplates()) : QVariantList();
}

QVariantList ShareStudioModel::styles() const {
    return ShareChoices::styles();
}

QVariantList ShareStudioModel::formats() const {
    return ShareChoices::formats();
}

QVariantList ShareStudioModel::amountModes() const {
    return ShareChoices::amountModes();
}

QVariantList ShareStudioModel::appearances() const {
    return ShareChoices::appearances();
}

// The label keeps the templates apart, as in "Pennyloft Milestone.png". openImage uses the same
// name, so opening a template again writes to the same path.
QString ShareStudioModel::exportFileName() const {
    return QStringLiteral("Pennyloft ") + templateLabel() + QStringLiteral(".png");
}

// Renders from the current options instead of taking m_rendered, which trails them until the
// queued render has run. False means the clipboard was left alone, for want of a request or
// because encoding failed.
bool ShareStudioModel::copyCardImage() {
    if (!m_request)
        return false;
    const QImage image = renderCardImage(*m_request, m_options, m_context);
    const QByteArray png = encodeCardPNG(image);
    if (png.isEmpty())
        return false;
    auto* mime = new QMimeData;
    mime->setData(pngType, png);
    // For programs that ask for another image type.
    mime->setImageData(image);
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

void ShareStudioModel::copy() {
    if (copyCardImage())
        setStatus(QStringLiteral("Image copied"));
}

QString ShareStudioModel::postText() const {
    if (!m_request)
        return {};
    QString text = shareText(*m_request, m_options);
    // The footer switch governs the credit in the text as well as the one on the card.
    if (m_options.showFooter)
        text += QStringLiteral("\n\nTracked live with Pennyloft");
    return text;
}

void ShareStudioModel::post(const QString& destination) {
    if (!m_request)
        return;
    // The compose URL is built from the text alone, so the image travels by clipboard and is put
    // there before the page opens. If copying fails the page still opens, without the message
    // about pasting.
    const bool copied = copyCardImage();
    // Any destination other than "linkedIn" counts as X.
    const QUrl url = composeURL(destination == QLatin1String("linkedIn") ? ShareDestination::linkedIn
                                                                         : ShareDestination::x,
                                postText());
    if (url.isValid())
        QDesktopServices::openUrl(url);
    if (copied)
        setStatus(QStringLiteral("Image copied, paste it into your post"));
}

// Encodes the card now and keeps the bytes, so the saved file shows the card as it was at this
// moment even if an option changes before finishExport. An error from an earlier attempt is
// cleared before exporting starts.
void ShareStudioModel::savePNG() {
    if (!m_request)
        return;
    const QByteArray png = renderCardPNG(*m_request, m_options, m_context);
    if (png.isEmpty())
        return;
    m_exportDocument = PNGDocument{png};
    setSaveError({});
    setExporting(true);
}

void ShareStudioModel::finishExport(const QUrl& file) {
    // Lowered first, so the exporting state ends on each path below, failures included. The
    // document stays in place after an error, so another file can be tried without rendering
    // again.
    setExporting(false);
    if (!m_exportDocument)
        return;
    const QString path = SaveLocation::localPath(file);
    if (path.isEmpty()) {
        setSaveError(QStringLiteral("Couldn't save the image: ") + SaveLocation::notLocalText);
        return;
    }
    try {
        m_exportDocument->write(path);
    } catch (const PNGWriteError& error) {
        setSaveError(QStringLiteral("Couldn't save the image: ") + error.text());
        return;
    }
    setStatus(QStringLiteral("Saved"));
}

QUrl ShareStudioModel::proposedFile() const {
    return QUrl::fromLocalFile(
        QDir(SaveLocation::proposedFolder(QStandardPaths::PicturesLocation)).filePath(exportFileName()));
}

QUrl ShareStudioModel::proposedFolder() const {
    return QUrl::fromLocalFile(SaveLocation::proposedFolder(QStandardPaths::PicturesLocation));
}

void ShareStudioModel::setSaveError(const QString& text) {
    if (m_saveError == text)
        return;
    m_saveError = text;
    emit saveErrorChanged();
}

// Only lowers the flag; the prepared bytes stay until the next savePNG replaces them.
void ShareStudioModel::cancelExport() {
    setExporting(false);
}

void ShareStudioModel::openImage() {
    if (m_rendered.isNull())
        return;
    const QString folder = shareImageFolder();
    if (folder.isEmpty())
        return;
    const QString path = folder + QLatin1Char('/') + exportFileName();
    try {
        PNGDocument{encodeCardPNG(m_rendered)}.write(path);
    } catch (const PNGWriteError& error) {
        qCWarning(Log::app).noquote()
            << "The card could not be written for the image viewer:" << error.text();
        return;
    }
    // Comes after the write, when the file exists, and before a viewer is asked to open it.
    PrivateFiles::tighten(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The item keeps what it is given and does not follow the model, so this has to be called again
// after each change of options.
void ShareStudioModel::paintInto(ShareCardItem* item) const {
    if (item && m_request)
        item->setCard(*m_request, m_options, m_context);
}

// Callers get here only after a request was loaded, and start sets m_scheduler before the request,
// so the pointer is used without a check.
void ShareStudioModel::setStatus(const QString& text) {
    if (m_status != text) {
        m_status = text;
        emit statusChanged();
    }
    // Only this text is cleared: a newer one keeps its own full time.
    m_scheduler->after(statusDuration, this, [this, text] {
        if (m_status != text)
            return;
        m_status.clear();
        emit statusChanged();
    });
}

void ShareStudioModel::renderPreview() {
    // Lowered before anything else, so a handler of renderedChanged that alters an option can
    // queue the next render.
    m_renderQueued = false;
    if (!m_request)
        return;
    m_rendered = renderCardImage(*m_request, m_options, m_context);
    ++m_renderCount;
    emit renderedChanged();
}

void ShareStudioModel::scheduleRender() {
    // Queued, so that a burst of changes renders once, after the last; and a few frames later, so that the
    // full-size rendering does not hold up the preview's own painting of the change.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // The delay counts from the first change: changes at 0, 20 and 40 ms share one render at about
    // 50 ms, and one at 60 ms queues another. With `this` as context, the call is dropped if the
    // model is destroyed first.
    QTimer::singleShot(renderDelay, this, &ShareStudioModel::renderPreview);
}

// Setting the same value again emits nothing, so a cancelExport after finishExport goes unnoticed
// by listeners.
void ShareStudioModel::setExporting(bool exporting) {
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    emit exportingChanged();
}
