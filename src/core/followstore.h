#pragma once

#include "core/appmodel.h"
#include "model/store.h"

#include <QPointer>

// Moves `receiver` from the store of `current` to the store of `next`, calling `reload` on each of its
// changes; false, and nothing done, when `next` is already followed.
template <typename Receiver>
bool followStore(Receiver* receiver, QPointer<AppModel>& current, AppModel* next,
                 void (Receiver::*reload)()) {
    if (current == next)
        return false;
    if (current)
        QObject::disconnect(&current->store(), nullptr, receiver, nullptr);
    current = next;
    if (current)
        QObject::connect(&current->store(), &Store::changed, receiver, reload);
    return true;
}
