/*
 * Turns a VAST ad document into one playable video file with its click, tracking, impression and
 * error addresses. The parser reads the bytes with libxml2 and copies what it needs into plain
 * structs. The handler then walks the ads, follows wrapper redirects through its fetcher, and
 * merges each document into a single HVQVastVideoFile passed by reference down the recursion. A
 * looping or overlong redirect chain is stopped by m_visited, the addresses already requested, and
 * by a depth counter. The node lookups accept a null node, so they can be nested without checks.
 */
#include "video/HVQVast.h"

#include "video/HVQTamselProvider.h"
#include "video/HVQVideoAdTracking.h"

#include "platform/core/Error.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The type test matters because libxml2 gives text and comment nodes names too. The match is
// case-sensitive, so "Inline" does not match "InLine".
bool named(xmlNode const* node, char const* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<xmlChar const*>(name)) == 0;
}

// Looks at direct children only, so an element of the same name deeper in the tree is not picked
// up by mistake.
xmlNode* first(xmlNode const* parent, char const* name)
{
    if (!parent)
        return nullptr;
    for (auto* child = parent->children; child; child = child->next) {
        if (named(child, name))
            return child;
    }
    return nullptr;
}

// Keeps document order, which later decides which ad is tried first and which media file wins a
// tie. A null parent gives an empty list, so a loop over a missing container simply does not run.
std::vector<xmlNode*> all(xmlNode const* parent, char const* name)
{
    std::vector<xmlNode*> found;
    if (!parent)
        return found;
    for (auto* child = parent->children; child; child = child->next) {
        if (named(child, name))
            found.push_back(child);
    }
    return found;
}

// None means the attribute is absent; an attribute that is present but empty gives an empty
// string.
std::optional<std::string> attribute(xmlNode* node, char const* name)
{
    if (!node)
        return std::nullopt;
    xmlChar* value = xmlGetProp(node, reinterpret_cast<xmlChar const*>(name));
    if (!value)
        return std::nullopt;
    // xmlGetProp returns an allocated copy that the caller owns, so it is copied into a string and
    // then released with xmlFree.
    std::string text(reinterpret_cast<char const*>(value));
    xmlFree(value);
    return text;
}

// The character data of the element's own text and CDATA children; none
// when it has neither.
std::optional<std::string> text(xmlNode const* node)
{
    if (!node)
        return std::nullopt;
    std::optional<std::string> result;
    for (auto* child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
            if (!result)
                result.emplace();
            // Text may be split over several sibling nodes, for example around a comment, so the
            // pieces are appended rather than the first one returned.
            result->append(reinterpret_cast<char const*>(child->content));
        }
    }
    return result;
}

// Keeps the difference between none and blank: "  a b " becomes "a b", while a text of blanks
// alone becomes an empty string, not none.
std::optional<std::string> trimmed(std::optional<std::string> value)
{
    if (!value)
        return value;
    // The parameter is unsigned because isspace is undefined for negative values, which bytes of
    // UTF-8 text can be where char is signed.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(value->begin(), value->end(), blank);
    auto end = std::find_if_not(value->rbegin(), value->rend(), blank).base();
    // With blanks alone, begin stops at the end of the string and end at its start, so the
    // comparison guards against building a string from a reversed range.
    return begin < end ? std::string(begin, end) : std::string();
}

std::optional<std::string> trimmedText(xmlNode const* node) { return trimmed(text(node)); }

// As the platform's boolValue of a string.
bool boolAttribute(xmlNode* node, char const* name)
{
    auto value = attribute(node, name);
    if (!value)
        return false;
    // Skips blanks, one sign and leading zeros, then decides on the next character. " +007"
    // reaches '7' and is true, "true" is true by its 't', "0" runs out of characters and is false,
    // and "false" stops at 'f' and is false.
    std::size_t at = 0;
    while (at < value->size() && ((*value)[at] == ' ' || (*value)[at] == '\t'))
        ++at;
    if (at < value->size() && ((*value)[at] == '+' || (*value)[at] == '-'))
        ++at;
    while (at < value->size() && (*value)[at] == '0')
        ++at;
    if (at >= value->size())
        return false;
    char c = (*value)[at];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Reads the leading number and ignores what follows, so "640px" gives 640; a missing or
// non-numeric text gives 0.
double numberValue(std::optional<std::string> const& text) { return text ? std::strtod(text->c_str(), nullptr) : 0; }

// Base 10 is fixed so that leading zeros do not switch to octal: "0800" gives 800.
long long integerValue(std::optional<std::string> const& text)
{
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

// None means there is no such element; an element without usable Tracking children gives an empty
// map. parseCreative relies on this when it chooses between adopting a map and merging into one.
std::optional<HVQVastTrackingEvents> trackingEvents(xmlNode const* element)
{
    if (!element)
        return std::nullopt;
    HVQVastTrackingEvents events;
    for (auto* tracking : all(element, "Tracking")) {
        auto url = trimmedText(tracking);
        if (!url)
            continue;
        int type = HVQVideoAdEventTypes::eventTypeForName(attribute(tracking, "event").value_or(""));
        // Each list starts with a single address and grows only when parseCreative merges the maps
        // of several creatives.
        events[type] = { *url };
    }
    return events;
}

HVQVastTrackingInfo trackingInfo(xmlNode* element) { return { attribute(element, "id"), trimmedText(element) }; }

std::vector<HVQVastTrackingInfo> trackingInfos(std::vector<xmlNode*> const& elements)
{
    std::vector<HVQVastTrackingInfo> infos;
    for (auto* element : elements)
        infos.push_back(trackingInfo(element));
    return infos;
}

HVQVastStaticResource staticResource(xmlNode* element)
{
    return { attribute(element, "creativeType"), trimmedText(element) };
}

// A missing Linear element yields a default HVQVastLinear, so a creative with only companion or
// non-linear ads still has a linearAd that can be read.
HVQVastLinear linear(xmlNode* element)
{
    HVQVastLinear linear;
    if (!element)
        return linear;
    if (auto* duration = first(element, "Duration"))
        linear.duration = HVQVideoAdDurationFormatter().timeIntervalWithString(text(duration).value_or(""));
    linear.trackingEvents = trackingEvents(first(element, "TrackingEvents"));
    linear.adParameters = text(first(element, "AdParameters"));
    if (auto* clicks = first(element, "VideoClicks")) {
        HVQVastVideoClick click;
        if (auto* through = first(clicks, "ClickThrough"))
            click.clickthroughInfo = trackingInfo(through);
        click.clickTrackingInfos = trackingInfos(all(clicks, "ClickTracking"));
        click.customClickInfos = trackingInfos(all(clicks, "CustomClick"));
        linear.videoClick = std::move(click);
    }
    if (auto* files = first(element, "MediaFiles")) {
        // The list is created even when no MediaFile follows, so that parseAd can tell an empty
        // MediaFiles from an absent one.
        linear.mediaFiles.emplace();
        for (auto* file : all(files, "MediaFile")) {
            HVQVastMediaFile media;
            media.protocol = attribute(file, "delivery");
            media.bitrate = attribute(file, "bitrate");
            media.width = attribute(file, "width");
            media.height = attribute(file, "height");
            media.mimeType = attribute(file, "type");
            media.APIFramework = attribute(file, "apiFramework");
            media.ID = attribute(file, "id");
            media.maintainAspectRatio = boolAttribute(file, "maintainAspectRatio");
            media.scalable = boolAttribute(file, "scalable");
            // The address is trimmed because documents often put it on its own line, and trailing
            // blanks would spoil the extension test in mediaFileToUseFromMediaFiles.
            media.URLString = trimmedText(file);
            linear.mediaFiles->push_back(std::move(media));
        }
    }
    return linear;
}

std::vector<HVQVastCompanion> companions(xmlNode* element)
{
    std::vector<HVQVastCompanion> result;
    for (auto* node : all(element, "Companion")) {
        HVQVastCompanion companion;
        companion.width = attribute(node, "width");
        companion.height = attribute(node, "height");
        companion.APIFramework = attribute(node, "apiFramework");
        companion.expandedWidth = attribute(node, "expandedWidth");
        companion.expandedHeight = attribute(node, "expandedHeight");
        companion.ID = attribute(node, "id");
        if (auto* resource = first(node, "StaticResource"))
            companion.staticResource = staticResource(resource);
        companion.iFrameResourceURLString = text(first(node, "IFrameResource"));
        companion.htmlResource = text(first(node, "HTMLResource"));
        companion.companionClickthroughURLString = text(first(node, "CompanionClickThrough"));
        companion.altText = text(first(node, "AltText"));
        companion.adParameters = text(first(node, "AdParameters"));
        companion.trackingEvents = trackingEvents(first(node, "TrackingEvents"));
        result.push_back(std::move(companion));
    }
    return result;
}

// The tracking events belong to the NonLinearAds container and are read once for the group, not
// for each NonLinear inside it.
HVQVastNonLinearAd nonLinearAd(xmlNode* element)
{
    HVQVastNonLinearAd ad;
    if (!element)
        return ad;
    ad.trackingEvents = trackingEvents(first(element, "TrackingEvents"));
    for (auto* node : all(element, "NonLinear")) {
        HVQVastNonLinear nonLinear;
        nonLinear.APIFramework = attribute(node, "apiFramework");
        nonLinear.expandedWidth = attribute(node, "expandedWidth");
        nonLinear.expandedHeight = attribute(node, "expandedHeight");
        nonLinear.height = attribute(node, "height");
        nonLinear.ID = attribute(node, "id");
        nonLinear.minSuggestedDuration = attribute(node, "minSuggestedDuration");
        nonLinear.width = attribute(node, "width");
        nonLinear.maintainAspectRatio = boolAttribute(node, "maintainAspectRatio");
        nonLinear.scalable = boolAttribute(node, "scalable");
        if (auto* resource = first(node, "StaticResource"))
            nonLinear.staticResource = staticResource(resource);
        nonLinear.iFrameResourceURL = text(first(node, "IFrameResource"));
        nonLinear.htmlResource = text(first(node, "HTMLResource"));
        nonLinear.adParameters = text(first(node, "AdParameters"));
        nonLinear.nonLinearClickthroughURLString = trimmedText(first(node, "NonLinearClickThrough"));
        ad.nonLinearAds.push_back(std::move(nonLinear));
    }
    return ad;
}

// Serves both InLine and Wrapper elements: whatever the element lacks stays empty.
// redirectURLString is what later marks the ad as a wrapper in parseAd.
HVQVastAd vastAd(xmlNode* element)
{
    HVQVastAd ad;
    if (auto* system = first(element, "AdSystem"))
        ad.adSystem = { attribute(system, "version"), text(system) };
    ad.redirectURLString = trimmedText(first(element, "VASTAdTagURI"));
    if (auto error = trimmedText(first(element, "Error")))
        ad.errorURLStrings = std::vector<std::string> { *error };
    if (auto* extensions = first(element, "Extensions")) {
        auto nodes = all(extensions, "Extension");
        if (!nodes.empty()) {
            // Created only when there is at least one Extension. An extension without text of its
            // own adds an empty string, so entries stay in step with the elements.
            ad.extensionURLStrings.emplace();
            for (auto* node : nodes)
                ad.extensionURLStrings->push_back(text(node).value_or(""));
        }
    }
    for (auto* impression : all(element, "Impression")) {
        if (auto url = trimmedText(impression))
            ad.impressionURLStrings.push_back(*url);
    }
    // The survey address joins the impression list, so it is passed on and merged exactly like an
    // impression.
    if (auto survey = trimmedText(first(element, "Survey")))
        ad.impressionURLStrings.push_back(*survey);
    for (auto* node : all(first(element, "Creatives"), "Creative")) {
        HVQVastCreative creative;
        creative.sequence = attribute(node, "sequence");
        creative.adID = attribute(node, "AdID");
        creative.ID = attribute(node, "id");
        creative.linearAd = linear(first(node, "Linear"));
        creative.companionAds = companions(first(node, "CompanionAds"));
        creative.nonLinearAd = nonLinearAd(first(node, "NonLinearAds"));
        ad.creatives.push_back(std::move(creative));
    }
    return ad;
}

// Cuts at the last slash first so that a dot in a folder name does not count: "ads/clip.mp4" gives
// "mp4", and "v1.2/clip" gives an empty string.
std::string pathExtension(std::string const& text)
{
    auto slash = text.find_last_of('/');
    auto component = slash == std::string::npos ? text : text.substr(slash + 1);
    auto dot = component.find_last_of('.');
    return dot == std::string::npos ? std::string() : component.substr(dot + 1);
}

// Takes the first list by value so that callers can move their own list in and assign the result
// back to it.
std::vector<std::string> combined(std::vector<std::string> a, std::optional<std::vector<std::string>> const& b)
{
    if (b)
        a.insert(a.end(), b->begin(), b->end());
    return a;
}

}

// The error pointer is optional and is written only on failure. A well-formed document without ads
// is a success with an empty ads list.
std::optional<HVQVast> HVQVastParser::parseVastData(std::optional<std::string> const& data, core::Error* error)
{
    if (!data) {
        if (error)
            *error = core::Error("HVQVastParser", 0, "XML data is nil.");
        return std::nullopt;
    }
    // No network, no entity expansion into the tree: a document only names
    // addresses, it never makes the reader fetch them.
    xmlDoc* doc = xmlReadMemory(data->data(), int(std::min<std::size_t>(data->size(), INT32_MAX)), "vast.xml", nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    if (!doc) {
        // The code and message come from libxml2's last error, with 1 and a fixed text as
        // fallback. The message is trimmed because libxml2 ends its messages with a line break.
        if (error) {
            xmlError const* last = xmlGetLastError();
            *error = core::Error("NSXMLParserErrorDomain", last ? last->code : 1,
                last && last->message ? trimmed(std::string(last->message)).value_or("") : "The XML is not valid.");
        }
        return std::nullopt;
    }
    HVQVast vast;
    xmlNode* root = xmlDocGetRootElement(doc);
    for (auto* adNode : all(root, "Ad")) {
        // InLine is preferred when both are present; an Ad with neither is dropped.
        auto* element = first(adNode, "InLine");
        if (!element)
            element = first(adNode, "Wrapper");
        if (element)
            vast.ads.push_back(vastAd(element));
    }
    // The node pointers die here. This is possible because vastAd has copied every text and
    // attribute it keeps into strings.
    xmlFreeDoc(doc);
    return vast;
}

std::optional<HVQVastMediaFile> HVQVastParser::mediaFileToUseFromMediaFiles(
    std::vector<HVQVastMediaFile> const& files, double screenWidth)
{
    static constexpr std::string_view playable[] = { "mp4", "mov", "m4v", "mpv", "gp3" };
    // Holds pointers into the caller's list, which stay valid because the list is not changed; the
    // chosen file is copied only on return.
    std::vector<HVQVastMediaFile const*> supported;
    for (auto const& file : files) {
        auto extension = pathExtension(file.URLString.value_or(""));
        if (std::find(std::begin(playable), std::end(playable), extension) != std::end(playable))
            supported.push_back(&file);
    }
    if (supported.empty())
        return std::nullopt;
    auto const* best = supported.front();
    for (auto const* file : supported) {
        // Differences are cut to whole units and compared without sign. For a screen width of 700,
        // widths 640 and 1280 give 60 and -580, so 640 wins. On a tie, such as 960 between 640 and
        // 1280, the earlier file stays. A missing width counts as 0.
        auto difference = std::trunc(screenWidth - numberValue(file->width));
        auto bestDifference = std::trunc(screenWidth - numberValue(best->width));
        if (std::fabs(difference) < std::fabs(bestDifference))
            best = file;
    }
    std::vector<HVQVastMediaFile const*> sameWidth;
    for (auto const* file : supported) {
        // Widths are compared as text here. If the best file has no width, nothing matches, not
        // even itself, and the result is none.
        if (file->width && best->width && *file->width == *best->width)
            sameWidth.push_back(file);
    }
    // The lowest bitrate comes first and is returned. A missing bitrate counts as 0 and so sorts
    // ahead of positive ones; the stable sort keeps document order among equals.
    std::stable_sort(sameWidth.begin(), sameWidth.end(),
        [](auto const* a, auto const* b) { return integerValue(a->bitrate) < integerValue(b->bitrate); });
    if (sameWidth.empty())
        return std::nullopt;
    return *sameWidth.front();
}

HVQVastHandler::HVQVastHandler(double screenWidth, Fetcher fetcher)
    : m_screenWidth(screenWidth)
    , m_fetcher(std::move(fetcher))
{
}

std::optional<HVQVastVideoFile> HVQVastHandler::videoFileFromVastAtURLString(std::string const& URLString)
{
    if (!m_fetcher)
        return std::nullopt;
    // Recorded before the fetch so that a wrapper pointing back to this first document is stopped
    // in vastFromURI.
    m_visited.push_back(URLString);
    auto answer = m_fetcher(URLString);
    if (answer.status != 200 || !answer.body || answer.body->empty() || answer.body->size() > maximumDocumentBytes)
        return std::nullopt;
    return videoFileFromVastData(answer.body);
}

// Only the first document comes from disk; a wrapper inside it is still followed through the
// fetcher, and without one the chain ends there.
std::optional<HVQVastVideoFile> HVQVastHandler::videoFileFromVastAtLocalPath(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return videoFileFromVastData(bytes.str());
}

// None means that the data could not be parsed. Any parsed document gives a file, possibly without
// a media file, so callers must check mediaFile before playing.
std::optional<HVQVastVideoFile> HVQVastHandler::videoFileFromVastData(std::optional<std::string> const& data)
{
    auto vast = HVQVastParser::parseVastData(data);
    if (!vast)
        return std::nullopt;
    HVQVastVideoFile file;
    parseVideoFileFromVast(*vast, file, 0);
    return file;
}

// Tries the ads in document order and stops at the first one that makes the file ready. It and
// parseAd call each other, once per wrapper level.
void HVQVastHandler::parseVideoFileFromVast(HVQVast const& vast, HVQVastVideoFile& file, int depth)
{
    for (auto const& ad : vast.ads) {
        parseAd(ad, file, depth);
        if (isVideoFileReady(file))
            return;
    }
}

void HVQVastHandler::parseAd(HVQVastAd const& ad, HVQVastVideoFile& file, int depth)
{
    if (ad.redirectURLString) {
        // A wrapper's own creatives are merged before its target is read. Its tracking addresses
        // therefore come ahead of the inner ones, while a click address found further in replaces
        // the wrapper's.
        for (auto const& creative : ad.creatives)
            parseCreative(creative, file);
        // The first document has depth 0. If the limit were 3, wrappers at depths 0, 1 and 2 would
        // be followed and one at depth 3 would not.
        if (depth < maximumWrapperDepth) {
            if (auto next = vastFromURI(*ad.redirectURLString))
                parseVideoFileFromVast(*next, file, depth + 1);
        }
    } else {
        file.adSystem = ad.adSystem;
        if (ad.creatives.empty()) {
            file.duration = 0;
        } else {
            // For an inline ad, the duration, clicks, tracking and media file are all taken from
            // the first creative, so they belong together.
            auto const& creative = ad.creatives.front();
            file.duration = creative.linearAd.duration;
            parseCreative(creative, file);
            if (creative.linearAd.mediaFiles)
                file.mediaFile
                    = HVQVastParser::mediaFileToUseFromMediaFiles(*creative.linearAd.mediaFiles, m_screenWidth);
        }
    }
    // Runs after the recursion, so inner addresses come first: a wrapper leading to a second
    // wrapper and then an inline ad yields inline, second, first. A wrapper's addresses are added
    // even when its target could not be loaded.
    file.impressionURLStrings = combined(std::move(file.impressionURLStrings), ad.impressionURLStrings);
    file.errorURLStrings = combined(std::move(file.errorURLStrings), ad.errorURLStrings);
}

void HVQVastHandler::parseCreative(HVQVastCreative const& creative, HVQVastVideoFile& file)
{
    auto const& linear = creative.linearAd;
    if (linear.videoClick) {
        auto const& click = *linear.videoClick;
        // Assigned, not merged, because the file has one click address: the last creative with a
        // VideoClicks element decides it. The click tracking below accumulates instead.
        file.clickURLString = click.clickthroughInfo ? click.clickthroughInfo->URLString : std::nullopt;
        file.clickTrackingInfos.insert(
            file.clickTrackingInfos.end(), click.customClickInfos.begin(), click.customClickInfos.end());
        file.clickTrackingInfos.insert(
            file.clickTrackingInfos.end(), click.clickTrackingInfos.begin(), click.clickTrackingInfos.end());
    }
    // The first map is adopted whole; later ones are merged by event type. If the file holds
    // address a for a type and the creative brings b for it, the list becomes a, b, and a type not
    // yet present starts a new list.
    if (!file.trackingEvents) {
        file.trackingEvents = linear.trackingEvents;
    } else if (linear.trackingEvents) {
        for (auto const& [type, urls] : *linear.trackingEvents) {
            auto& list = (*file.trackingEvents)[type];
            list.insert(list.end(), urls.begin(), urls.end());
        }
    }
}

// Gives none for a repeated address, a missing or oversized body, or XML that does not parse.
// parseAd then keeps what the wrapper itself supplied.
std::optional<HVQVast> HVQVastHandler::vastFromURI(std::string const& URLString)
{
    // A document met before in this chain would lead round the same loop.
    if (!m_fetcher || std::find(m_visited.begin(), m_visited.end(), URLString) != m_visited.end())
        return std::nullopt;
    // Recorded before the fetch, so an address that fails is not requested again by a later
    // wrapper.
    m_visited.push_back(URLString);
    auto answer = m_fetcher(URLString);
    if (!answer.body || answer.body->size() > maximumDocumentBytes)
        return std::nullopt;
    return HVQVastParser::parseVastData(answer.body);
}
