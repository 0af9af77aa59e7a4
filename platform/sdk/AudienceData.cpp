#include "platform/sdk/AudienceData.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/URL.h"
#include "platform/core/UUID.h"
#include "platform/core/Value.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSession.h"

#include <fmt/format.h>

#include <algorithm>

namespace sdk {

namespace {

    std::mutex baseMutex;
    std::string serviceBase; // guarded by baseMutex

    core::Error audienceError(AudienceDataErrorCode code, std::string message)
    {
        return core::Error(std::string(AudienceDataErrorDomain), code, std::move(message));
    }

    bool isDeviceID(std::string_view text)
    {
        return !text.empty() && text.size() <= 64
            && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
    }

    // The install's id, made once and kept; a damaged file gets a new one.
    std::string loadDeviceID()
    {
        std::string path = core::Container::applicationSupportPath() + "/AudienceDataDevice";
        if (auto stored = core::readFile(path, 128); stored && isDeviceID(stored.value()))
            return stored.value();
        std::string made = core::UUID::make().string();
        if (auto written = core::writeFileAtomically(path, made); !written)
            core::log::warning("audience data: the install id is not kept: {}", written.error().localizedDescription());
        return made;
    }

}

// What the tracker and its transfers in flight share.
struct AudienceTracker::Shared {
    std::mutex mutex; // guards everything below
    std::optional<std::vector<std::string>> segments;
    std::map<std::uint64_t, SegmentsObserver> observers;
    std::uint64_t nextToken = 1;

    void take(std::vector<std::string> list)
    {
        std::vector<SegmentsObserver> toTell;
        {
            std::lock_guard lock(mutex);
            segments = list;
            for (auto const& [token, observer] : observers)
                toTell.push_back(observer);
        }
        for (auto const& observer : toTell)
            observer(list);
    }
};

void AudienceTracker::setServiceBaseURL(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::lock_guard lock(baseMutex);
    serviceBase = std::move(base);
}

std::string AudienceTracker::serviceBaseURL()
{
    std::lock_guard lock(baseMutex);
    return serviceBase;
}

void AudienceTracker::resetForTesting() { setServiceBaseURL({}); }

AudienceTracker::AudienceTracker(std::string configurationID)
    : m_configurationID(std::move(configurationID))
    , m_deviceID(loadDeviceID())
    , m_shared(std::make_shared<Shared>())
{
}

void AudienceTracker::trackPageView(std::string const& name, Attributes attributes, Completion completion)
{
    auto finish = [completion](std::optional<core::Error> error) {
        if (completion)
            completion(std::move(error));
    };
    auto url = core::URL::parse(serviceBaseURL() + "/v1/pageview");
    if (serviceBaseURL().empty() || !url)
        return finish(audienceError(AudienceDataErrorNoService, "The audience service has no address."));
    core::Dictionary attributeObject;
    for (auto& [key, value] : attributes)
        attributeObject.set(key, core::Value(std::move(value)));
    auto body = core::Json::write(core::Value::dictionary(
        { { "configuration", core::Value(m_configurationID) }, { "device", core::Value(m_deviceID) },
            { "page", core::Value(name) }, { "attributes", core::Value(std::move(attributeObject)) } }));
    net::URLRequest request(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 30);
    request.setHTTPMethod("POST");
    request.setValue("application/json", "Content-Type");
    request.setHTTPBody(std::move(body));
    // Counted as work until the observers have heard the answer.
    auto work = std::make_shared<std::optional<core::WorkTracker::Scope>>(std::in_place);
    std::weak_ptr<Shared> weak = m_shared;
    auto task = net::URLSession::shared()->dataTaskWithRequest(std::move(request),
        [weak, finish, work](std::optional<std::string> data, std::shared_ptr<net::HTTPURLResponse const> response,
            std::optional<core::Error> error) {
            auto done = [&](std::optional<core::Error> result) {
                finish(std::move(result));
                work->reset();
            };
            if (error)
                return done(audienceError(AudienceDataErrorNetwork, error->localizedDescription()));
            if (!response || response->statusCode() != 200 || !data)
                return done(audienceError(AudienceDataErrorNetwork,
                    fmt::format("The audience service answered {}.", response ? response->statusCode() : 0)));
            auto parsed = core::Json::parse(*data);
            auto const* list = parsed ? parsed.value()["segments"].asArray() : nullptr;
            if (!list)
                return done(audienceError(AudienceDataErrorInvalidResponse, "The audience service sent no segments."));
            std::vector<std::string> segments;
            for (auto const& item : *list) {
                if (auto const* text = item.asString(); text && !text->empty())
                    segments.emplace_back(*text);
            }
            if (auto shared = weak.lock())
                shared->take(std::move(segments));
            done(std::nullopt);
        });
    task->resume();
}

std::optional<std::vector<std::string>> AudienceTracker::segments() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->segments;
}

std::uint64_t AudienceTracker::addSegmentsObserver(SegmentsObserver observer)
{
    std::lock_guard lock(m_shared->mutex);
    auto token = m_shared->nextToken++;
    m_shared->observers.emplace(token, std::move(observer));
    return token;
}

void AudienceTracker::removeSegmentsObserver(std::uint64_t token)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->observers.erase(token);
}

}
