#pragma once

#include "tray/menubarlabel.h"

#include <QObject>

#include <memory>

class AppModel;
class MenuBarContentModel;
class QQmlEngine;
class QSystemTrayIcon;
class TrayPanel;

// Keeps the tray icon and its tooltip on the label of the moment and opens the panel on a click. The label
// is made again at most once per turn of the event loop, however many of its inputs changed in it.
class TrayItem : public QObject {
    Q_OBJECT
public:
    TrayItem(QSystemTrayIcon& tray, QQmlEngine& engine, AppModel& model, QObject* parent = nullptr);
    ~TrayItem() override;

    const MenuBarLabel& label() const { return m_label; }
    MenuBarContentModel& content() const { return *m_content; }
    TrayPanel& panel() const { return *m_panel; }

signals:
    void labelChanged();

private:
    void scheduleRefresh();
    void refresh();

    QSystemTrayIcon& m_tray;
    AppModel& m_model;
    std::unique_ptr<MenuBarContentModel> m_content;
    std::unique_ptr<TrayPanel> m_panel;
    MenuBarLabel m_label;
    bool m_refreshPending = false;
    bool m_shown = false;
};
