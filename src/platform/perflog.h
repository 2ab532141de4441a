#pragma once

#include <string>
#include <string_view>

// The one timing log, a developer aid: started with the argument "-KestrelTreePerf", each call writes
// "[perf] <label> <milliseconds> ms" to standard error; otherwise a call only reads a cached flag.

// Seconds on the clock that perfLog reads; take it just before the step to measure.
double perfClock();

// Whether the argument was given; read once, on the first call, from QCoreApplication::arguments().
bool treePerfSwitch();

void perfLog(std::string_view label, double start);

// One line, with "." as the decimal separator whatever the locale; empty for a figure too long to write.
std::string perfLine(std::string_view label, double milliseconds);
