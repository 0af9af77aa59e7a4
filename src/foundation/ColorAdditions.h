/*
 * Declares the palette as functions returning colours by value, first the plain greys and two
 * accents, then colours named for their role in the interface. Callers need no setup or call
 * order.
 */
#pragma once

#include "platform/gfx/Color.h"

// The app's colours (UIColor's additions). Greys are named by their white
// level out of 255; all opaque unless an alpha is given.
namespace hvqcolor {

gfx::Color gray51Color();
gfx::Color gray80Color();
gfx::Color gray102Color();
gfx::Color gray128Color();
gfx::Color gray144Color();
gfx::Color gray165Color();
gfx::Color gray185Color();
gfx::Color gray204Color();
gfx::Color gray226Color();
gfx::Color gray246Color();
gfx::Color blueLinkColor();
gfx::Color redDestructiveActionColor();

gfx::Color applicationTintColor();
// The application tint at 0.4 alpha, so the result depends on what is behind it.
gfx::Color selectedApplicationTintColor();
gfx::Color switchTintColor();
gfx::Color kickerColor();
gfx::Color opinionKickerColor();
gfx::Color liveKickerColor();
gfx::Color redTimeStampColor();
gfx::Color breakingNewsTitleTextColor();
gfx::Color defaultTextColor();
// The three read colours differ: text uses level 102, the general one 144 and headlines 128.
gfx::Color defaultTextReadColor();
gfx::Color defaultReadColor();
gfx::Color defaultHeadlineReadColor();
gfx::Color primaryImageViewBackgroundColor();
gfx::Color separatorColor();
gfx::Color backgroundColor();
gfx::Color multimediaSectionBackgroundColor();
gfx::Color sectionHeaderBackgroundColor();
gfx::Color webViewBackgroundColor();
gfx::Color currentHighlightedMatchBackgroundColor();
gfx::Color otherHighlightedMatchesBackgroundColor();

}
