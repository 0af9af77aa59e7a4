#pragma once

#include <string>

// What the video player asks of a video it plays.
class HVQVideoAsset {
public:
    virtual ~HVQVideoAsset() = default;
    virtual std::string videoID() const = 0;
    virtual double duration() const = 0;
    virtual double playedDuration() const = 0;
    virtual void setPlayedDuration(double) = 0;
    virtual bool isPartiallyPlayed() const = 0;
    virtual void setPartiallyPlayed(bool) = 0;
    virtual bool isPlayed() const = 0;
    virtual void setPlayed(bool) = 0;
};
