/*
 * Turns the ad server's JSON answer into a tree of shared objects, answers lookups on that tree,
 * and picks one rendition of an ad for the current network. Reading runs from the response-wide
 * callbacks to the slots with their references and then to the ads with their assets. A wrapper
 * rendition found among the ads writes the callbacks of its VAST document back into a matching
 * slot reference. Text that is absent or of another JSON type becomes an empty optional, and the
 * matching helpers never treat two empty ids as equal.
 */
#include "video/HVQSmartAdResponse.h"

#include "network/HVQNetworkReachability.h"

#include "platform/core/Error.h"
#include "platform/core/Json.h"
#include "platform/core/URL.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A number is not converted to text: an id sent as 42 without quotes reads as absent and then
// matches nothing.
std::optional<std::string> string(core::Value const& value)
{
    if (!value.isString())
        return std::nullopt;
    return std::string(value.stringView());
}

// Text counts as unset, so a quoted "1" gives false.
bool flag(core::Value const& value) { return value.isNumber() && value.boolValue(); }

// Reads as far as the text looks like a number: "12.5s" gives 12.5. Absent text and text that does
// not start with a number both give 0, so callers cannot tell them from a real zero.
double leadingNumber(std::optional<std::string> const& text) { return text ? std::strtod(text->c_str(), nullptr) : 0; }

// Stops at the first character that is no digit, so "800.7" gives 800. Values too large for the
// type stop at its limits, which the clamp on the bitrate in assetFrom then narrows further.
long long leadingInteger(std::optional<std::string> const& text)
{
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

// Two absent values are not equal. Without that, an asset lacking an id would match each reference
// lacking the same id.
bool equal(std::optional<std::string> const& a, std::optional<std::string> const& b) { return a && b && *a == *b; }

bool is(std::optional<std::string> const& a, std::string_view b) { return a && *a == b; }

// Passes the dictionaries on in list order and skips other entries. A value that is no list counts
// as empty, so one malformed branch of the answer does not stop the rest from being read.
template<typename Each> void forEachObject(core::Value const& list, Each each)
{
    if (!list.isArray())
        return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].isDictionary())
            each(list[i]);
    }
}

// Follows the keys one level at a time and hands back a reference into the tree, so root has to
// outlive the result.
core::Value const& keyPath(core::Value const& root, std::initializer_list<char const*> keys)
{
    core::Value const* value = &root;
    for (auto const* key : keys)
        value = &(*value)[key];
    return *value;
}

std::shared_ptr<HVQSmartAdEventCallback> callbackFrom(core::Value const& json)
{
    auto callback = std::make_shared<HVQSmartAdEventCallback>();
    callback->name = string(json["name"]);
    callback->URLString = string(json["url"]);
    callback->type = string(json["type"]);
    callback->use = string(json["use"]);
    callback->showBrowser = flag(json["showBrowser"]);
    // The tracking addresses are wrapped in objects, each with its text under "value"; an entry
    // without text there is dropped. No address is checked at this point.
    forEachObject(json["trackingUrls"], [&](core::Value const& entry) {
        if (auto url = string(entry["value"]))
            callback->trackingURLStrings.push_back(*url);
    });
    return callback;
}

std::vector<std::shared_ptr<HVQSmartAdEventCallback>> callbacksFrom(core::Value const& list)
{
    std::vector<std::shared_ptr<HVQSmartAdEventCallback>> callbacks;
    forEachObject(list, [&](core::Value const& json) { callbacks.push_back(callbackFrom(json)); });
    return callbacks;
}

// Numbers arrive as text here: a timePosition of "30" becomes 30.0. An unknown or absent class
// makes the slot a preroll.
std::shared_ptr<HVQSmartAdTemporalSlot> slotFrom(core::Value const& json)
{
    auto slot = std::make_shared<HVQSmartAdTemporalSlot>();
    slot->slotCustomId = string(json["customId"]);
    slot->timePosition = leadingNumber(string(json["timePosition"]));
    slot->timeClass = HVQSmartResponseParser::timePositionClassForString(string(json["timePositionClass"]));
    slot->adUnit = string(json["adUnit"]);
    forEachObject(json["selectedAds"], [&](core::Value const& ref) {
        auto reference = std::make_shared<HVQSmartAdReference>();
        reference->adId = string(ref["adId"]);
        reference->creativeId = string(ref["creativeId"]);
        reference->creativeRenditionId = string(ref["creativeRenditionId"]);
        reference->replicaId = string(ref["replicaId"]);
        reference->eventCallbacks = callbacksFrom(ref["eventCallbacks"]);
        slot->adReferences.push_back(std::move(reference));
    });
    slot->eventCallbacks = callbacksFrom(json["eventCallbacks"]);
    return slot;
}

// Impressions and clicks create a callback when the reference has none, while quartile addresses
// are only added to a callback that the ad server already sent.
void mergeVideoFile(HVQVastVideoFile const& file, HVQSmartAdReference& reference)
{
    for (auto const& url : file.impressionURLStrings)
        reference.addImpressionCallbackWithURLString(url);
    if (file.clickURLString)
        reference.addClickThroughCallbackWithURLString(file.clickURLString);
    for (auto const& info : file.clickTrackingInfos) {
        if (info.URLString)
            reference.addClickTrackingCallbackWithURLString(info.URLString);
    }
    // Returning here leaves the impressions and clicks merged above in place.
    if (!file.trackingEvents)
        return;
    // Event types 1 to 4 index this table from zero, so type 3 reads entry 2, "thirdQuartile". The
    // range check below must come before the lookup, and the order of the names must follow the
    // type numbers.
    static constexpr char const* quartiles[] = { "firstQuartile", "midPoint", "thirdQuartile", "complete" };
    for (auto const& [type, urls] : *file.trackingEvents) {
        if (type < 1 || type > 4)
            continue;
        // When the reference has no callback of that name, these addresses are dropped.
        if (auto callback = reference.eventCallbackForQuartileNamed(quartiles[type - 1]))
            callback->appendTrackingURLStrings(urls);
    }
}

// Builds the asset from the plain rendition first; a wrapper then replaces its size, bitrate, MIME
// type, address and duration. The slots are passed as const, yet the references they share are
// changed when a wrapper's callbacks are merged.
std::shared_ptr<HVQSmartAdVideoAsset> assetFrom(core::Value const& rendition,
    std::optional<std::string> const& creativeId, std::optional<std::string> const& creativeDuration,
    core::Value const& ad, std::vector<std::shared_ptr<HVQSmartAdTemporalSlot>> const& slots,
    HVQSmartResponseParser::VastResolver const& resolver)
{
    auto asset = std::make_shared<HVQSmartAdVideoAsset>();
    asset->adId = string(ad["adId"]);
    asset->creativeId = creativeId;
    asset->adReplicaId = string(rendition["adReplicaId"]);
    asset->creativeRenditionId = string(rendition["creativeRenditionId"]);
    asset->preference = string(rendition["preference"]);
    auto bitrate = string(rendition["bitrate"]);
    auto width = string(rendition["width"]);
    auto height = string(rendition["height"]);
    double duration = leadingNumber(creativeDuration);
    auto const& media = rendition["asset"];
    asset->identifier = string(media["id"]);
    auto url = string(media["url"]);
    asset->name = string(media["name"]);
    asset->contentType = string(media["contentType"]);
    asset->MIMEType = string(media["mimeType"]);
    asset->protocol = string(media["deliveryMethod"]);

    auto wrapperType = string(rendition["wrapperType"]);
    auto wrapperURL = string(rendition["wrapperUrl"]);
    // Both a known wrapper type and an address are needed; otherwise the rendition's own "asset"
    // values stand.
    if ((is(wrapperType, "external/vast-2") || is(wrapperType, "external/vast-3")) && wrapperURL) {
        auto file = resolver ? resolver(*wrapperURL) : std::nullopt;
        // Points into the resolved file, so that file must stay alive and unchanged while the
        // lines below read from it.
        auto const* chosen = file && file->mediaFile ? &*file->mediaFile : nullptr;
        // Without a chosen media file the rendition's own values are cleared, not kept. The asset
        // is still returned, with no address, a size of 0 by 0, a bitrate of 0 and a duration of
        // 0.
        width = chosen ? chosen->width : std::nullopt;
        height = chosen ? chosen->height : std::nullopt;
        bitrate = chosen ? chosen->bitrate : std::nullopt;
        asset->MIMEType = chosen ? chosen->mimeType : std::nullopt;
        url = chosen ? chosen->URLString : std::nullopt;
        duration = chosen ? file->duration : 0;
        // Merging needs only the resolved document: its callbacks are taken over even when it
        // names no media file.
        if (file) {
            // Walks the slots in order and merges into the first reference whose three ids all
            // match, then stops. An id absent on either side rules the reference out.
            for (auto const& slot : slots) {
                auto match = std::find_if(slot->adReferences.begin(), slot->adReferences.end(), [&](auto const& ref) {
                    return equal(ref->adId, asset->adId) && equal(ref->creativeId, creativeId)
                        && equal(ref->creativeRenditionId, asset->creativeRenditionId);
                });
                if (match != slot->adReferences.end()) {
                    mergeVideoFile(*file, **match);
                    break;
                }
            }
        }
    }
    // Text that does not parse leaves URL empty, but the asset stays in the list, so users of it
    // have to check for an address.
    if (url && core::URL::parse(*url))
        asset->URL = url;
    asset->size = gfx::Size { double(float(leadingNumber(width))), double(float(leadingNumber(height))) };
    // The clamp comes before the narrowing cast: "3000000000" becomes 2147483647 instead of
    // wrapping to a negative bitrate, which would sort first when a rendition is chosen.
    asset->bitrate = std::int32_t(std::clamp<long long>(leadingInteger(bitrate), INT32_MIN, INT32_MAX));
    asset->duration = duration;
    return asset;
}

}

// MARK: - Lookups

std::shared_ptr<HVQSmartAdEventCallback> HVQSmartAdReference::eventCallbackForName(
    std::optional<std::string> const& name, std::string_view type, std::string_view use, bool showBrowser) const
{
    for (auto const& callback : eventCallbacks) {
        // Asking without a name finds only callbacks that have no name themselves; it is not a
        // wildcard. The first match in list order wins.
        bool nameMatches = name ? is(callback->name, *name) : !callback->name;
        if (nameMatches && is(callback->type, type) && is(callback->use, use) && callback->showBrowser == showBrowser)
            return callback;
    }
    return nullptr;
}

// The "adEnd" event has no callback of its own on the server's side of this lookup: it is derived
// from the unnamed GENERIC/BASE one. Other names are looked up directly as IMPRESSION/OVERRIDE.
std::optional<HVQVideoAdEventCallback> HVQSmartAdReference::eventCallbackForEventNamed(std::string_view name) const
{
    if (name == "adEnd") {
        auto base = eventCallbackForName(std::nullopt, "GENERIC", "BASE", false);
        if (!base)
            return std::nullopt;
        HVQVideoAdEventCallback end;
        // The suffix extends a query the base address already has: one ending in "?a=1" ends in
        // "?a=1&cn=adEnd". A base without an address still yields a callback, only an empty one,
        // and its tracking addresses are not taken over.
        if (base->URLString)
            end.URLString = *base->URLString + "&cn=adEnd";
        return end;
    }
    auto callback = eventCallbackForName(std::string(name), "IMPRESSION", "OVERRIDE", false);
    return callback ? std::optional(callback->eventCallback()) : std::nullopt;
}

// Click-through and click tracking share name, type and use. Only showBrowser tells them apart:
// true here, false for tracking.
std::shared_ptr<HVQSmartAdEventCallback> HVQSmartAdReference::eventCallbackForClickThroughNamed(
    std::string const& name) const
{
    return eventCallbackForName(name, "CLICK", "OVERRIDE", true);
}

std::shared_ptr<HVQSmartAdEventCallback> HVQSmartAdReference::eventCallbackForClickTrackingNamed(
    std::string const& name) const
{
    return eventCallbackForName(name, "CLICK", "OVERRIDE", false);
}

// Uses the same key as the general branch of eventCallbackForEventNamed, so addresses merged from
// a wrapper come out again when the tracker asks for a quartile by name.
std::shared_ptr<HVQSmartAdEventCallback> HVQSmartAdReference::eventCallbackForQuartileNamed(
    std::string const& name) const
{
    return eventCallbackForName(name, "IMPRESSION", "OVERRIDE", false);
}

// Gives nothing when the callback is missing, has no address, or has one that does not parse, so a
// caller need not tell these cases apart.
std::optional<std::string> HVQSmartAdReference::URLForDefaultClickThroughCallbackEvent() const
{
    auto callback = eventCallbackForClickThroughNamed("defaultClick");
    if (!callback || !callback->URLString || !core::URL::parse(*callback->URLString))
        return std::nullopt;
    return callback->URLString;
}

// Adding A and then B under a new key gives one callback with URLString A and tracking addresses A
// and B. When the server already sent a callback with that key, its URLString stays and the
// address only joins the tracking list. Repeated addresses are not filtered out.
void HVQSmartAdReference::addCallbackURLString(std::optional<std::string> const& url, std::string const& name,
    std::string const& type, std::string const& use, bool showBrowser)
{
    if (!url)
        return;
    if (auto found = eventCallbackForName(name, type, use, showBrowser)) {
        found->trackingURLStrings.push_back(*url);
        return;
    }
    auto callback = std::make_shared<HVQSmartAdEventCallback>();
    callback->name = name;
    callback->URLString = url;
    callback->type = type;
    callback->use = use;
    callback->showBrowser = showBrowser;
    callback->trackingURLStrings = { *url };
    appendEventCallback(callback);
}

void HVQSmartAdReference::addImpressionCallbackWithURLString(std::optional<std::string> const& url)
{
    addCallbackURLString(url, "defaultImpression", "IMPRESSION", "OVERRIDE", false);
}

void HVQSmartAdReference::addClickThroughCallbackWithURLString(std::optional<std::string> const& url)
{
    addCallbackURLString(url, "defaultClick", "CLICK", "OVERRIDE", true);
}

void HVQSmartAdReference::addClickTrackingCallbackWithURLString(std::optional<std::string> const& url)
{
    addCallbackURLString(url, "defaultClick", "CLICK", "OVERRIDE", false);
}

// Compares pointers, not contents: the same object is not added twice, but two separate callbacks
// with equal fields both stay, and lookups then return the earlier one.
void HVQSmartAdReference::appendEventCallback(std::shared_ptr<HVQSmartAdEventCallback> const& callback)
{
    if (!callback || std::find(eventCallbacks.begin(), eventCallbacks.end(), callback) != eventCallbacks.end())
        return;
    eventCallbacks.push_back(callback);
}

namespace {

// Takes no account of showBrowser, unlike the lookup on a reference, so callbacks that differ only
// in that flag resolve to the first in the list. Entries must not be null.
std::shared_ptr<HVQSmartAdEventCallback> findCallback(std::vector<std::shared_ptr<HVQSmartAdEventCallback>> const& list,
    std::string_view name, std::string_view type, std::string_view use)
{
    for (auto const& callback : list) {
        if (is(callback->name, name) && is(callback->type, type) && is(callback->use, use))
            return callback;
    }
    return nullptr;
}

}

std::shared_ptr<HVQSmartAdEventCallback> HVQSmartAdTemporalSlot::eventCallbackForName(
    std::string_view name, std::string_view type, std::string_view use) const
{
    return findCallback(eventCallbacks, name, type, use);
}

// Nothing is derived for "adEnd" here: a slot answers only for names it has as
// IMPRESSION/OVERRIDE.
std::optional<HVQVideoAdEventCallback> HVQSmartAdTemporalSlot::eventCallbackForEventNamed(std::string_view name) const
{
    auto callback = eventCallbackForName(name, "IMPRESSION", "OVERRIDE");
    return callback ? std::optional(callback->eventCallback()) : std::nullopt;
}

std::shared_ptr<HVQSmartAdEventCallback> HVQSmartAdResponse::eventCallbackForName(
    std::string_view name, std::string_view type, std::string_view use) const
{
    return findCallback(eventCallbacks, name, type, use);
}

std::optional<HVQVideoAdEventCallback> HVQSmartAdResponse::eventCallbackForEventNamed(std::string_view name) const
{
    auto callback = eventCallbackForName(name, "IMPRESSION", "OVERRIDE");
    return callback ? std::optional(callback->eventCallback()) : std::nullopt;
}

// Keeps the server's order and shares the slots with the response, so a change to a returned slot
// shows in both.
std::vector<std::shared_ptr<HVQSmartAdTemporalSlot>> HVQSmartAdResponse::temporalSlotsForTimePositionClass(
    HVQSmartAdTimePositionClass timeClass) const
{
    std::vector<std::shared_ptr<HVQSmartAdTemporalSlot>> found;
    for (auto const& slot : temporalSlots) {
        if (slot->timeClass == timeClass)
            found.push_back(slot);
    }
    return found;
}

// The rendition id is left out of the comparison, so a creative's renditions come back together
// for the asset provider to choose from.
std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> HVQSmartAdResponse::videoAssetsForAdReference(
    HVQSmartAdReference const& reference) const
{
    std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> found;
    for (auto const& ad : ads) {
        if (!equal(ad->adId, reference.adId))
            continue;
        for (auto const& asset : ad->creatives) {
            // An asset without a replica id counts as replica "0" and matches a reference that
            // says "0". A reference without one matches nothing.
            if (equal(asset->creativeId, reference.creativeId)
                && equal(std::optional<std::string>(asset->adReplicaId.value_or("0")), reference.replicaId))
                found.push_back(asset);
        }
    }
    return found;
}

// MARK: - Reading

HVQSmartAdTimePositionClass HVQSmartResponseParser::timePositionClassForString(std::optional<std::string> const& text)
{
    if (is(text, "midroll"))
        return HVQSmartAdTimePositionClassMidroll;
    if (is(text, "postroll"))
        return HVQSmartAdTimePositionClassPostroll;
    if (is(text, "overlay"))
        return HVQSmartAdTimePositionClassOverlay;
    // The comparison is exact, so "Midroll" with a capital ends up here too, as do unknown and
    // absent texts.
    return HVQSmartAdTimePositionClassPreroll;
}

// Null is returned, and error written, only when there is no data at all.
std::shared_ptr<HVQSmartAdResponse> HVQSmartResponseParser::smartAdResponseFromJSONData(
    std::optional<std::string> const& data, VastResolver const& resolver, core::Error* error)
{
    if (!data) {
        if (error)
            *error = core::Error("HVQSmartResponseParser", 0, "JSON data is nil.");
        return nullptr;
    }
    auto json = core::Json::parse(*data);
    // Text that does not parse goes on as a default value with error left untouched, so a caller
    // that must notice bad JSON cannot rely on error alone.
    return smartResponseFromJSONDictionary(json ? json.value() : core::Value(), resolver);
}

// Never returns null: a root that is no dictionary gives a response with nothing filled in.
std::shared_ptr<HVQSmartAdResponse> HVQSmartResponseParser::smartResponseFromJSONDictionary(
    core::Value const& json, VastResolver const& resolver)
{
    auto response = std::make_shared<HVQSmartAdResponse>();
    if (!json.isDictionary())
        return response;
    response->version = string(json["version"]);
    response->networkId = string(json["networkId"]);
    forEachObject(json["errors"]["errors"], [&](core::Value const& e) {
        response->errors.push_back({ string(e["id"]), string(e["severity"]), string(e["name"]), string(e["context"]) });
    });
    auto const& siteSection = json["siteSection"].isDictionary() ? json["siteSection"] : core::Value::null();
    response->eventCallbacks = callbacksFrom(json["eventCallbacks"]["eventCallbacks"]);
    auto assetCallbacks = callbacksFrom(keyPath(siteSection, { "videoPlayer", "videoAsset", "eventCallbacks" }));
    // Appended after the response-wide callbacks. Lookups take the first match, so a response-wide
    // callback wins over a video asset's with the same name, type and use.
    response->eventCallbacks.insert(response->eventCallbacks.end(), assetCallbacks.begin(), assetCallbacks.end());
    // Slots first: reading a wrapper rendition merges into their references.
    forEachObject(keyPath(siteSection, { "videoPlayer", "videoAsset", "adSlots" }),
        [&](core::Value const& slot) { response->temporalSlots.push_back(slotFrom(slot)); });
    forEachObject(json["ads"]["ads"], [&](core::Value const& adJSON) {
        auto ad = std::make_shared<HVQSmartAd>();
        ad->adId = string(adJSON["adId"]);
        ad->adUnit = string(adJSON["adUnit"]);
        ad->noPreload = flag(adJSON["noPreload"]);
        ad->noLoad = flag(adJSON["noLoad"]);
        ad->wrapper = flag(adJSON["isWrapper"]);
        ad->required = flag(adJSON["required"]);
        forEachObject(adJSON["creatives"], [&](core::Value const& creative) {
            auto creativeId = string(creative["creativeId"]);
            auto duration = string(creative["duration"]);
            // The id and duration belong to the creative and are repeated on each of its
            // renditions. The ad ends up with one flat list of renditions across its creatives.
            forEachObject(creative["creativeRenditions"], [&](core::Value const& rendition) {
                ad->creatives.push_back(
                    assetFrom(rendition, creativeId, duration, adJSON, response->temporalSlots, resolver));
            });
        });
        response->ads.push_back(std::move(ad));
    });
    return response;
}

// MARK: - Choosing

HVQSmartAdVideoAssetProvider::BitrateRange HVQSmartAdVideoAssetProvider::currentBitrateRange()
{
    // The offline range is empty, which makes the chooser below take the lowest bitrate.
    if (HVQNetworkReachability::isOffline())
        return { 0, 0 };
    // On Wi-Fi the two numbers add up to a cap of 2500 kbit/s; the other case gives 900.
    if (HVQNetworkReachability::isWifi())
        return { 1'500'000, 1'000'000 };
    // The desktop has no radio: a cellular link counts as the slower kind.
    return { 0, 900'000 };
}

std::shared_ptr<HVQSmartAdVideoAsset> HVQSmartAdVideoAssetProvider::bestVideoAssetFromAssets(
    std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> const& assets)
{
    return bestVideoAssetFromAssets(assets, currentBitrateRange());
}

std::shared_ptr<HVQSmartAdVideoAsset> HVQSmartAdVideoAssetProvider::bestVideoAssetFromAssets(
    std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> const& assets, BitrateRange range)
{
    // A lone rendition is returned whatever its bitrate; null comes back only for an empty list.
    if (assets.size() < 2)
        return assets.empty() ? nullptr : assets.front();
    // Sorts a copy, leaving the caller's order alone. With bitrates 3000, 400 and 800 and a cap of
    // 2500, the loop below passes 400, settles on 800 and skips 3000. Among equal bitrates the
    // later one wins, since the stable sort keeps their order.
    auto sorted = assets;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](auto const& a, auto const& b) { return a->bitrate < b->bitrate; });
    // Converts bit/s to the kbit/s that assets use. Dividing before adding also keeps the sum of
    // two large 32-bit values from wrapping.
    std::int64_t cap = range.location / 1000 + range.length / 1000;
    if (cap == 0)
        return sorted.front();
    std::shared_ptr<HVQSmartAdVideoAsset> best;
    for (auto const& asset : sorted) {
        if (asset->bitrate <= cap)
            best = asset;
    }
    // When all renditions exceed the cap, the smallest is still played.
    return best ? best : sorted.front();
}
