#include "network/HVQImageResponseDeserializer.h"

std::shared_ptr<HVQImageResponseDeserializer> HVQImageResponseDeserializer::deserializer()
{
    return std::make_shared<HVQImageResponseDeserializer>();
}

HVQImageResponseDeserializer::HVQImageResponseDeserializer()
{
    setAcceptableContentTypes(std::set<std::string> { "image/tiff", "image/jpeg", "image/gif", "image/png", "image/ico",
        "image/x-icon", "image/bmp", "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap" });
}

std::optional<std::string_view> HVQImageResponseDeserializer::imageFormatOfData(std::string_view bytes)
{
    auto startsWith = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    if (startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return "gif";
    if (startsWith(std::string_view("II*\0", 4)) || startsWith(std::string_view("MM\0*", 4)))
        return "tiff";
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
    if (auto refusal = validateResponse(response, data)) {
        result.error = std::move(refusal);
        return result;
    }
    if (!data || !imageFormatOfData(*data)) {
        std::string const url = response ? response->URL().absoluteString() : std::string();
        result.error = core::Error(std::string(HVQImageResponseDeserializerErrorDomain),
            HVQImageResponseDeserializerErrorUndecodableImage, "The image data could not be decoded.",
            core::Value::dictionary({ { "NSErrorFailingURLKey", url }, { "NSErrorFailingURLStringKey", url } }));
        return result;
    }
    result.responseObject = dataValue(*data);
    return result;
}

std::string HVQImageResponseDeserializer::equivalenceKey() const
{
    return "image:" + HVQHTTPResponseDeserializer::equivalenceKey();
}
