#pragma once

#include "platform/core/Range.h"
#include "platform/core/URL.h"

#include <string_view>
#include <vector>

namespace core {

struct DetectedLink {
    Range range;
    URL url;
};

// Finds links in running text: "http://" and "https://" addresses, ones
// starting "www." (given "http://") and e-mail addresses (given "mailto:").
// Punctuation that ends a sentence is not part of a link.
class DataDetector {
public:
    static std::vector<DetectedLink> links(std::u16string_view text);
};

}
