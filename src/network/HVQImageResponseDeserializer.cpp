/*
 * Decodes image answers into an image at a scale fixed when the deserializer is made. The
 * process-wide screen scale is an atomic that the constructor reads once, so a later change
 * reaches only deserializers made afterwards. An answer passes the transport error, the inherited
 * validation, a check of its first bytes and the decoder, in that order, and the first failure
 * ends the work with an error and no image.
 */
#include "network/HVQImageResponseDeserializer.h"

#include <atomic>
#include <fmt/format.h>

namespace {

constexpr double defaultScreenScale = 2;
std::atomic<double> currentScreenScale { defaultScreenScale };

}

double HVQImageResponseDeserializer::screenScale() { return currentScreenScale.load(); }

// Zero, a negative number or NaN fails the comparison and stores the default of 2.
void HVQImageResponseDeserializer::setScreenScale(double scale)
{
    // A scale of zero or less would make images of no or negative size.
    currentScreenScale.store(scale > 0 ? scale : defaultScreenScale);
}

void HVQImageResponseDeserializer::resetForTesting() { currentScreenScale.store(defaultScreenScale); }

std::shared_ptr<HVQImageResponseDeserializer> HVQImageResponseDeserializer::deserializer()
{
    return std::make_shared<HVQImageResponseDeserializer>();
}

HVQImageResponseDeserializer::HVQImageResponseDeserializer()
    : m_imageScale(screenScale())
{
    setAcceptableContentTypes(std::set<std::string> { "image/tiff", "image/jpeg", "image/gif", "image/png", "image/ico",
        "image/x-icon", "image/bmp", "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap" });
}

std::optional<std::string_view> HVQImageResponseDeserializer::imageFormatOfData(std::string_view bytes)
{
    // substr stops at the end of the bytes, so a body shorter than the mark just fails to match.
    auto startsWith = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    if (startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return "gif";
    // The length is given because the marks contain a zero byte; built from the bare literal, the
    // view would end there and "MM" alone would match.
    if (startsWith(std::string_view("II*\0", 4)) || startsWith(std::string_view("MM\0*", 4)))
        return "tiff";
    // Two letters are a weak mark, so a body of 14 bytes or fewer is not taken for a bitmap.
    if (startsWith("BM") && bytes.size() > 14)
        return "bmp";
    if (startsWith(std::string_view("\0\0\1\0", 4)))
        return "ico";
    return std::nullopt;
}

HVQDeserializedResponse HVQImageResponseDeserializer::responseObjectForResponse(
    net::HTTPURLResponse const* response, std::string const* data, core::Error const* transportError) const
{
    HVQDeserializedResponse result;
    if (transportError) {
        result.error = *transportError;
        return result;
    }
    // Unlike the JSON deserializer, a refused status ends the work here: the body of a 404 is not
    // decoded, even if it is an image.
    if (auto refusal = validateResponse(response, data)) {
        result.error = std::move(refusal);
        return result;
    }
    auto undecodable = [&](std::string const& reason) {
        std::string const url = response ? response->URL().absoluteString() : std::string();
        return core::Error(std::string(HVQImageResponseDeserializerErrorDomain),
            HVQImageResponseDeserializerErrorUndecodableImage, "The image data could not be decoded.",
            core::Value::dictionary(
                { { "NSErrorFailingURLKey", url }, { "NSErrorFailingURLStringKey", url }, { "reason", reason } }));
    };
    // An empty body passes the content-type check, so it is turned away here, as are bytes that
    // begin with none of the known marks.
    if (!data || !imageFormatOfData(*data)) {
        result.error = undecodable("The data is not in an image format.");
        return result;
    }
    // The first bytes only suggest a format; a truncated or damaged image can still fail here, and
    // the decoder's message becomes the reason.
    auto image = gfx::Image::decode(std::string_view(*data), m_imageScale);
    if (!image) {
        result.error = undecodable(image.error().localizedDescription());
        return result;
    }
    result.responseImage = std::move(image).value();
    return result;
}

std::string HVQImageResponseDeserializer::equivalenceKey() const
{
    // The scale is part of the key because the same bytes decoded at 2 and at 3 give different
    // images, which must not be shared.
    return fmt::format("image@{}:{}", m_imageScale, HVQHTTPResponseDeserializer::equivalenceKey());
}
