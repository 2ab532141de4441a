#pragma once

#include "core/appmodel.h"
#include "model/trackedapp.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The header of an app's screen: icon, name, colour, platform and currency. Shows the record as the store
// last gave it; every edit reads the app afresh inside its own transaction and changes only its own
// fields, so that an edit made meanwhile elsewhere survives it.
class AppHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AppDetailModel")
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY changed)
    Q_PROPERTY(QByteArray iconData READ iconData NOTIFY changed)
    // The stored platform name; empty when it names none, so that no option is checked.
    Q_PROPERTY(QString platform READ platform NOTIFY changed)
    Q_PROPERTY(QString currencySelection READ currencySelection NOTIFY changed)
    // {value: "auto", label}
    Q_PROPERTY(QVariantMap automaticOption READ automaticOption NOTIFY changed)
    // [{value, label}] of the offered codes.
    Q_PROPERTY(QVariantList currencyOptions READ currencyOptions CONSTANT)
    Q_PROPERTY(QString currencyHelp READ currencyHelp NOTIFY changed)
    Q_PROPERTY(bool importingIcon READ importingIcon NOTIFY importingIconChanged)
public:
    explicit AppHeaderModel(QObject* parent);

    void setApp(AppModel* model, const TrackedApp& app);

    QString name() const { return m_app.name; }
    QString colorHex() const { return m_app.colorHex; }
    QByteArray iconData() const { return m_app.iconData.value_or(QByteArray()); }
    QString platform() const;
    QString currencySelection() const;
    QVariantMap automaticOption() const;
    QVariantList currencyOptions() const;
    QString currencyHelp() const;
    bool importingIcon() const { return m_importGeneration != m_appliedGeneration; }

    Q_INVOKABLE void setName(const QString& name);
    Q_INVOKABLE void setColorHex(const QString& hex);
    // A picked colour, stored as six upper-case hex digits.
    Q_INVOKABLE void setCustomColor(const QColor& color);
    Q_INVOKABLE void setPlatform(const QString& platform);
    Q_INVOKABLE void setCurrencySelection(const QString& selection);
    // Reads the file off the main thread (regular files of at most 10 MB) and stores a PNG of at most 512
    // pixels a side; anything refused leaves the icon as it is. A result that arrives after the screen moved
    // to another app is dropped.
    Q_INVOKABLE void importIcon(const QUrl& fileURL);

    static constexpr int iconPixels = 512;

signals:
    void changed();
    void importingIconChanged();
    // An icon import ended, stored or refused.
    void iconImportFinished(bool stored);

private:
    // Applies `change` to the app as stored now; a failed write is left as it is.
    void edit(const std::function<void(TrackedApp&)>& change);

    QPointer<AppModel> m_model;
    TrackedApp m_app;
    quint64 m_importGeneration = 0;
    quint64 m_appliedGeneration = 0;
};
