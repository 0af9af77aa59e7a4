#pragma once

#include "network/HVQHTTPResponseDeserializer.h"

inline constexpr std::string_view HVQImageResponseDeserializerErrorDomain
    = "com.hovaquin.networkclient.deserialization.image";
inline constexpr std::int64_t HVQImageResponseDeserializerErrorUndecodableImage = 1;

// Image answers (tiff, jpeg, gif, png, ico, bmp and their variants). The
// body must be an image in one of those formats; its bytes are the response
// object, for the image classes to decode at the screen's scale.
class HVQImageResponseDeserializer : public HVQHTTPResponseDeserializer {
public:
    static std::shared_ptr<HVQImageResponseDeserializer> deserializer();
    HVQImageResponseDeserializer();

    // The format the bytes begin with ("png", "jpeg", ...); none for another.
    static std::optional<std::string_view> imageFormatOfData(std::string_view bytes);

    HVQDeserializedResponse responseObjectForResponse(net::HTTPURLResponse const* response, std::string const* data,
        core::Error const* transportError) const override;
    std::string equivalenceKey() const override;
};
