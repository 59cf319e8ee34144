// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/rect.h"

#include <cmath>

int to_pixel(double v, int limit) {
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    if (t > limit) return limit;
    if (t < -limit) return -limit;
    return static_cast<int>(t);
}
