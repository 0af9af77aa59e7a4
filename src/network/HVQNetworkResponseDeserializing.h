#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/gfx/Image.h"
#include "platform/net/URLResponse.h"

#include <memory>
#include <optional>
#include <string>

// What a deserializer made of one answer.
struct HVQDeserializedResponse {
    core::Value responseObject;
    // The response object of an image answer, decoded (responseObject stays null).
    std::shared_ptr<gfx::Image> responseImage;
    std::optional<core::Error> error;
};

// Turns an answer into the response object and error a caller sees.
// Deserializers are shared between threads and are not changed once an item
// carrying one has been enqueued.
class HVQNetworkResponseDeserializing {
public:
    virtual ~HVQNetworkResponseDeserializing() = default;
    // data is null when no body arrived; transportError is the load's failure.
    virtual HVQDeserializedResponse responseObjectForResponse(
        net::HTTPURLResponse const* response, std::string const* data, core::Error const* transportError) const = 0;
    // Two deserializers with equal keys decode any answer alike, so equal
    // requests carrying them may share one transfer.
    virtual std::string equivalenceKey() const = 0;
};
