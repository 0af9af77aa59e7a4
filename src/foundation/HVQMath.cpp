/*
 * Rounds to the nearest multiple: with multiple 5, 7 becomes 5 and 8 becomes 10.
 */
#include "foundation/HVQMath.h"

#include <cmath>

float HVQMath::roundedFloat(float value, float multiple)
{
    if (multiple == 0)
        return value;
    return std::round(value / multiple) * multiple;
}
