// Any answer through the client's response rules and the JSON, image and HTTP
// deserializers: never a crash, a refused status is never a success, and an
// object is kept only where the rules keep one. The first byte picks the
// status and content type, the rest is the body.
#include "network/HVQHTTPResponseDeserializer.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQURLParameterHandling.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static char const* const types[] = { "application/json", "text/html", "image/png", "text/javascript" };
    static int const statuses[] = { 200, 204, 404, 500 };
    int const status = statuses[data[0] & 3];
    net::HTTPHeaders headers;
    headers.set("Content-Type", types[(data[0] >> 2) & 3]);
    auto response = std::make_shared<net::HTTPURLResponse const>(
        *core::URL::parse("http://127.0.0.1:9/feed.json?a=1"), status, "HTTP/1.1", headers);
    std::string const body(reinterpret_cast<char const*>(data + 1), size - 1);

    auto json = HVQJSONResponseDeserializer::deserializer();
    if (data[0] & 16)
        json->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    auto image = HVQImageResponseDeserializer::deserializer();
    for (auto const* deserializer : { static_cast<HVQNetworkResponseDeserializing const*>(json.get()),
             static_cast<HVQNetworkResponseDeserializing const*>(image.get()),
             static_cast<HVQNetworkResponseDeserializing const*>(nullptr) }) {
        auto result = HVQNetworkClient::responseForLoad(deserializer, body, response, std::nullopt);
        if (status >= 300 && !result->error())
            std::abort();
        if (body.empty() && result->hasResponseObject())
            std::abort();
        (void)result->URL();
    }

    if (auto url = core::URL::parse("http://a.com/x?" + body))
        (void)parametersDictionary(*url);
    return 0;
}
