#pragma once

#include "platform/text/AttributedString.h"

#include <string_view>

class HVQMultimedia;

// "Slide Show" or "Video", then " | <title> " when the item has a title,
// in the kind label's style.
text::AttributedString mediaKindLabel(std::string_view kind, HVQMultimedia const& multimedia);
// Any text in the kind label's style.
text::AttributedString mediaKindLabelText(std::string_view text);
// The kicker on its own line when there is one, then the title, a line
// break and the caption: the info text on the image.
text::AttributedString mediaOverlayInfoString(HVQMultimedia const& multimedia, int context);
