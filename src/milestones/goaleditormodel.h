#pragma once

#include "core/appmodel.h"
#include "milestones/goaldraft.h"
#include "milestones/goaleditorrules.h"
#include "milestones/goalpointsloader.h"
#include "model/fxrates.h"
#include "model/trackedapp.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The goal editor sheet's state: a draft of a new or stored goal, its running totals and suggestions, and
// the save, delete and cancel that end it. Totals follow the app, the period, the points and the rates;
// typing only re-reads the amount.
class GoalEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The milestones screen opens the editor")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT)
    // [{key, name}] of the apps; the empty key is all apps.
    Q_PROPERTY(QVariantList apps READ apps CONSTANT)
    // [{key, title}] of the periods in order.
    Q_PROPERTY(QVariantList periods READ periods CONSTANT)
    Q_PROPERTY(bool focusAmount READ focusAmount CONSTANT)
    Q_PROPERTY(QString appKey READ appKey NOTIFY changed)
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(QString period READ period NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY amountTextChanged)
    Q_PROPERTY(bool celebrate READ celebrate NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    Q_PROPERTY(qint64 soFar READ soFar NOTIFY changed)
    Q_PROPERTY(qint64 previous READ previous NOTIFY changed)
    Q_PROPERTY(QString soFarLabel READ soFarLabel NOTIFY changed)
    Q_PROPERTY(QString previousLabel READ previousLabel NOTIFY changed)
    // [{title, amount}]: the button's text and the amount in major units.
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool hasBar READ canSave NOTIFY changed)
    Q_PROPERTY(double barFraction READ barFraction NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
public:
    struct Inputs {
        std::vector<TrackedApp> apps; // in display order
        GoalPoints points;
        RateTable rates;
        QString baseCurrency; // as stored
        QString preferredBaseCurrency;
        bool masked = false; // privacy mode
    };
    GoalEditorModel(AppModel& appModel, GoalDraft draft, Inputs inputs, QObject* parent = nullptr);

    const GoalDraft& draft() const { return m_draft; }

    bool isEditing() const { return m_draft.goal.has_value(); }
    QString title() const { return GoalEditorRules::title(m_draft); }
    QString saveTitle() const { return GoalEditorRules::saveTitle(m_draft); }
    QVariantList apps() const;
    QVariantList periods() const;
    bool focusAmount() const { return m_focusAmount; }
    QString appKey() const;
    QString appName() const;
    QString period() const;
    QString amountText() const { return m_amountText; }
    bool celebrate() const { return m_draft.celebrate; }
    QString currency() const { return m_currency; }
    QColor tint() const;
    qint64 soFar() const { return m_totals.soFar; }
    qint64 previous() const { return m_totals.previous; }
    QString soFarLabel() const { return GoalEditorRules::soFarLabel(m_draft.period); }
    QString previousLabel() const { return GoalEditorRules::previousLabel(m_draft.period); }
    QVariantList suggestions() const;
    bool canSave() const { return GoalEditorRules::canSave(target()); }
    double barFraction() const;
    QString note() const { return GoalEditorRules::celebrationNote(m_draft.period); }

    Q_INVOKABLE void setApp(const QString& key);
    Q_INVOKABLE void setPeriod(const QString& period);
    Q_INVOKABLE void setAmountText(const QString& text);
    // A suggestion: the amount, written into the field.
    Q_INVOKABLE void setAmount(double amount);
    Q_INVOKABLE void setCelebrate(bool celebrate);
    Q_INVOKABLE void save();
    Q_INVOKABLE void deleteGoal();
    Q_INVOKABLE void cancel();

    // New points or rates while the sheet is open.
    void setData(GoalPoints points, RateTable rates);
    void setMasked(bool masked);

signals:
    void changed();
    void amountTextChanged();
    // Saved, deleted or cancelled: the sheet closes.
    void finished();

private:
    std::optional<Money> target() const;
    // Ends the sheet once.
    void finish();
    // The currency and the totals, after the app, the period or the data changed.
    void recompute();

    QPointer<AppModel> m_appModel;
    bool m_finished = false; // one save, delete or cancel per sheet
    GoalDraft m_draft;
    Inputs m_inputs;
    bool m_focusAmount = false;
    QString m_amountText;
    QString m_currency;
    GoalEditorRules::Totals m_totals;
};
