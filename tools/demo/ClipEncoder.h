#pragma once

// The seam between the demo's video clips and FFmpeg's encoders, which live
// in a module (libhvq_demo_clips.so) loaded with the first clip. Only plain
// types cross.

#include <string>

namespace demo::clips {

// Raised whenever a type below changes, so a stale module is refused.
inline constexpr int interfaceVersion = 1;
inline constexpr char const* moduleFileName = "libhvq_demo_clips.so";
inline constexpr char const* entryPointName = "hvq_demo_encode_rendition";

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

// False with the reason in error.
using EncodeEntryPoint = bool (*)(int version, Rendition const& rendition, std::string& error);

}
