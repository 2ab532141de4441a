#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

class QQmlComponent;

// The tree's materials, each made once per key and shared by every tree the screen shows: one bark for
// trunk and limbs, one gold for the coins, and three greens per limb colour.
class TreeMaterials : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit TreeMaterials(QObject* parent = nullptr);
    ~TreeMaterials() override;

    // The material of each key, in order; a key that cannot be made gives the untinted green.
    Q_INVOKABLE QVariantList forKeys(const QStringList& keys);
    int size() const { return static_cast<int>(m_materials.size()); }

private:
    QObject* material(const QString& key);
    QObject* make(const QString& key);

    QHash<QString, QObject*> m_materials;
    QHash<QString, QQmlComponent*> m_components;
};
