/*
 * Holds what is read from an ad server's answer and declares the reader and the chooser that work
 * on it. A response keeps slots and ads side by side: the references in a slot name ads by id, and
 * videoAssetsForAdReference joins the two. Response, slot and reference each serve the event
 * tracker by turning an event name into the addresses to call. The parts are shared pointers, so
 * lookups hand out the stored objects, and nothing here locks them against changes from another
 * thread.
 */
#pragma once

#include "video/HVQVast.h"
#include "video/HVQVideoAdTracking.h"

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Error;
class Value;
}

// Preroll is zero and also the default of a slot, so unknown position texts fall back to it.
enum HVQSmartAdTimePositionClass : std::uint32_t {
    HVQSmartAdTimePositionClassPreroll = 0,
    HVQSmartAdTimePositionClassMidroll = 1,
    HVQSmartAdTimePositionClassPostroll = 2,
    HVQSmartAdTimePositionClassOverlay = 3,
};

struct HVQSmartAdError {
    // The reader fills these by position, so reordering the members would silently swap their
    // contents.
    std::optional<std::string> errorId, severity, name, context;
};

// Found by name, type and use; a reference also compares showBrowser, which separates opening a
// click's page from merely tracking the click.
struct HVQSmartAdEventCallback {
    // Absence carries meaning: the base callback that "adEnd" is derived from is the one without a
    // name.
    std::optional<std::string> name;
    std::optional<std::string> URLString;
    std::optional<std::string> type;
    std::optional<std::string> use;
    bool showBrowser = false;
    std::vector<std::string> trackingURLStrings;

    // Adds in order without removing duplicates. The argument must not be this callback's own
    // list, because a vector cannot insert a range of itself.
    void appendTrackingURLStrings(std::vector<std::string> const& urls)
    {
        trackingURLStrings.insert(trackingURLStrings.end(), urls.begin(), urls.end());
    }
    HVQVideoAdEventCallback eventCallback() const { return { URLString, trackingURLStrings }; }
};

struct HVQSmartAdVideoAsset {
    std::optional<std::string> identifier, contentType, name;
    std::optional<std::string> URL; // none when the text was absent or not an address
    gfx::Size size;
    // The creative's duration, or for a wrapper the resolved file's; 0 when neither gave one.
    double duration = 0;
    std::optional<std::string> MIMEType;
    std::int32_t bitrate = 0; // kbit/s
    std::optional<std::string> protocol, preference, adId, adReplicaId, creativeId, creativeRenditionId;
};

struct HVQSmartAd {
    std::optional<std::string> adId, adUnit;
    bool noPreload = false, noLoad = false, wrapper = false, required = false;
    // One entry for each rendition, not for each creative; renditions of the same creative share
    // its creativeId.
    std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> creatives;
};

class HVQSmartAdReference : public HVQVideoAdEventTrackerDataSource {
public:
    // The first three ids find the reference that receives a wrapper's callbacks. Choosing the
    // assets to play uses adId, creativeId and replicaId instead.
    std::optional<std::string> adId, creativeId, creativeRenditionId, replicaId;
    // Order matters, since lookups return the first match, and entries must not be null.
    std::vector<std::shared_ptr<HVQSmartAdEventCallback>> eventCallbacks;

    std::optional<HVQVideoAdEventCallback> eventCallbackForEventNamed(std::string_view name) const override;
    std::shared_ptr<HVQSmartAdEventCallback> eventCallbackForName(std::optional<std::string> const& name,
        std::string_view type, std::string_view use, bool showBrowser = false) const;
    std::shared_ptr<HVQSmartAdEventCallback> eventCallbackForClickThroughNamed(std::string const& name) const;
    std::shared_ptr<HVQSmartAdEventCallback> eventCallbackForClickTrackingNamed(std::string const& name) const;
    std::shared_ptr<HVQSmartAdEventCallback> eventCallbackForQuartileNamed(std::string const& name) const;
    std::optional<std::string> URLForDefaultClickThroughCallbackEvent() const;

    // This and the two adders below ignore an absent address.
    void addImpressionCallbackWithURLString(std::optional<std::string> const& url);
    void addClickThroughCallbackWithURLString(std::optional<std::string> const& url);
    void addClickTrackingCallbackWithURLString(std::optional<std::string> const& url);
    void addCallbackURLString(std::optional<std::string> const& url, std::string const& name, std::string const& type,
        std::string const& use, bool showBrowser);
    void appendEventCallback(std::shared_ptr<HVQSmartAdEventCallback> const& callback);
};

class HVQSmartAdTemporalSlot : public HVQVideoAdEventTrackerDataSource {
public:
    std::optional<std::string> slotCustomId;
    double timePosition = 0;
    HVQSmartAdTimePositionClass timeClass = HVQSmartAdTimePositionClassPreroll;
    std::optional<std::string> adUnit;
    std::vector<std::shared_ptr<HVQSmartAdReference>> adReferences;
    std::vector<std::shared_ptr<HVQSmartAdEventCallback>> eventCallbacks;

    std::optional<HVQVideoAdEventCallback> eventCallbackForEventNamed(std::string_view name) const override;
    std::shared_ptr<HVQSmartAdEventCallback> eventCallbackForName(
        std::string_view name, std::string_view type, std::string_view use) const;
};

class HVQSmartAdResponse : public HVQVideoAdEventTrackerDataSource {
public:
    std::optional<std::string> version, networkId;
    std::vector<HVQSmartAdError> errors;
    // Response-wide callbacks come first, then those of the site section's video asset.
    std::vector<std::shared_ptr<HVQSmartAdEventCallback>> eventCallbacks;
    std::vector<std::shared_ptr<HVQSmartAd>> ads;
    std::vector<std::shared_ptr<HVQSmartAdTemporalSlot>> temporalSlots;

    std::optional<HVQVideoAdEventCallback> eventCallbackForEventNamed(std::string_view name) const override;
    std::shared_ptr<HVQSmartAdEventCallback> eventCallbackForName(
        std::string_view name, std::string_view type, std::string_view use) const;
    std::vector<std::shared_ptr<HVQSmartAdTemporalSlot>> temporalSlotsForTimePositionClass(
        HVQSmartAdTimePositionClass timeClass) const;
    std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> videoAssetsForAdReference(
        HVQSmartAdReference const& reference) const;
};

// Reads the ad server's JSON answer. A wrapper rendition's VAST document is
// resolved while it is read, through the handler the resolver makes, so the
// reader runs off the main thread.
class HVQSmartResponseParser {
public:
    using VastResolver = std::function<std::optional<HVQVastVideoFile>(std::string const& URLString)>;
    static std::shared_ptr<HVQSmartAdResponse> smartAdResponseFromJSONData(
        std::optional<std::string> const& data, VastResolver const& resolver, core::Error* error = nullptr);
    static std::shared_ptr<HVQSmartAdResponse> smartResponseFromJSONDictionary(
        core::Value const& json, VastResolver const& resolver);
    static HVQSmartAdTimePositionClass timePositionClassForString(std::optional<std::string> const& text);
};

// Chooses which of an ad's renditions to play on the current network.
class HVQSmartAdVideoAssetProvider {
public:
    struct BitrateRange {
        // Only the sum counts, as an upper limit; location is not enforced as a minimum. The
        // defaults mean no limit is known, and the lowest bitrate is taken.
        std::uint32_t location = 0, length = 0; // bit/s
    };
    static std::shared_ptr<HVQSmartAdVideoAsset> bestVideoAssetFromAssets(
        std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> const& assets);
    // Taking the range as an argument makes the choice independent of the network state, which the
    // other overload reads at the time of the call.
    static std::shared_ptr<HVQSmartAdVideoAsset> bestVideoAssetFromAssets(
        std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> const& assets, BitrateRange range);
    static BitrateRange currentBitrateRange();
};
