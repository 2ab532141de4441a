#pragma once

#include <QString>

struct IslandItem;

// The words of one sale notification.
struct NotificationContent {
    QString title;
    QString body;

    bool operator==(const NotificationContent&) const = default;
};

// "+$4.99 · Atlas" over "New purchase · Icon Pack · 🇺🇸". Privacy masks the title's amount only. Servers that
// read the body as markup get each outside part escaped; the title is plain text everywhere.
NotificationContent notificationContent(const IslandItem& item, bool privacy, bool bodyMarkup);
