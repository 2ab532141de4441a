/*
 * Declares the object QML binds a short sales list to: it takes an app model and a limit, and its
 * rows property stays one and the same object while the contents are replaced.
 */
#pragma once

#include "core/appmodel.h"
#include "design/salerowsmodel.h"
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class StoreRefresh;

// The newest sales of every environment, newest first, as compact rows that follow the store.
class RecentSalesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(SaleRowsModel* rows READ rows CONSTANT)
public:
    explicit RecentSalesModel(QObject* parent = nullptr);
    ~RecentSalesModel() override;

    AppModel* appModel() const { return m_appModel; }
    void setAppModel(AppModel* model);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    SaleRowsModel* rows() const { return m_rows; }

    void reload();

signals:
    void appModelChanged();
    void limitChanged();

private:
    // Turns null by itself when the app model is destroyed, so a later reload empties the list.
    QPointer<AppModel> m_appModel;
    // Created in the constructor as a child of this object, and deleted with it.
    SaleRowsModel* m_rows = nullptr;
    StoreRefresh* m_refresh = nullptr;
    int m_limit = 8;
};
