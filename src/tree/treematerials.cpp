/*
 * Turns material keys into QML material objects and keeps them for reuse. There are two caches:
 * one finished object per key, and one compiled component per QML file, so all leaf colours share
 * a single component and differ only in the baseColor they are created with. Making anything needs
 * the QML engine this object belongs to; without one the result is null.
 */
#include "tree/treematerials.h"

#include "tree/treelook.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>

namespace {

const QString modulePath = QStringLiteral("qrc:/qt/qml/Pennyloft/Tree/");

} // namespace

TreeMaterials::TreeMaterials(QObject* parent)
    : QObject(parent) {}

TreeMaterials::~TreeMaterials() = default;

QVariantList TreeMaterials::forKeys(const QStringList& keys) {
    QVariantList list;
    for (const QString& key : keys)
        list.append(QVariant::fromValue(material(key)));
    return list;
}

QObject* TreeMaterials::material(const QString& key) {
    if (QObject* made = m_materials.value(key))
        return made;
    QObject* made = make(key);
    // A failure is not stored, so the next request for the key tries again.
    if (made)
        m_materials.insert(key, made);
    return made;
}

QObject* TreeMaterials::make(const QString& key) {
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    QString file = QStringLiteral("LeafMaterial.qml");
    QVariantMap properties;
    if (key == TreeLook::barkKey()) {
        file = QStringLiteral("BarkMaterial.qml");
    } else if (key == TreeLook::coinKey()) {
        file = QStringLiteral("CoinMaterial.qml");
    } else {
        const std::optional<TreeLook::LeafKey> leaf = TreeLook::parseLeafKey(key);
        const LandscapeColor color =
            TreeLook::leafColor(leaf ? leaf->hex : std::nullopt, leaf ? leaf->shade : 0);
        properties.insert(QStringLiteral("baseColor"), QColor::fromRgbF(color.red, color.green, color.blue));
    }
    // This is a reference into the hash: the lookup adds a null entry for a new file, and the
    // assignment below fills it in place.
    QQmlComponent*& component = m_components[file];
    if (!component)
        component =
            new QQmlComponent(engine, QUrl(modulePath + file), QQmlComponent::PreferSynchronous, this);
    QObject* made = component->createWithInitialProperties(properties, qmlContext(this));
    if (!made) {
        qWarning().noquote() << component->errorString();
        return nullptr;
    }
    // The parent frees the material together with this object, and C++ ownership keeps the QML
    // garbage collector from deleting one that m_materials still points to.
    made->setParent(this);
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    return made;
}
