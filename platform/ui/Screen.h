#pragma once

#include "platform/gfx/Geometry.h"

namespace ui {

// Interface orientations in the platform's numbering, and the masks of the
// orientations a controller supports.
enum class InterfaceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};
// The device's own numbering swaps the two landscapes.
enum class DeviceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 2,
    InterfaceOrientationMaskPortraitUpsideDown = 4,
    InterfaceOrientationMaskLandscapeRight = 8,
    InterfaceOrientationMaskLandscapeLeft = 16,
    InterfaceOrientationMaskLandscape = 24,
    InterfaceOrientationMaskAll = 30,
};

bool isPortrait(InterfaceOrientation);
bool isLandscape(InterfaceOrientation);
unsigned maskFor(InterfaceOrientation);
DeviceOrientation deviceOrientationFor(InterfaceOrientation);

// The main screen: a tablet screen of 768 x 1024 points held upright, at
// scale 2. Its bounds follow the interface orientation; the fixed
// coordinate space stays upright.
class Screen {
public:
    static Screen& main();

    gfx::Rect bounds() const;
    gfx::Rect fixedCoordinateSpaceBounds() const;
    double scale() const { return m_scale; }
    InterfaceOrientation interfaceOrientation() const { return m_orientation; }

    // The driver and the harness set these; views learn of a change through
    // their windows, which the rotation driver resizes.
    void setInterfaceOrientation(InterfaceOrientation);
    void setScale(double scale);
    // The upright size (width < height on a tablet).
    void setFixedSize(gfx::Size size);

    static void resetForTesting();

private:
    Screen() = default;
    gfx::Size m_fixedSize { 768, 1024 };
    double m_scale = 2;
    InterfaceOrientation m_orientation = InterfaceOrientation::LandscapeLeft;
};

}
