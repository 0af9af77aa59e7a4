#pragma once

#include <cstdint>
#include <optional>

namespace sdk {

// The app-indexing client: the app registers its store identifier at launch.
// Told to the call observer under "appindexing".
class AppIndexing {
public:
    static AppIndexing& sharedInstance();
    void registerApp(std::int64_t storeIdentifier);
    std::optional<std::int64_t> registeredIdentifier() const { return m_identifier; }
    static void resetForTesting();

private:
    AppIndexing() = default;
    std::optional<std::int64_t> m_identifier;
};

}
