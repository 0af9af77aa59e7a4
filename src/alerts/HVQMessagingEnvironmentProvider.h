#pragma once

#include <array>
#include <cstdint>
#include <string>

// Where the push subscription service and the channel list live, per
// messaging environment (0 production, 1 staging, 2 development). Both are
// reached over HTTPS: the service's requests carry the reader's session
// cookie, and the channel list decides what the reader is offered.
class HVQMessagingEnvironmentProvider {
public:
    struct Values {
        std::array<std::string, 3> messagingAPIBaseURLs { "https://push.hovaquin.example",
            "https://push-stg.hovaquin.example", "https://push-dev.hovaquin.example" };
        std::array<std::string, 3> tagBaseURLs { "https://static.hovaquin.example",
            "https://static-stg.hovaquin.example", "https://static-dev.hovaquin.example" };
    };

    // Each without a trailing slash; 1 staging, 2 development, any other
    // value production.
    static std::string messagingAPIBaseURLStringForEnvironment(std::int64_t environment);
    static std::string tagBaseURLStringForEnvironment(std::int64_t environment);

    // The demo backend's and the tests' hosts. A base that is not an https
    // URL is refused (the built-in one stays) and reported.
    static void setValues(Values values);
    // A built-in host under the reserved "example" domain: it is never
    // asked, so a run without the demo's hosts sends nothing out.
    static bool isPlaceholderBase(std::string const& base);
    static void resetForTesting();
};
