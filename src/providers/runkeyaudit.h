#pragma once

#include "providers/keyaudit.h"
#include "providers/makeadapter.h"

#include <QMap>
#include <QString>

#include <qcorotask.h>

// The wizard's key check: the verdict to show and store. Never fails: a check that cannot finish is a
// rejection that says why.
QCoro::Task<KeyAudit> runKeyAudit(ProviderKind kind, QString apiKey, QMap<QString, QString> extras,
                                  AdapterContext context = {});
