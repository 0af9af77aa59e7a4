/*
 * Finds a font by name and, only when that fails, registers a font file from the app bundle and
 * tries once more. The class keeps no state: what has been registered lives in the shared font
 * registry. Callers get the result of the second lookup, which may still be null.
 */
#include "text/HVQFontLoader.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/text/FontRegistry.h"

#include <fmt/format.h>

namespace {

// The extension is the outer loop, so an "otf" in "fonts" wins over a "ttf" found without it.
std::optional<std::string> fontFilePath(std::string_view fileName)
{
    auto& bundle = core::Bundle::main();
    for (std::string_view extension : { "otf", "ttf" }) {
        if (auto path = bundle.pathForResource(fileName, extension))
            return path;
        if (auto path = bundle.pathForResource(fileName, extension, "fonts"))
            return path;
    }
    return std::nullopt;
}

}

std::shared_ptr<text::Font> HVQFontLoader::fontWithName(std::string_view name, double size)
{
    // The face name doubles as the file name; use the other overload where they differ.
    return fontWithName(name, size, name);
}

std::shared_ptr<text::Font> HVQFontLoader::fontWithName(std::string_view name, double size, std::string_view fileName)
{
    if (auto font = text::Font::named(name, size))
        return font;
    // The result is ignored because the lookup below decides. A failure isn't remembered, so a
    // name that never resolves repeats the search at each call.
    loadFontWithName(fileName);
    return text::Font::named(name, size);
}

bool HVQFontLoader::loadFontWithName(std::string_view fileName)
{
    auto path = fontFilePath(fileName);
    // A file that isn't in the bundle returns false without a log line; only registration errors
    // are logged.
    if (!path)
        return false;
    auto registered = text::FontRegistry::shared().registerFontFile(*path);
    if (registered)
        return true;
    auto const& error = registered.error();
    // Codes have meaning only within their domain, so both are compared. A file registered earlier
    // counts as success.
    if (error.domain() == text::FontManagerErrorDomain
        && error.code() == static_cast<std::int64_t>(text::FontManagerError::AlreadyRegistered))
        return true;
    handleFontLoadingError(error);
    return false;
}

std::string HVQFontLoader::handleFontLoadingError(core::Error const& error)
{
    std::string_view reason;
    switch (error.code()) {
    case 101:
        reason = "File Not Found";
        break;
    case 102:
        reason = "Insufficient Permissions";
        break;
    case 103:
        reason = "Unrecognized Format";
        break;
    case 104:
        reason = "Invalid Font Data";
        break;
    default:
        reason = "General Error";
        break;
    }
    std::string line = fmt::format("HVQFontError - {}", reason);
    // The line goes in as an argument, not as the format, so braces in it would print as they are.
    core::log::error("{}", line);
    return line;
}
