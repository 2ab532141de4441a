#pragma once

#include "sharing/composeurl.h"
#include "sharing/pngdocument.h"
#include "sharing/sharecardcontext.h"
#include "sharing/shareoptions.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Scheduler;
class ShareCardItem;
class UserDefaults;

// The share studio's state and actions for one request: the options the panes edit, the status line, the
// last rendering, and copying, posting, saving and opening the card. The view only lays them out.
class ShareStudioModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // QML hands in the application model; the request is copied from it once.
    Q_PROPERTY(QObject* appModel READ appModel WRITE setAppModel NOTIFY requestChanged)
    Q_PROPERTY(QString shareTemplate READ shareTemplate WRITE setShareTemplate NOTIFY optionsChanged)
    Q_PROPERTY(QString format READ format WRITE setFormat NOTIFY optionsChanged)
    Q_PROPERTY(QString amountMode READ amountMode WRITE setAmountMode NOTIFY optionsChanged)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY optionsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY optionsChanged)
    Q_PROPERTY(bool showApp READ showApp WRITE setShowApp NOTIFY optionsChanged)
    Q_PROPERTY(bool showFooter READ showFooter WRITE setShowFooter NOTIFY optionsChanged)
    Q_PROPERTY(QSize cardSize READ cardPixels NOTIFY optionsChanged)
    Q_PROPERTY(QString formatCaption READ formatCaption NOTIFY optionsChanged)
    Q_PROPERTY(QString amountCaption READ amountCaption NOTIFY optionsChanged)
    Q_PROPERTY(QString templateLabel READ templateLabel NOTIFY optionsChanged)
    Q_PROPERTY(bool showsCardPane READ showsCardPane NOTIFY requestChanged)
    Q_PROPERTY(QVariantList templates READ templates NOTIFY requestChanged)
    Q_PROPERTY(QVariantList styles READ styles CONSTANT)
    Q_PROPERTY(QVariantList formats READ formats CONSTANT)
    Q_PROPERTY(QVariantList amountModes READ amountModes CONSTANT)
    Q_PROPERTY(QVariantList appearances READ appearances CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QString exportFileName READ exportFileName NOTIFY optionsChanged)
    // Where the save dialog starts: the Pictures folder (home when there is none) and the file name.
    Q_PROPERTY(QUrl proposedFile READ proposedFile NOTIFY optionsChanged)
    Q_PROPERTY(QUrl proposedFolder READ proposedFolder CONSTANT)
    // Why the last save failed, shown under the buttons; empty after a save that worked or a new one.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(bool hasRendered READ hasRendered NOTIFY renderedChanged)

public:
    static constexpr std::chrono::milliseconds statusDuration{2500};

    // Empty until QML sets `appModel`.
    explicit ShareStudioModel(QObject* parent = nullptr);
    ShareStudioModel(ShareRequest request, UserDefaults& defaults, Scheduler& scheduler,
                     ShareCardContext context, QObject* parent = nullptr);

    const std::optional<ShareRequest>& request() const { return m_request; }
    const ShareOptions& options() const { return m_options; }
    const ShareCardContext& context() const { return m_context; }
    // The last rendering for the current options; null until the first.
    const QImage& rendered() const { return m_rendered; }
    const std::optional<PNGDocument>& exportDocument() const { return m_exportDocument; }
    // Renderings made since creation, so that idling can be checked.
    int renderCount() const { return m_renderCount; }

    void setOptions(const ShareOptions& options);

    QObject* appModel() const { return m_appModel; }
    void setAppModel(QObject* appModel);
    QString shareTemplate() const;
    void setShareTemplate(const QString& value);
    QString format() const;
    void setFormat(const QString& value);
    QString amountMode() const;
    void setAmountMode(const QString& value);
    QString style() const;
    void setStyle(const QString& value);
    bool dark() const { return m_options.dark; }
    void setDark(bool dark);
    bool showApp() const { return m_options.showApp; }
    void setShowApp(bool showApp);
    bool showFooter() const { return m_options.showFooter; }
    void setShowFooter(bool showFooter);
    QSize cardPixels() const { return cardSize(m_options.format); }
    QString formatCaption() const;
    QString amountCaption() const;
    QString templateLabel() const;
    bool showsCardPane() const;
    QVariantList templates() const;
    QVariantList styles() const;
    QVariantList formats() const;
    QVariantList amountModes() const;
    QVariantList appearances() const;
    QString status() const { return m_status; }
    bool exporting() const { return m_exporting; }
    QString exportFileName() const;
    QUrl proposedFile() const;
    QUrl proposedFolder() const;
    QString saveError() const { return m_saveError; }
    bool hasRendered() const { return !m_rendered.isNull(); }

    // Replaces the clipboard with the card as PNG bytes; false (clipboard untouched) when no PNG was made.
    Q_INVOKABLE bool copyCardImage();
    // The Copy image button.
    Q_INVOKABLE void copy();
    // "x" or "linkedIn": copies the card, then opens the compose page with the post text.
    Q_INVOKABLE void post(const QString& destination);
    // Renders the card into the export document and asks the view for the save dialog.
    Q_INVOKABLE void savePNG();
    // The save dialog's answer: a file to write the document to, or cancelled.
    Q_INVOKABLE void finishExport(const QUrl& file);
    Q_INVOKABLE void cancelExport();
    // Writes the last rendering into the private image folder and opens it in the image viewer.
    Q_INVOKABLE void openImage();
    // Shows the current card in a preview item.
    Q_INVOKABLE void paintInto(ShareCardItem* item) const;

    // The text prefilled into a post.
    QString postText() const;
    void setStatus(const QString& text);
    void renderPreview();

signals:
    void requestChanged();
    void optionsChanged();
    void statusChanged();
    void exportingChanged();
    void renderedChanged();
    void saveErrorChanged();

private:
    void start(ShareRequest request, UserDefaults& defaults, Scheduler& scheduler);
    void scheduleRender();
    void setExporting(bool exporting);
    void setSaveError(const QString& text);
    template <typename Enum> void setEnumOption(Enum ShareOptions::*field, const QString& value);

    QObject* m_appModel = nullptr;
    std::optional<ShareRequest> m_request;
    UserDefaults* m_defaults = nullptr;
    Scheduler* m_scheduler = nullptr;
    ShareCardContext m_context;
    ShareOptions m_options;
    QString m_status;
    QString m_saveError;
    bool m_exporting = false;
    std::optional<PNGDocument> m_exportDocument;
    QImage m_rendered;
    bool m_renderQueued = false;
    int m_renderCount = 0;
};
