#pragma once

// The seam between the demo's video clips and FFmpeg's encoders, which run
// in a helper program of their own (hovaquin-clip-encoder): FFmpeg and its
// codecs' libraries are never mapped into a program that links the demo
// backend (the app among them), and the encoder's buffers go with the
// helper when it exits.
//
//   hovaquin-clip-encoder VERSION DIR NAME WIDTH HEIGHT BIT_RATE FRAMES HLS SPHERICAL
//
// writes one rendition into DIR and exits 0, or prints why not on its
// standard error and exits non-zero.

#include <string>
#include <vector>

namespace demo::clips {

// Raised whenever the arguments below change, so a stale helper is refused.
inline constexpr int interfaceVersion = 2;
inline constexpr char const* programFileName = "hovaquin-clip-encoder";

// One rendition written into dir: <name>.mp4 (movie header first) and, with
// HLS, hls/<name>/index.m3u8 and its MPEG-TS segments.
struct Rendition {
    std::string dir;
    std::string name;
    int width = 0, height = 0, bitRate = 0;
    int frames = 0;
    bool withHLS = true;
    bool spherical = false;
};

// The helper's arguments after its name.
inline std::vector<std::string> argumentsFor(Rendition const& rendition)
{
    return { std::to_string(interfaceVersion), rendition.dir, rendition.name, std::to_string(rendition.width),
        std::to_string(rendition.height), std::to_string(rendition.bitRate), std::to_string(rendition.frames),
        rendition.withHLS ? "1" : "0", rendition.spherical ? "1" : "0" };
}

}
