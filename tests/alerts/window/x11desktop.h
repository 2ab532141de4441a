#pragma once

#include <QByteArray>
#include <QList>
#include <QRasterWindow>
#include <QStringList>

#include <optional>

struct xcb_connection_t;

// An ordinary window under a click-through panel that counts the clicks that reach it.
class WindowBelow : public QRasterWindow {
public:
    static inline const QColor fill{"#3A6EA5"};
    QColor color = fill;
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Runs xdotool on the test's display and gives what it printed.
QString xdotool(const QStringList& arguments);

// What a compositor reads of a window: the names in an ATOM property, the first value of a CARDINAL one
// (none when the window has no such property).
QList<QByteArray> atomNames(xcb_connection_t* connection, quint32 window, const char* property);
std::optional<quint32> cardinal(xcb_connection_t* connection, quint32 window, const char* property);
