#pragma once

#include "platform/gfx/Image.h"

#include <memory>

namespace media {

// A camera at the centre of a sphere: yaw and pitch in radians as a scene
// graph's Euler angles give them (a positive yaw turns the view to the left,
// a positive pitch up), and the vertical field of view in degrees.
struct SphericalCamera {
    double yaw = 0;
    double pitch = 0;
    double fieldOfView = 60;

    bool operator==(SphericalCamera const&) const = default;
};

// What the camera sees of an equirectangular frame (longitude across from
// -180 to 180 degrees with the front at the centre, latitude down from 90 to
// -90) wrapped on the inside of the sphere, as a picture of the given size.
// Null for an empty frame or size.
std::shared_ptr<gfx::Image> reprojectEquirectangular(
    gfx::Image const& frame, SphericalCamera const& camera, gfx::PixelSize size);

}
