// The flow model as QML makes it: its app model and app given as properties, set up once complete.
#include "wizardfixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// A plugin linked in statically has to be referenced by the program, or the import in create()
// would not find the module.
Q_IMPORT_QML_PLUGIN(Pennyloft_WizardPlugin)

namespace {

// Makes the wizard through the QML engine, so property names and string conversions are tested
// too.
class AddAppFlowQmlTest : public WizardFixture {
protected:
    std::unique_ptr<AddAppFlowModel> create(const QString& appID) {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Pennyloft.Wizard\nAddAppFlowModel {}", QUrl());
        // Initial properties are set before the component completes, so the model has both when it
        // sets itself up. The object has no parent, and the caller owns it. If creation fails, the
        // result is null.
        QObject* made = component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(model.get())}, {QStringLiteral("appID"), appID}});
        EXPECT_TRUE(made) << component.errorString().toStdString();
        return std::unique_ptr<AddAppFlowModel>(qobject_cast<AddAppFlowModel*>(made));
    }

    // As a member it outlives the wizards, which are locals of the test body.
    QQmlEngine engine;
};

TEST_F(AddAppFlowQmlTest, AnAppIDMakesAWizardForThatApp) {
    const TrackedApp existing = storedApp("Focus", "#123456", {"stripe"});
    // Upper case fits the stored ID only when it is read as a UUID, not compared as text.
    const auto wizard = create(existing.id.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(wizard->addingToExistingApp());
    EXPECT_EQ(wizard->step(), AddAppFlowModel::Step::provider);
    EXPECT_EQ(wizard->property("connectedProviders").toStringList(), QStringList{"stripe"});
    wizard->setAudit(KeyAudit::rejected(QStringLiteral("Expired")));
    EXPECT_EQ(wizard->property("auditCase").toString(), "rejected");
    QMetaObject::invokeMethod(wizard.get(), "clearAudit");
    EXPECT_EQ(wizard->property("auditCase").toString(), "");
    // Set after completion, so it must change nothing.
    wizard->setProperty("appID", QString());
    EXPECT_TRUE(wizard->addingToExistingApp()) << "the app is set once";

    const auto fresh = create(QString());
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->addingToExistingApp());
    EXPECT_EQ(fresh->step(), AddAppFlowModel::Step::identity);
    EXPECT_FALSE(fresh->property("colorHex").toString().isEmpty());
}

} // namespace
