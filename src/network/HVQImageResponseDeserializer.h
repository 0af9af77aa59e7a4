#pragma once

#include "network/HVQHTTPResponseDeserializer.h"

inline constexpr std::string_view HVQImageResponseDeserializerErrorDomain
    = "com.hovaquin.networkclient.deserialization.image";
inline constexpr std::int64_t HVQImageResponseDeserializerErrorUndecodableImage = 1;

// Image answers (tiff, jpeg, gif, png, ico, bmp and their variants). The
// response object is the body decoded at the screen's scale (responseImage);
// a body that does not decode is an error.
class HVQImageResponseDeserializer : public HVQHTTPResponseDeserializer {
public:
    static std::shared_ptr<HVQImageResponseDeserializer> deserializer();
    // Decodes at the screen scale current when it is made.
    HVQImageResponseDeserializer();

    // The main screen's scale, set at launch from the screen; 2 (the default
    // screen's) until then. Any thread.
    static double screenScale();
    static void setScreenScale(double scale);
    static void resetForTesting();

    double imageScale() const { return m_imageScale; }

    // The format the bytes begin with ("png", "jpeg", ...); none for another.
    static std::optional<std::string_view> imageFormatOfData(std::string_view bytes);

    HVQDeserializedResponse responseObjectForResponse(net::HTTPURLResponse const* response, std::string const* data,
        core::Error const* transportError) const override;
    std::string equivalenceKey() const override;

private:
    double m_imageScale;
};
