/*
 * Holds the size, scale and interface orientation of one shared screen. The size is stored upright
 * and bounds() swaps it on each read, so turning the screen never rewrites it. Setters given a
 * value they do not accept keep the former one.
 */
#include "platform/ui/Screen.h"

#include "platform/core/Log.h"

#include <cmath>

namespace ui {

bool isPortrait(InterfaceOrientation o)
{
    return o == InterfaceOrientation::Portrait || o == InterfaceOrientation::PortraitUpsideDown;
}

bool isLandscape(InterfaceOrientation o)
{
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

unsigned maskFor(InterfaceOrientation o)
{
    // The value is the bit's position: LandscapeLeft is 4 and gives 1 << 4 = 16. Unknown gives 0,
    // an empty mask.
    int value = static_cast<int>(o);
    return value > 0 && value <= 4 ? 1u << value : 0;
}

DeviceOrientation deviceOrientationFor(InterfaceOrientation o)
{
    // The landscape names cross over while the number stays: interface LandscapeRight and device
    // LandscapeLeft are both 3.
    switch (o) {
    case InterfaceOrientation::Portrait:
        return DeviceOrientation::Portrait;
    case InterfaceOrientation::PortraitUpsideDown:
        return DeviceOrientation::PortraitUpsideDown;
    case InterfaceOrientation::LandscapeRight:
        return DeviceOrientation::LandscapeLeft;
    case InterfaceOrientation::LandscapeLeft:
        return DeviceOrientation::LandscapeRight;
    case InterfaceOrientation::Unknown:
        break;
    }
    return DeviceOrientation::Unknown;
}

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

gfx::Rect Screen::bounds() const
{
    if (isLandscape(m_orientation))
        return { 0, 0, m_fixedSize.height, m_fixedSize.width };
    return { 0, 0, m_fixedSize.width, m_fixedSize.height };
}

gfx::Rect Screen::fixedCoordinateSpaceBounds() const { return { 0, 0, m_fixedSize.width, m_fixedSize.height }; }

void Screen::setInterfaceOrientation(InterfaceOrientation o)
{
    if (o == InterfaceOrientation::Unknown)
        return;
    m_orientation = o;
}

void Screen::setScale(double scale)
{
    // Written as a negated range so that NaN is refused too. The floor test refuses fractions such
    // as 1.5.
    if (!(scale >= 1 && scale <= 4) || std::floor(scale) != scale) {
        core::log::warning("ui: screen scale {} refused; scales are 1 to 4", scale);
        return;
    }
    m_scale = scale;
}

void Screen::setFixedSize(gfx::Size size)
{
    if (!(size.width > 0 && size.height > 0 && size.width <= 8192 && size.height <= 8192)) {
        core::log::warning("ui: screen size {}x{} refused", size.width, size.height);
        return;
    }
    m_fixedSize = size;
}

// Assigns into the same object, so references taken from main() stay valid and read the defaults.
void Screen::resetForTesting() { main() = Screen(); }

}
