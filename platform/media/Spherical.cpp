/*
 * Renders a perspective view of a panorama by sending a ray through each output pixel, turning it
 * by the camera's pitch and yaw, and copying the source pixel at the ray's longitude and latitude.
 * Working from output to source gives each output pixel a value, with no blending between
 * neighbours.
 */
#include "platform/media/Spherical.h"

#include <cairo.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <vector>

namespace media {

std::shared_ptr<gfx::Image> reprojectEquirectangular(
    gfx::Image const& frame, SphericalCamera const& camera, gfx::PixelSize size)
{
    cairo_surface_t* source = frame.surface();
    if (!source || size.width <= 0 || size.height <= 0 || size.width > 8192 || size.height > 8192)
        return nullptr;
    cairo_surface_flush(source);
    int const sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
    int const sstride = cairo_image_surface_get_stride(source);
    auto const* sdata = cairo_image_surface_get_data(source);
    if (sw <= 0 || sh <= 0 || !sdata)
        return nullptr;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_surface_flush(out);
    auto* odata = cairo_image_surface_get_data(out);
    int const ostride = cairo_image_surface_get_stride(out);

    double const pi = std::acos(-1.0);
    double const fov = std::clamp(camera.fieldOfView, 1.0, 179.0) * pi / 180;
    // Distance in pixels from the eye to the picture plane: a height of 360 at 60 degrees gives
    // 180 / tan(30°), about 312. The clamp above keeps the tangent finite and above zero. The
    // horizontal field follows from the width.
    double const focal = (size.height / 2.0) / std::tan(fov / 2);
    double const cy = std::cos(camera.yaw), sy = std::sin(camera.yaw);
    double const cp = std::cos(camera.pitch), sp = std::sin(camera.pitch);
    // The ray of each column before the pitch, reused down the rows.
    for (int j = 0; j < size.height; ++j) {
        double y = size.height / 2.0 - (j + 0.5);
        auto* row = reinterpret_cast<std::uint32_t*>(odata + std::ptrdiff_t(j) * ostride);
        for (int i = 0; i < size.width; ++i) {
            double x = (i + 0.5) - size.width / 2.0;
            double z = -focal;
            // Pitch about x, then yaw about y: the camera looks down -z.
            double y1 = y * cp - z * sp;
            double z1 = y * sp + z * cp;
            double x2 = x * cy + z1 * sy;
            double z2 = -x * sy + z1 * cy;
            double longitude = std::atan2(x2, -z2);
            double latitude = std::atan2(y1, std::hypot(x2, z2));
            // A ray straight ahead has longitude and latitude 0 and lands in the middle of the
            // frame. A yaw of pi/2 gives longitude -pi/2, a quarter of the way across.
            double u = (0.5 + longitude / (2 * pi)) * sw;
            double v = (0.5 - latitude / pi) * sh;
            // Longitude wraps round: u equal to sw is column 0 again. Latitude does not, so
            // straight down, where v reaches sh, is held at the last row.
            int su = int(std::floor(u)) % sw;
            if (su < 0)
                su += sw;
            int sv = std::clamp(int(std::floor(v)), 0, sh - 1);
            // The top byte is forced to opaque, whatever the source holds there.
            row[i]
                = *reinterpret_cast<std::uint32_t const*>(sdata + std::ptrdiff_t(sv) * sstride + su * 4) | 0xff000000u;
        }
    }
    cairo_surface_mark_dirty(out);
    auto image = gfx::Image::fromSurface(out, 1, gfx::AlphaInfo::NoneSkipFirst);
    cairo_surface_destroy(out);
    return image;
}

}
