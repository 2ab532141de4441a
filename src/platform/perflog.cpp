#include "platform/perflog.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>
#include <unistd.h>

double perfClock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool treePerfSwitch() {
    static const bool on = QCoreApplication::instance() &&
                           QCoreApplication::arguments().contains(QStringLiteral("-KestrelTreePerf"));
    return on;
}

std::string perfLine(std::string_view label, double milliseconds) {
    // to_chars, not printf: Qt sets the C locale from the environment, which may use a decimal comma.
    char number[64];
    const auto [end, error] =
        std::to_chars(number, number + sizeof number, milliseconds, std::chars_format::fixed, 1);
    if (error != std::errc())
        return {};
    std::string line = "[perf] ";
    line.append(label);
    line.append(" ");
    line.append(number, end);
    line.append(" ms\n");
    return line;
}

void perfLog(std::string_view label, double start) {
    if (!treePerfSwitch())
        return;
    const std::string line = perfLine(label, (perfClock() - start) * 1000);
    if (line.empty())
        return;
    // One write, so lines from several threads never interleave; a failed or short write drops the line.
    while (::write(STDERR_FILENO, line.data(), line.size()) < 0 && errno == EINTR) {
    }
}
