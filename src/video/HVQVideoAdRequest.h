#pragma once

#include "platform/core/Error.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVQNetworkClient;
class HVQNetworkRequestItem;
class HVQSmartAdResponse;
class HVQVideoAsset;

namespace core {
class OperationQueue;
}

// The values of one pre-roll request to the video-ad server.
class HVQVideoAdRequest {
public:
    HVQVideoAdRequest(HVQVideoAsset const& asset, unsigned playContext, unsigned environment, std::string adUnit,
        std::optional<double> videoDuration, std::string videoSource);

    std::string const& assetID() const { return m_assetID; }
    unsigned playContext() const { return m_playContext; }
    unsigned environment() const { return m_environment; }
    std::string const& adUnit() const { return m_adUnit; }
    std::optional<double> const& videoDuration() const { return m_videoDuration; }
    std::string const& videoSource() const { return m_videoSource; }
    void setVideoSource(std::string source) { m_videoSource = std::move(source); }

    // 1 on a tablet, else 0.
    unsigned deviceType() const;
    std::string sectionID() const;

private:
    std::string m_assetID;
    unsigned m_playContext;
    unsigned m_environment;
    std::string m_adUnit;
    std::optional<double> m_videoDuration;
    std::string m_videoSource;
};

// Builds and sends the ad server's GET request.
class HVQFreewheelAPIClient {
public:
    using Parameters = std::map<std::string, std::string>;
    static inline constexpr std::string_view adPath = "/ad/g/1";

    // The ad server's origin: the development feed's server when one is
    // set, else the endpoint of the environment; none for other environments.
    static std::optional<std::string> serverOrigin(unsigned environment);
    static std::optional<std::string> networkIDForAdRequest(HVQVideoAdRequest const& request);
    static std::optional<std::string> profileValueForAdRequest(HVQVideoAdRequest const& request);
    static std::string pageViewRandomValue();
    static std::string videoPlayerRandomValue();
    static std::string platformValue();

    static Parameters queryGlobalParametersDictionaryFromAdRequest(HVQVideoAdRequest const& request);
    static Parameters queryKeyValuesParametersDictionaryFromAdRequest(HVQVideoAdRequest const& request);
    static Parameters querySlotParametersDictionaryFromAdRequest(HVQVideoAdRequest const& request);
    // One section: "key=value" pairs joined by "&". Values the reader or the
    // bundle supply are escaped whole, so an "&", "=" or ";" in them can't
    // start another pair or section; the fixed values go as they stand.
    static std::string hack_queryStringWithParams(Parameters const& parameters);
    static std::string queryStringForAdRequest(HVQVideoAdRequest const& request);
    static std::shared_ptr<HVQNetworkRequestItem> requestItemForAdRequest(HVQVideoAdRequest const& request);

    // The completion runs on the queue with the body bytes, or none and the error.
    static void requestAdWithAdRequest(HVQVideoAdRequest const& request,
        std::shared_ptr<HVQNetworkClient> const& networkClient, std::shared_ptr<core::OperationQueue> completionQueue,
        std::function<void(std::optional<std::string>, std::optional<core::Error>)> completion);
};

// Asks for a pre-roll and reads the answer, its VAST wrappers included, off
// the main thread.
class HVQFreewheelAdProvider {
public:
    // Answers larger than this are not read.
    static constexpr std::size_t maximumResponseBytes = 1 << 20;

    // Called on the main queue: the screen's width, which the choice of a
    // VAST media file needs, is read here before any work leaves it. The
    // completion gets the response, or none on any failure, on the queue.
    static void adResponseForVideoAdRequest(HVQVideoAdRequest const& request,
        std::shared_ptr<HVQNetworkClient> const& networkClient, std::shared_ptr<core::OperationQueue> completionQueue,
        std::function<void(std::shared_ptr<HVQSmartAdResponse>)> completion);
};
