#pragma once

#include <QRasterWindow>
#include <QStringList>

// An ordinary window under a click-through panel that counts the clicks that reach it.
class WindowBelow : public QRasterWindow {
public:
    static inline const QColor fill{"#3A6EA5"};
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Runs xdotool on the test's display and gives what it printed.
QString xdotool(const QStringList& arguments);
