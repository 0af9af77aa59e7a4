#pragma once

#include "platform/core/Error.h"
#include "platform/text/Font.h"

#include <memory>
#include <string>
#include <string_view>

// Hands out brand fonts by PostScript name and registers the bundle's font
// file of that name the first time a face is missing.
class HVQFontLoader {
public:
    static std::shared_ptr<text::Font> fontWithName(std::string_view name, double size);
    static std::shared_ptr<text::Font> fontWithName(std::string_view name, double size, std::string_view fileName);
    // YES when the bundle's "<fileName>.otf" (else ".ttf") is registered now
    // or was already.
    static bool loadFontWithName(std::string_view fileName);
    // Logs the failure and returns the line it logged.
    static std::string handleFontLoadingError(core::Error const& error);
};
