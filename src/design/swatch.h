#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

// One of the twelve named app colours a user can give an app.
struct Swatch {
    QString name;
    QString hex; // "#" and six upper-case hexadecimal digits; also the swatch's identity

    bool operator==(const Swatch&) const = default;
};

size_t qHash(const Swatch& swatch, size_t seed = 0) noexcept;

// In the order shown to users, which is also the order in which a free colour is proposed.
const QList<Swatch>& paletteSwatches();

// The colour proposed for a new app: the first swatch no app has (ignoring case); when all are taken, the
// swatch at the number of existing apps modulo twelve, so colours keep rotating.
QString nextFreeSwatch(const QStringList& taken);
