#pragma once

#include "platform/core/DispatchQueue.h"
#include "platform/core/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The audience-data tracker. Page views go out on its own serial queue with
// the reader's id and type added; until the audience SDK exists each is
// written to sdk::CallLog under "krux".
class HVQKruxEventTracker {
public:
    enum PageType : int { SectionFront = 0, Article = 1, Slideshow = 2, Interactive = 3, Blog = 4, Video = 5 };

    static HVQKruxEventTracker& sharedEventTracker();
    static void resetForTesting();
    static std::string pageTypeName(int type);

    // Nothing for empty properties.
    void trackEvent(int type, core::Value const& properties);
    // The segments the service assigned, sent with ad requests.
    std::optional<std::string> kruxDFPSegmentsString() const;
    void setKruxDFPSegmentsString(std::optional<std::string> segments);
    void waitUntilIdleForTesting();

    HVQKruxEventTracker();

private:
    std::shared_ptr<core::DispatchQueue> m_queue;
    mutable std::mutex m_mutex;
    std::optional<std::string> m_segments;
};
