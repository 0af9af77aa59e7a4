/*
 * Defines the palette as plain functions that compute a colour on each call and keep no state.
 * Base colours are given as numbers, and several role colours are defined by calling another one,
 * so changing a base colour also changes the roles built on it.
 */
#include "foundation/ColorAdditions.h"

namespace hvqcolor {

namespace {
    // Maps a 0 to 255 level onto the 0 to 1 range: 51 gives 0.2 and 204 gives 0.8.
    constexpr gfx::Color grey(double level) { return gfx::Color::white(level / 255.0); }
}

gfx::Color gray51Color() { return grey(51); }
gfx::Color gray80Color() { return grey(80); }
gfx::Color gray102Color() { return grey(102); }
gfx::Color gray128Color() { return grey(128); }
gfx::Color gray144Color() { return grey(144); }
gfx::Color gray165Color() { return grey(165); }
gfx::Color gray185Color() { return grey(185); }
gfx::Color gray204Color() { return grey(204); }
gfx::Color gray226Color() { return grey(226); }
gfx::Color gray246Color() { return grey(246); }
gfx::Color blueLinkColor() { return gfx::Color::rgba255(57, 107, 138); }
gfx::Color redDestructiveActionColor() { return gfx::Color::rgba255(255, 59, 48); }

gfx::Color applicationTintColor() { return gfx::Color::rgba255(52, 132, 186); }
// Derived from the tint at 40 percent opacity, so it follows any change of the tint.
gfx::Color selectedApplicationTintColor() { return applicationTintColor().withAlpha(0.4); }
gfx::Color switchTintColor() { return gfx::Color::rgba255(31, 116, 210); }
// Opinion kickers follow this one, and both end at the default text colour, black.
gfx::Color kickerColor() { return defaultTextColor(); }
gfx::Color opinionKickerColor() { return kickerColor(); }
// Shares the red of time stamps; editing that red changes live kickers too.
gfx::Color liveKickerColor() { return redTimeStampColor(); }
gfx::Color redTimeStampColor() { return gfx::Color::rgba255(168, 24, 23); }
gfx::Color breakingNewsTitleTextColor() { return gfx::Color::rgba255(197, 43, 3); }
gfx::Color defaultTextColor() { return gfx::Color::black(); }
gfx::Color defaultTextReadColor() { return gray102Color(); }
gfx::Color defaultReadColor() { return gray144Color(); }
gfx::Color defaultHeadlineReadColor() { return gray128Color(); }
gfx::Color primaryImageViewBackgroundColor() { return gray246Color(); }
gfx::Color separatorColor() { return gray204Color(); }
gfx::Color backgroundColor() { return gfx::Color::whiteColor(); }
gfx::Color multimediaSectionBackgroundColor() { return gfx::Color::whiteColor(); }
gfx::Color sectionHeaderBackgroundColor() { return gfx::Color::white(1, 0.95); }
gfx::Color webViewBackgroundColor() { return gray246Color(); }
// An alpha of 0.9 lets a little of what lies beneath show through.
gfx::Color currentHighlightedMatchBackgroundColor() { return gfx::Color::rgba255(255, 228, 56, 0.9); }
gfx::Color otherHighlightedMatchesBackgroundColor() { return gfx::Color::rgba255(247, 246, 190, 0.9); }

}
