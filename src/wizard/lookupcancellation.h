#pragma once

#include <QObject>

#include <utility>

// Ends one identity lookup: the request in flight is aborted and no further request starts.
class LookupCancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return m_cancelled; }
    void cancel() {
        if (std::exchange(m_cancelled, true))
            return;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};
