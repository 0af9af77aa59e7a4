#pragma once

#include <string>

// The publisher's account at the ad server: configuration, not code. The
// launcher (or a test) replaces it. Safe from any thread.
class HVQAdSettings {
public:
    struct Values {
        // The ad-network code, the first element of every ad-unit path.
        std::string networkCode = "29184602";
    };

    static Values values();
    static void setValues(Values values);
    static void resetForTesting();
};
