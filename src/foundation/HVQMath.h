#pragma once

class HVQMath {
public:
    // round(value / multiple) * multiple, halves away from zero. A multiple
    // of 0 has no multiples to round to, so value comes back as it is.
    static float roundedFloat(float value, float multiple);
};
