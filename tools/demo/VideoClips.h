#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace demo {

// The clips of the video service: H.264 and AAC, encoded from generated
// frames. Every frame carries its own number, drawn large and written as a
// strip of light and dark cells along its bottom edge, so a test reads back
// what a player decoded; the sound is a steady tone.
namespace clip {
    inline constexpr int framesPerSecond = 25;
    inline constexpr double seconds = 4;
    inline constexpr int frameCount = 100;
    inline constexpr int sampleRate = 44100;
    inline constexpr double toneHz = 440;
    // The low rendition is 320 by 180, the high one 640 by 360.
    inline constexpr int lowWidth = 320, lowHeight = 180;
    inline constexpr int highWidth = 640, highHeight = 360;
    inline constexpr int lowBitRate = 200'000, highBitRate = 600'000;
    // The 360-degree clip: an equirectangular panorama of 2:1.
    inline constexpr int sphereWidth = 1280, sphereHeight = 640;
    // Cells of the number strip: a light guard, ten bits (most significant
    // first), a dark guard.
    inline constexpr int markCells = 12;
}

// Files by path below a video's folder: "low.mp4" and "high.mp4" (the movie
// header first), "hls/master.m3u8", "hls/low/index.m3u8", "hls/low/seg<n>.ts"
// and the same under "hls/high/".
struct VideoClipSet {
    std::map<std::string, std::string> files;
};

// Encodes the set; takes a fraction of a second.
core::Result<VideoClipSet> encodeVideoClips();

// An ad clip of this many seconds (at most 40), 320 by 180, numbered like
// the content clips: one MP4 with the movie header first.
core::Result<std::string> encodeAdClip(double seconds);

// A 360-degree clip of the content clip's length: equirectangular frames
// whose directions are marked (front red "F", right green "R", back blue
// "B", left yellow "L", the zenith white, the nadir black).
core::Result<std::string> encodeSphericalClip();

// The set this process encodes once, on first use; null when encoding failed.
std::shared_ptr<VideoClipSet const> sharedVideoClips();
// The same for an ad clip of these seconds and for the 360-degree clip.
std::shared_ptr<std::string const> sharedAdClip(int seconds);
std::shared_ptr<std::string const> sharedSphericalClip();

// The frame number a decoded picture shows, read from its number strip;
// -1 when the strip cannot be read. lumaAt gives 0-255 at a pixel.
int readFrameNumber(int width, int height, std::function<int(int x, int y)> const& lumaAt);

}
