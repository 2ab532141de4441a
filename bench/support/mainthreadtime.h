#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <ctime>

// The CPU time the calling thread has spent, in seconds: what a screen costs the main thread, without the
// waits for its worker, which the main thread spends asleep in its event loop.
inline double threadSeconds() {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

// Runs the event loop until `object` emits `signal` with `done` holding (at most 30 s).
template <typename Object, typename Signal, typename Done>
void waitFor(Object* object, Signal signal, Done done) {
    QEventLoop loop;
    QObject::connect(object, signal, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();
}
