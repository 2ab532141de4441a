#include "apps/appsgrid.h"

#include <algorithm>
#include <cmath>

int AppsGrid::columnCount(double width) {
    return std::max(1, int(std::floor((width + spacing) / (minimumColumnWidth + spacing))));
}

double AppsGrid::columnWidth(double width) {
    const int columns = columnCount(width);
    return std::max(0.0, std::min(maximumColumnWidth, (width - spacing * (columns - 1)) / columns));
}
