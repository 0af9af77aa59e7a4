#pragma once

#include "platform/gfx/Geometry.h"

#include <string_view>

// Values the tablet front's cells, views and layout share.
inline constexpr gfx::EdgeInsets HVQSectionFrontDefaultInsets { 16, 16, 16, 16 };
inline constexpr double HVQSectionFrontTextHighlightedAlpha = 0.55;
inline constexpr double HVQSectionFrontHighlightedAlpha = 0.87;
inline constexpr double HVQSectionFrontUnhighlightedAlpha = 1.0;
inline constexpr double HVQSectionFrontHighlightAnimationDuration = 0.3;
inline constexpr double HVQSectionFrontParagraphSpacing = 6;
inline constexpr int HVQRecentlyViewedSavedCollapsedItemCount = 6;
// U+202F NARROW NO-BREAK SPACE, the spacing inside time stamps.
inline constexpr std::string_view HVQNarrowNoBreakSpace = "\u202F";
