#pragma once

#include <cstdint>
#include <string>

namespace demo {

// One rendition of a generated picture. Every rendition of one picture
// shows the same scene, cropped to its own size, so crops look alike.
struct ImageSpec {
    std::uint64_t scene = 0; // picks colours and shapes
    int width = 0;
    int height = 0;
    bool png = false; // else JPEG

    std::string contentType() const { return png ? "image/png" : "image/jpeg"; }
};

// Draws and encodes the rendition; empty on failure.
std::string renderImage(ImageSpec const&);

}
