#pragma once

#include "platform/core/Value.h"
#include "platform/text/AttributedString.h"

#include <optional>

// What the photo viewer asks of a photo it shows.
class HVQPhoto {
public:
    virtual ~HVQPhoto() = default;
    virtual std::optional<core::Data> imageData() const = 0;
    virtual std::optional<text::AttributedString> attributedCaptionTitle() const = 0;
    virtual std::optional<text::AttributedString> attributedCaptionSummary() const = 0;
    virtual std::optional<text::AttributedString> attributedCaptionCredit() const = 0;
};
