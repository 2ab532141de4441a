/*
 * Opens a window for each revenue widget in the stored list and fills it from the snapshot by way
 * of RevenueProvider. The folder watcher, the session bus, waking from sleep and a window's own
 * reload signal all lead to refresh, a coroutine that reads on a worker thread and then updates
 * the window. The windows hold the current instances and save collects them from there, so a
 * change has to reach its window before save runs. The gallery and the chooser answer through
 * string-based connections to the private slots.
 */
#include "widgets/widgethost.h"

#include "design/theme.h"
#include "design/windowplacement.h"
#include "platform/appgroup.h"
#include "platform/log.h"
#include "shared/widget/widgetschanged.h"
#include "widgets/loadsnapshot.h"
#include "widgets/revenueprovider.h"
#include "widgets/revenuewidget.h"
#include "widgets/widgetappquery.h"
#include "widgets/widgetentry.h"
#include "widgets/widgetinstancefile.h"
#include "widgets/widgetwindow.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QUuid>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace {

const QUrl galleryURL(QStringLiteral("qrc:/qt/qml/Pennyloft/Widgets/WidgetGallery.qml"));
const QUrl chooserURL(QStringLiteral("qrc:/qt/qml/Pennyloft/Widgets/ChooseAppDialog.qml"));

// Kept apart from familyName, whose text goes into the stored list: rewording the menu must not
// change what the file reader recognises.
QString menuTitle(WidgetFamily family) {
    switch (family) {
    case WidgetFamily::small:
        return QStringLiteral("Small");
    case WidgetFamily::medium:
        return QStringLiteral("Medium");
    case WidgetFamily::large:
        return QStringLiteral("Large");
    }
    return {};
}

} // namespace

WidgetHost::WidgetHost(QQmlEngine& engine, QString program, QDBusConnection sessionBus,
                       QDBusConnection sleepBus, Clock clock, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_clock(std::move(clock))
    , m_autostart(std::move(program), autostartEntryName)
    , m_sleep(std::move(sleepBus))
    , m_folder(AppGroup::containerPath())
    , m_composited(WidgetWindow::compositorRunning()) {
    connect(&m_folder, &SnapshotFolderWatcher::changed, this, &WidgetHost::reloadAll);
    connect(&m_sleep, &SleepWatcher::didWake, this, &WidgetHost::reloadPastDue);
    // The empty service name accepts the signal from whichever sender emits it. Without a session
    // bus the host still learns of new snapshots through the folder watcher.
    if (sessionBus.isConnected())
        sessionBus.connect(QString(), WidgetsChanged::objectPath, WidgetsChanged::interfaceName,
                           WidgetsChanged::signalName, this, SLOT(reloadAll()));
}

// The menu and both views are created without a parent, so they are deleted by hand; a QPointer
// that has already gone null deletes nothing. The engine is held by reference and has to outlive
// the host.
WidgetHost::~WidgetHost() {
    delete m_menu;
    delete m_chooser;
    delete m_gallery;
    qDeleteAll(m_windows);
}

// A missing file reads as an empty list and so leads to the gallery, just as an unreadable one
// does after it has been moved aside.
void WidgetHost::start() {
    const QString path = WidgetInstanceFile::path();
    const std::optional<QList<WidgetInstance>> stored = WidgetInstanceFile::read(path);
    if (stored) {
        for (const WidgetInstance& instance : *stored) {
            if (instance.kind == RevenueWidget::kind)
                refresh(openWindow(instance), false);
        }
        // Has to follow the loop: it goes by m_windows, and an empty list makes it remove the
        // login entry. Calling it in the branch below would do just that.
        keepAutostart();
    } else {
        // The list may only be damaged, so what it held is kept beside it and the widgets still start at
        // login; the next widget added begins a new list.
        if (const std::optional<QString> aside = WidgetInstanceFile::moveAside(path))
            qCWarning(Log::widgets).noquote()
                << "The widget list could not be read; it was kept as" << *aside << "and no widget is shown";
        else
            qCWarning(Log::widgets).noquote() << "The widget list could not be read nor moved aside:" << path;
    }
    if (m_windows.isEmpty())
        showGallery();
}

QList<WidgetWindow*> WidgetHost::windows() const {
    return m_windows;
}

// Null for an unknown id. Callers have to check, because a menu action can name a widget that has
// since been removed.
WidgetWindow* WidgetHost::window(const QString& id) const {
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [&](const WidgetWindow* w) { return w->instance().id == id; });
    return found == m_windows.end() ? nullptr : *found;
}

// Neither loads data nor saves; the caller does that. The placeholder fills the window until the
// first refresh comes back, and m_windows owns the window from here on.
WidgetWindow* WidgetHost::openWindow(const WidgetInstance& instance) {
    auto* window = new WidgetWindow(m_engine, instance, m_composited);
    window->showEntry(RevenueProvider::placeholder({.family = instance.family}));
    connect(window, &WidgetWindow::moved, this, &WidgetHost::save);
    // The raw pointer is fine to capture, since the window is also the sender: deleting it ends
    // the connection.
    connect(window, &WidgetWindow::reloadDue, this, [this, window] { refresh(window, false); });
    connect(window, &WidgetWindow::menuRequested, this,
            [this, window](const QPoint& position) { showMenu(window, position); });
    m_windows.append(window);
    window->show();
    return window;
}

void WidgetHost::addWidget(WidgetFamily family) {
    // The id is what menus and lookups go by, and the file reader refuses a list in which two
    // widgets share one.
    const WidgetInstance instance{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                  .kind = RevenueWidget::kind,
                                  .family = family,
                                  .configuration = {},
                                  .position = freePosition()};
    // The window has to be in m_windows before the next two calls, as both work from that list.
    refresh(openWindow(instance), true);
    save();
    keepAutostart();
    // Comes after the window is open, so that the gallery's visibility handler finds a widget and
    // does not announce nothingLeft.
    if (m_gallery)
        m_gallery->close();
}

void WidgetHost::removeWidget(const QString& id) {
    WidgetWindow* found = window(id);
    if (!found)
        return;
    // Taken off the list before it is deleted, so that save and keepAutostart do not meet a
    // dangling pointer. A refresh still waiting for this window finds its QPointer null and stops.
    m_windows.removeOne(found);
    delete found;
    save();
    keepAutostart();
    if (m_windows.isEmpty())
        emit nothingLeft();
}

void WidgetHost::setFamily(const QString& id, WidgetFamily family) {
    WidgetWindow* found = window(id);
    // Picking the size already in use ends here, without a write or a reload.
    if (!found || found->instance().family == family)
        return;
    found->setFamily(family);
    save();
    refresh(found, true);
}

void WidgetHost::chooseApp(const QString& id) {
    if (WidgetWindow* found = window(id))
        openChooser(found);
}

void WidgetHost::reloadAll() {
    for (WidgetWindow* window : m_windows)
        refresh(window, false);
}

void WidgetHost::reloadPastDue() {
    const QDateTime now = m_clock();
    for (WidgetWindow* window : m_windows) {
        // A window without a valid reload date counts as due. With a date of 10:00, waking at
        // 10:05 reloads and waking at 9:55 leaves the window alone.
        if (!window->reloadAfter().isValid() || window->reloadAfter() <= now)
            refresh(window, false);
    }
}

// Callers drop the returned task: QCoro starts it at once and it carries on by itself after the
// first wait. Several refreshes of one window may therefore overlap, and the generation taken here
// lets an overtaken one discard its result.
QCoro::Task<> WidgetHost::refresh(WidgetWindow* target, bool justConfigured) {
    const QPointer<WidgetWindow> window(target);
    if (!window)
        co_return;
    const int generation = window->nextGeneration();
    // Copied before the wait. Should the size or the app change meanwhile, setFamily or
    // chooserAccepted starts a refresh of its own with the new values.
    const SelectAppIntent configuration = window->instance().configuration;
    const WidgetContext context{.family = window->instance().family, .isPreview = false};
    // Only the read runs on a worker; the entry, which reads the calendar and the locale, is built here.
    if (justConfigured) {
        // After a change by the user a snapshot entry is shown as soon as the first read ends; the
        // timeline entry then replaces it from a second read.
        QFuture<std::optional<WidgetSnapshot>> read = QtConcurrent::run(&loadSnapshot);
        const std::optional<WidgetSnapshot> loaded = co_await read;
        if (!window || !window->isCurrent(generation))
            co_return;
        window->showEntry(RevenueProvider::snapshot(configuration, context, loaded));
    }
    QFuture<std::optional<WidgetSnapshot>> reread = QtConcurrent::run(&loadSnapshot);
    const std::optional<WidgetSnapshot> reloaded = co_await reread;
    if (!window || !window->isCurrent(generation))
        co_return;
    const RevenueTimeline timeline = RevenueProvider::timeline(configuration, context, reloaded);
    window->showEntry(timeline.entry);
    // Reached only when the result was shown, so a discarded refresh leaves the earlier reload
    // date in force.
    window->setReloadAfter(timeline.reloadAfter);
}

void WidgetHost::showMenu(WidgetWindow* window, const QPoint& globalPosition) {
    // Closing also deletes the old menu, because of WA_DeleteOnClose, so m_menu can be pointed at
    // a new one.
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu();
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions carry the id and not the window, which may be deleted while the menu is open;
    // the lookup by id then finds nothing and the action has no effect.
    const QString id = window->instance().id;
    connect(m_menu->addAction(QStringLiteral("Choose app…")), &QAction::triggered, this,
            [this, id] { chooseApp(id); });
    m_menu->addSeparator();
    // Makes the sizes exclude one another, and belongs to the menu so that it goes with it.
    auto* sizes = new QActionGroup(m_menu);
    for (WidgetFamily family : RevenueWidget::supportedFamilies) {
        QAction* action = m_menu->addAction(menuTitle(family));
        action->setCheckable(true);
        action->setChecked(family == window->instance().family);
        sizes->addAction(action);
        connect(action, &QAction::triggered, this, [this, id, family] { setFamily(id, family); });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Add Widget…")), &QAction::triggered, this,
            &WidgetHost::showGallery);
    connect(m_menu->addAction(QStringLiteral("Remove Widget")), &QAction::triggered, this,
            [this, id] { removeWidget(id); });
    // Returns at once, unlike exec, so the menu has to live on the heap past this call.
    m_menu->popup(globalPosition);
}

// The gallery and the chooser are made once and hidden when closed: tearing a view down while the pointer
// event that closed it is still being delivered left its delegate models with events for freed objects.
QQuickView* WidgetHost::makeView(const QString& title, const QUrl& source, const QVariantMap& properties,
                                 const QSize& size) {
    auto* view = new QQuickView(&m_engine, nullptr);
    view->setTitle(title);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource, which creates the root object and gives it these values. If
    // the QML fails to load, rootObject is null, which is why callers test it.
    view->setInitialProperties(properties);
    view->setSource(source);
    view->resize(size);
    Theme::paintWindow(view);
    return view;
}

void WidgetHost::showGallery() {
    if (!m_gallery) {
        // The width comes to 48 + 170 + 728 + 40 = 986: the widths familySize gives for the three
        // sizes, plus spacing. A change there has to be carried over here.
        m_gallery =
            makeView(RevenueWidget::displayName, galleryURL,
                     {{"title", RevenueWidget::displayName}, {"description", RevenueWidget::description}},
                     {24 * 2 + 170 + 364 * 2 + 20 * 2, 520});
        // A signal declared in QML can be connected by its text signature, which is checked at run
        // time: renaming either side still compiles but breaks the link.
        if (QQuickItem* root = m_gallery->rootObject())
            connect(root, SIGNAL(familyChosen(QString)), this, SLOT(addFamilyByName(QString)));
        connect(m_gallery, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && m_windows.isEmpty())
                emit nothingLeft();
        });
    }
    m_gallery->show();
    m_gallery->raise();
    fillGallery(m_gallery);
}

// Runs each time the gallery is shown. The first run creates the preview entries; later ones
// update those same objects, so the view keeps its model.
QCoro::Task<> WidgetHost::fillGallery(QQuickView* target) {
    const QPointer<QQuickView> gallery(target);
    QFuture<std::optional<WidgetSnapshot>> read = QtConcurrent::run(&loadSnapshot);
    const std::optional<WidgetSnapshot> loaded = co_await read;
    if (!gallery || !gallery->rootObject())
        co_return;
    QVariantList previews = gallery->rootObject()->property("previews").toList();
    // Looked up after the wait. Of two overlapping runs the second then finds the list filled, as
    // nothing below suspends again.
    const bool first = previews.isEmpty();
    for (qsizetype i = 0; i < RevenueWidget::supportedFamilies.size(); ++i) {
        const WidgetContext context{.family = RevenueWidget::supportedFamilies[i], .isPreview = true};
        const RevenueEntry entry = RevenueProvider::snapshot({}, context, loaded);
        // The gallery is the parent, so the entries are freed with it.
        if (first)
            previews.append(QVariant::fromValue<QObject*>(new WidgetEntry(entry, gallery)));
        else
            qobject_cast<WidgetEntry*>(previews[i].value<QObject*>())->setEntry(entry);
    }
    // The property was read into a copy, so appended entries reach the view only through this.
    // Later runs alter the shared objects and need no write.
    if (first)
        gallery->rootObject()->setProperty("previews", previews);
}

QCoro::Task<> WidgetHost::openChooser(WidgetWindow* target) {
    const QPointer<WidgetWindow> window(target);
    // The host is guarded as well as the window, because the members used below belong to it.
    const QPointer<WidgetHost> self(this);
    QFuture<QList<WidgetAppEntity>> answer = QtConcurrent::run(&WidgetAppQuery::suggestedEntities);
    const QList<WidgetAppEntity> suggested = co_await answer;
    if (!self || !window)
        co_return;

    // The stored choice stays offered even when the file no longer lists it, so that closing the dialog
    // unchanged never changes it.
    QList<std::optional<WidgetAppEntity>> options{std::nullopt};
    for (const WidgetAppEntity& entity : suggested)
        options.append(entity);
    const std::optional<WidgetAppEntity> stored = window->instance().configuration.app;
    if (stored && !suggested.contains(*stored))
        options.append(stored);
    // With A and C suggested and B stored, the choices are All apps, A, C, B and the current index
    // is 3. With no app stored, the first choice matches.
    QVariantList choices;
    int current = 0;
    for (qsizetype i = 0; i < options.size(); ++i) {
        choices.append(QVariantMap{{"id", options[i] ? options[i]->id : QString()},
                                   {"name", options[i] ? options[i]->name : QStringLiteral("All apps")}});
        if (options[i] == stored)
            current = int(i);
    }

    if (!m_chooser) {
        m_chooser = makeView(SelectAppIntent::title, chooserURL,
                             {{"title", SelectAppIntent::title},
                              {"fieldTitle", SelectAppIntent::appTitle},
                              {"fieldDescription", SelectAppIntent::appDescription}},
                             {380, 190});
        // A dialog to the window manager, so that it stays with the widget it configures.
        m_chooser->setFlags(Qt::Dialog);
        if (QQuickItem* root = m_chooser->rootObject()) {
            connect(root, SIGNAL(rejected()), m_chooser, SLOT(close()));
            connect(root, SIGNAL(accepted(int)), this, SLOT(chooserAccepted(int)));
        }
    }
    // Set together with the offer below and with no wait in between, because chooserAccepted gets
    // just an index and resolves it against these two. Opening the dialog for another widget
    // replaces both.
    m_chooserOptions = options;
    m_chooserWindow = window;
    if (QQuickItem* root = m_chooser->rootObject())
        QMetaObject::invokeMethod(root, "offer", Q_ARG(QVariant, choices), Q_ARG(QVariant, current));
    // It belongs to the widget it configures, whichever one that is this time.
    WindowPlacement::openOver(m_chooser, window);
    WindowPlacement::bringForward(m_chooser);
}

void WidgetHost::addFamilyByName(const QString& name) {
    // An unknown name from the gallery is ignored.
    if (const std::optional<WidgetFamily> family = familyFromName(name))
        addWidget(*family);
}

void WidgetHost::chooserAccepted(int index) {
    if (m_chooser)
        m_chooser->close();
    // The window pointer is null if the widget was removed while the dialog was open.
    if (!m_chooserWindow || index < 0 || index >= m_chooserOptions.size())
        return;
    // Index 0 holds no app, which stands for all apps.
    const SelectAppIntent configuration{m_chooserOptions[index]};
    if (configuration == m_chooserWindow->instance().configuration)
        return;
    // Has to precede save, which reads the configuration back from the window.
    m_chooserWindow->setConfiguration(configuration);
    save();
    refresh(m_chooserWindow.data(), true);
}

void WidgetHost::save() {
    QList<WidgetInstance> instances;
    for (const WidgetWindow* window : m_windows)
        instances.append(window->instance());
    // A failure is logged and the widgets stay as they are on screen; the next change writes the
    // whole list again.
    if (!WidgetInstanceFile::write(instances, WidgetInstanceFile::path()))
        qCWarning(Log::widgets) << "The widget list could not be saved";
}

// Ties the login entry to whether there are windows, so it has to run after m_windows has changed.
// Errors end here in a log line, so adding or removing a widget still completes.
void WidgetHost::keepAutostart() {
    try {
        if (m_windows.isEmpty())
            m_autostart.unregisterItem();
        else if (m_autostart.status() != LoginItem::Status::enabled)
            m_autostart.registerItem();
    } catch (const LoginItemError& error) {
        qCWarning(Log::widgets) << "The widgets' autostart entry could not be changed:" << error.what();
    }
}

QPoint WidgetHost::freePosition() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // Goes by the number of windows, not by where they are: the first widget is placed 40 pixels
    // in, the second 64, the twelfth 304, and the thirteenth starts again at 40.
    const int step = 24 * int(m_windows.size() % 12);
    return area.topLeft() + QPoint(40 + step, 40 + step);
}
