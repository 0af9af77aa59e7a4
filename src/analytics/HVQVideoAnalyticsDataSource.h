#pragma once

#include "platform/core/Value.h"

#include <optional>
#include <string>

// What the access log of a played item says, for the stall details.
struct HVQVideoAccessLogEvent {
    int numberOfStalls = 0;
    double indicatedBitrate = 0; // bit/s
    double observedBitrate = 0; // bit/s
    double startupTime = 0; // seconds
};

// What a played item tells the video events. Absent values (null) leave
// their keys out.
class HVQVideoAnalyticsDataSource {
public:
    virtual ~HVQVideoAnalyticsDataSource() = default;
    virtual std::optional<std::string> videoURLString() const = 0;
    virtual std::optional<std::string> videoSection() const = 0;
    virtual std::optional<std::string> videoID() const = 0;
    virtual std::optional<std::string> videoName() const = 0;
    virtual core::Value videoDuration() const = 0;
    virtual core::Value videoPrimaryPlaylistId() const = 0;
    virtual std::optional<std::string> videoPrimaryPlaylistName() const = 0;
    virtual core::Value adDuration() const = 0;
    virtual std::optional<std::string> adURLString() const = 0;
    virtual core::Value adID() const = 0;
    virtual core::Value videoType() const = 0;
    virtual std::optional<HVQVideoAccessLogEvent> lastLogEvent() const = 0;
    virtual core::Value videoPosition() const = 0;
    virtual core::Value videoFranchise() const = 0;
    virtual bool isAdvertising() const = 0;
    virtual core::Value contentPlacement() const = 0;
    virtual core::Value userPanMethod() const = 0;
};
