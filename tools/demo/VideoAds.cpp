/*
 * Plays the part of a video ad service: it answers ad requests with JSON, serves the VAST
 * documents and clips which that JSON points to, and logs the pings that come back. answer() is
 * the entry point; the caid in the query, or a scenario set beforehand, selects a normal, empty,
 * broken or oversized result. In the usual case the JSON leads to wrapper-3.xml, then
 * wrapper-2.xml, then inline.xml and its MP4. Requests and pings go into two tables that the
 * accessors read back, and one mutex guards the database and the scenario.
 */
#include "demo/VideoAds.h"

#include "demo/JsonText.h"
#include "demo/Sqlite.h"
#include "demo/VideoClips.h"

#include "platform/core/PercentEncoding.h"
#include "platform/core/Value.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace demo {

namespace {

    // substr() clamps the length, so a text shorter than the prefix simply compares unequal.
    bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

    // Text that cannot be decoded is returned as it came, so a bad escape does not lose the
    // parameter.
    std::string decoded(std::string_view text)
    {
        // "+" stays itself: the ad server reads its flags literally.
        return core::removingPercentEncoding(text).value_or(std::string(text));
    }

    using core::Value;

    // An entry with a name is marked OVERRIDE and carries that name; an empty name gives a BASE
    // entry with no name field at all. showBrowser is true only for the click entry.
    Value callback(std::string name, std::string type, std::string url, bool showBrowser = false)
    {
        Value entry = Value::dictionary({ { "type", Value(type) }, { "use", Value(name.empty() ? "BASE" : "OVERRIDE") },
            { "url", Value(url) }, { "showBrowser", Value(showBrowser) }, { "trackingUrls", Value(core::Array()) } });
        if (!name.empty())
            entry.mutableDictionary().set("name", Value(name));
        return entry;
    }

    // The event becomes the last part of the path, which answer() stores as the ping's name. The
    // caid is escaped because it goes into a new query, where a raw & or ; would split it.
    std::string track(std::string const& base, std::string const& event, std::string const& caid)
    {
        return fmt::format("{}/video-ads/track/{}?caid={}", base, event, core::escapeURIComponent(caid));
    }

    // Builds the ad decision for one caid. A plain ad links straight to an MP4, any other caid
    // gets a wrapper URL, and noAd keeps the slot and its callbacks but lists no ads. The ids
    // ad-1, creative-1, r1 and 0 appear both in the ad and in the slot's reference to it, so they
    // must be changed together.
    std::string adResponse(std::string const& base, std::string const& caid)
    {
        namespace ads = videoAds;
        bool empty = caid == ads::noAd;
        bool plain = caid == ads::plainAd || caid == ads::shortAd;
        double seconds = caid == ads::shortAd ? ads::shortAdSeconds : ads::adSeconds;
        // The value is a file name below vast/, with a query where one is needed, and answer()
        // must have a branch for it. A caid not listed here, even an empty one, gets the ordinary
        // wrapper chain.
        std::string wrapper = caid == ads::selfWrapper ? "loop.xml"
            : caid == ads::endlessWrappers             ? "deep.xml?n=0"
            : caid == ads::malformedVast               ? "malformed.xml"
            : caid == ads::hugeVast                    ? "huge.xml"
            : caid == ads::failingMedia                ? "wrapper-3.xml?inline=missing"
                                                       : "wrapper-3.xml";

        // The whole seconds become part of the file name, and answer() serves just ad-20.mp4 and
        // ad-10.mp4, so new lengths need a new branch there.
        Value rendition = Value::dictionary(
            { { "creativeRenditionId", Value("r1") }, { "adReplicaId", Value("0") }, { "preference", Value("0") },
                { "bitrate", Value("200") }, { "width", Value("320") }, { "height", Value("180") },
                { "asset",
                    Value::dictionary({ { "id", Value("asset-1") }, { "name", Value("Demo advertiser") },
                        { "contentType", Value("video/mp4") }, { "mimeType", Value("video/mp4") },
                        { "deliveryMethod", Value("progressive") },
                        { "url",
                            Value(plain ? fmt::format("{}/video-ads/files/ad-{}.mp4", base, int(seconds))
                                        : std::string()) } }) } });
        // Only wrapped ads get these two fields; their asset has no URL of its own, and the media
        // is found by following wrapperUrl.
        if (!plain) {
            rendition.mutableDictionary().set("wrapperType", Value("external/vast-3"));
            rendition.mutableDictionary().set("wrapperUrl", Value(base + "/video-ads/vast/" + wrapper));
        }
        Value ad = Value::dictionary(
            { { "adId", Value("ad-1") }, { "adUnit", Value("preroll") }, { "isWrapper", Value(!plain) },
                { "creatives",
                    Value::array({ Value::dictionary(
                        { { "creativeId", Value("creative-1") }, { "duration", Value(fmt::format("{}", seconds)) },
                            { "creativeRenditions", Value::array({ rendition }) } }) }) } });

        core::Array referenceCallbacks;
        for (auto const* event :
            { "defaultImpression", "start", "firstQuartile", "midPoint", "thirdQuartile", "complete" })
            referenceCallbacks.push_back(callback(event, "IMPRESSION", track(base, event, caid)));
        referenceCallbacks.push_back(callback("defaultClick", "CLICK",
            fmt::format("{}/video-ads/click?caid={}", base, core::escapeURIComponent(caid)), true));
        // The empty name makes this the BASE entry, next to the named ones above.
        referenceCallbacks.push_back(callback("", "GENERIC", track(base, "generic", caid)));
        Value reference = Value::dictionary(
            { { "adId", Value("ad-1") }, { "creativeId", Value("creative-1") }, { "creativeRenditionId", Value("r1") },
                { "replicaId", Value("0") }, { "eventCallbacks", Value(std::move(referenceCallbacks)) } });

        // The slot callbacks stay even when no ad is selected, so an empty break can still be
        // reported.
        Value slot = Value::dictionary({ { "customId", Value("preroll1") }, { "timePosition", Value("0.000") },
            { "timePositionClass", Value("preroll") }, { "adUnit", Value("preroll") },
            { "selectedAds", empty ? Value(core::Array()) : Value::array({ reference }) },
            { "eventCallbacks",
                Value::array({ callback("slotImpression", "IMPRESSION", track(base, "slotImpression", caid)),
                    callback("slotEnd", "IMPRESSION", track(base, "slotEnd", caid)) }) } });

        Value response = Value::dictionary({ { "version", Value("1") }, { "networkId", Value("169843") },
            { "errors", Value::dictionary({ { "errors", Value(core::Array()) } }) },
            { "eventCallbacks",
                Value::dictionary({ { "eventCallbacks",
                    Value::array({ callback("videoView", "IMPRESSION", track(base, "videoView", caid)) }) } }) },
            { "ads", Value::dictionary({ { "ads", empty ? Value(core::Array()) : Value::array({ ad }) } }) },
            { "siteSection",
                Value::dictionary({ { "videoPlayer",
                    Value::dictionary({ { "videoAsset",
                        Value::dictionary({ { "eventCallbacks", Value(core::Array()) },
                            { "adSlots", Value::array({ slot }) } }) } }) } }) } });
        return toJSON(response);
    }

    // The pings are named after the document they come from, such as wrapper3-start or
    // inline-complete, which shows in the log which level of the chain reported. VAST spells the
    // middle event midpoint, while the JSON callbacks use midPoint; the log keeps them as sent.
    std::string vastTracking(std::string const& base, std::string const& who)
    {
        std::string events;
        for (auto const* event : { "start", "firstQuartile", "midpoint", "thirdQuartile", "complete" })
            events += fmt::format("          <Tracking event=\"{}\"><![CDATA[{}/video-ads/track/{}-{}]]></Tracking>\n",
                event, base, who, event);
        return "        <TrackingEvents>\n" + events + "        </TrackingEvents>\n";
    }

    // next is a file name relative to vast/ and may carry a query. Inside CDATA the URLs need no
    // XML escaping. The tracking block brings its own indentation and final newline, which is why
    // {4} stands at the start of a line.
    std::string wrapperDocument(std::string const& base, std::string version, std::string who, std::string next)
    {
        return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="{0}">
  <Ad id="{2}">
    <Wrapper>
      <AdSystem version="1">Demo ad network</AdSystem>
      <VASTAdTagURI><![CDATA[{1}/video-ads/vast/{3}]]></VASTAdTagURI>
      <Error><![CDATA[{1}/video-ads/track/{2}-error]]></Error>
      <Impression><![CDATA[{1}/video-ads/track/{2}-impression]]></Impression>
      <Creatives>
        <Creative sequence="1">
          <Linear>
{4}            <VideoClicks>
              <ClickTracking id="{2}"><![CDATA[{1}/video-ads/track/{2}-click]]></ClickTracking>
            </VideoClicks>
          </Linear>
        </Creative>
      </Creatives>
    </Wrapper>
  </Ad>
</VAST>
)",
            version, base, who, next, vastTracking(base, who));
    }

    // The end of a wrapper chain. With missingMedia the MP4 entry names a file that answer() has
    // no branch for, so fetching it gives a 404. The stated duration of 20 seconds goes with
    // ad-20.mp4.
    std::string inlineDocument(std::string const& base, bool missingMedia)
    {
        std::string clip = missingMedia ? base + "/video-ads/files/missing.mp4" : base + "/video-ads/files/ad-20.mp4";
        return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="2.0">
  <Ad id="inline">
    <InLine>
      <AdSystem version="2">Demo ad network</AdSystem>
      <AdTitle>Demo advertiser</AdTitle>
      <Error><![CDATA[{0}/video-ads/track/inline-error]]></Error>
      <Impression><![CDATA[{0}/video-ads/track/inline-impression]]></Impression>
      <Creatives>
        <Creative sequence="1" id="creative-1">
          <Linear>
            <Duration>00:00:20.000</Duration>
{2}            <VideoClicks>
              <ClickThrough><![CDATA[{0}/video-ads/click?from=vast]]></ClickThrough>
              <ClickTracking><![CDATA[{0}/video-ads/track/inline-click]]></ClickTracking>
            </VideoClicks>
            <MediaFiles>
              <MediaFile delivery="progressive" type="video/webm" width="640" height="360" bitrate="500"><![CDATA[{0}/video-ads/files/ad-20.webm]]></MediaFile>
              <MediaFile delivery="progressive" type="video/mp4" width="320" height="180" bitrate="200"><![CDATA[{1}]]></MediaFile>
            </MediaFiles>
          </Linear>
        </Creative>
      </Creatives>
    </InLine>
  </Ad>
</VAST>
)",
            base, clip, vastTracking(base, "inline"));
    }

    std::shared_ptr<std::string const> adClip(int seconds) { return sharedAdClip(seconds); }

    // Searches the sections from left to right and returns the first match. A key without a value
    // gives an empty string, while an absent key gives nullopt.
    std::optional<std::string> queryValue(std::string const& rawQuery, std::string_view key)
    {
        for (auto const& section : VideoAdServer::querySections(rawQuery)) {
            for (auto const& [k, v] : section) {
                if (k == key)
                    return v;
            }
        }
        return std::nullopt;
    }

}

struct VideoAdServer::State {
    mutable std::mutex mutex; // guards the two below
    sql::Database db { "" };
    // While set, this replaces the caid of every ad request.
    std::optional<std::string> scenario;
};

VideoAdServer::VideoAdServer()
    : m_state(std::make_unique<State>())
{
    // The ids rise in order of arrival, and the accessors sort by them. AUTOINCREMENT keeps
    // numbers from being reused after clearPings().
    m_state->db.execute("CREATE TABLE pings (id INTEGER PRIMARY KEY AUTOINCREMENT, event TEXT NOT NULL, "
                        "query TEXT NOT NULL)");
    m_state->db.execute("CREATE TABLE requests (id INTEGER PRIMARY KEY AUTOINCREMENT, query TEXT NOT NULL)");
}

// Defined here because unique_ptr needs the complete State type to destroy it.
VideoAdServer::~VideoAdServer() = default;

// Splits at ; into sections, at & into pairs and at the first = into key and value, and decodes
// only then, so an escaped separator stays part of its value. “a=1;b=2&c” gives two sections, the
// second with b=2 and an empty c.
std::vector<VideoAdServer::Section> VideoAdServer::querySections(std::string const& rawQuery)
{
    std::vector<Section> sections;
    std::size_t start = 0;
    // start may equal the size after a closing semicolon; that last round finds empty text and
    // stops, so “a=1;” gives one section. An empty section in the middle is kept, and an empty
    // query gives none.
    while (start <= rawQuery.size()) {
        auto end = rawQuery.find(';', start);
        std::string_view text = std::string_view(rawQuery).substr(start, end == std::string::npos ? end : end - start);
        if (end == std::string::npos && text.empty())
            break;
        Section section;
        std::size_t at = 0;
        while (at < text.size()) {
            auto amp = text.find('&', at);
            auto pair = text.substr(at, amp == std::string_view::npos ? amp : amp - at);
            auto eq = pair.find('=');
            // Empty pairs, as in “a=1&&b=2”, are dropped.
            if (!pair.empty())
                section.emplace_back(decoded(pair.substr(0, eq)),
                    eq == std::string_view::npos ? std::string() : decoded(pair.substr(eq + 1)));
            if (amp == std::string_view::npos)
                break;
            at = amp + 1;
        }
        sections.push_back(std::move(section));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return sections;
}

// Returns nullopt for a path that is neither the request path nor below filesPath, which tells the
// caller that it is not handled here. Unknown names below filesPath get a 404 instead.
std::optional<VideoServiceAnswer> VideoAdServer::answer(
    std::string const& base, std::string const& path, std::string const& rawQuery)
{
    namespace ads = videoAds;
    // Takes the mutex itself, so it must not be called while the lock is held: std::mutex cannot
    // be locked twice by one thread.
    auto record = [&](std::string const& event) {
        std::lock_guard lock(m_state->mutex);
        sql::Statement insert(m_state->db, "INSERT INTO pings (event, query) VALUES (?, ?)");
        insert.bind(1, event).bind(2, rawQuery).run();
    };
    if (path == ads::requestPath) {
        {
            // Logged before the scenario is applied, so the log shows what the client sent. The
            // inner block releases the lock before the reply is built.
            std::lock_guard lock(m_state->mutex);
            sql::Statement insert(m_state->db, "INSERT INTO requests (query) VALUES (?)");
            insert.bind(1, rawQuery).run();
        }
        auto caid = queryValue(rawQuery, "caid").value_or("");
        {
            std::lock_guard lock(m_state->mutex);
            // Copied under the lock, as setScenario() may run on another thread.
            if (m_state->scenario)
                caid = *m_state->scenario;
        }
        if (caid == ads::emptyAnswer)
            return VideoServiceAnswer { 200, "", "application/json", {} };
        // Stops in the middle of an object, so no JSON parser can accept it.
        if (caid == ads::malformedAnswer)
            return VideoServiceAnswer { 200, "{\"ads\": {\"ads\": [ {\"adId\": ", "application/json", {} };
        if (caid == ads::hugeAnswer) {
            // 10 << 20 is 10,485,760, so the body is valid JSON of a little over 10 MiB.
            std::string body = "{\"padding\": \"" + std::string(10 << 20, 'x') + "\"}";
            return VideoServiceAnswer { 200, std::move(body), "application/json", {} };
        }
        return VideoServiceAnswer { 200, adResponse(base, caid), "application/json", {} };
    }
    if (!startsWith(path, ads::filesPath))
        return std::nullopt;
    std::string rest = path.substr(ads::filesPath.size());
    if (startsWith(rest, "track/")) {
        // Drops the 6 characters of “track/”. Any event name is accepted and stored with the raw
        // query.
        record(rest.substr(6));
        return VideoServiceAnswer { 200, "", "text/plain", {} };
    }
    if (rest == "click") {
        record("click");
        return VideoServiceAnswer { 200,
            "<!DOCTYPE html><html><head><title>Demo advertiser</title></head><body><h1>Demo advertiser</h1></body>"
            "</html>",
            "text/html; charset=utf-8", {} };
    }
    if (rest == "files/ad-20.mp4" || rest == "files/ad-10.mp4") {
        // A null clip means that none could be made, and it is answered with a 500.
        auto clip = adClip(rest == "files/ad-20.mp4" ? int(ads::adSeconds) : int(ads::shortAdSeconds));
        if (!clip)
            return VideoServiceAnswer { 500, "{\"error\": \"encoding failed\"}", "application/json", {} };
        return VideoServiceAnswer { 200, *clip, "video/mp4", { { "Accept-Ranges", "bytes" } } };
    }
    constexpr auto xml = "application/xml";
    // The request for missing media travels down the chain in the query: inline=missing goes on to
    // wrapper-2.xml, which turns it into media=missing for inline.xml.
    if (rest == "vast/wrapper-3.xml") {
        bool missing = rawQuery.find("inline=missing") != std::string::npos;
        return VideoServiceAnswer { 200,
            wrapperDocument(
                base, "3.0", "wrapper3", missing ? "wrapper-2.xml?inline=missing" : std::string("wrapper-2.xml")),
            xml, {} };
    }
    if (rest == "vast/wrapper-2.xml") {
        bool missing = rawQuery.find("inline=missing") != std::string::npos;
        return VideoServiceAnswer { 200,
            wrapperDocument(base, "2.0", "wrapper2", missing ? "inline.xml?media=missing" : std::string("inline.xml")),
            xml, {} };
    }
    if (rest == "vast/inline.xml")
        return VideoServiceAnswer { 200, inlineDocument(base, rawQuery.find("media=missing") != std::string::npos), xml,
            {} };
    // Names itself as the next document, so a client that follows it without a limit never
    // finishes.
    if (rest == "vast/loop.xml")
        return VideoServiceAnswer { 200, wrapperDocument(base, "3.0", "loop", "loop.xml"), xml, {} };
    if (rest == "vast/deep.xml") {
        // Each document points to the next number: n=0 is deep0 and links to n=1. Unlike the loop
        // above, the URL changes at every step, so watching for repeated addresses does not end
        // it; a depth limit does. A missing n counts as 0.
        int n = std::atoi(queryValue(rawQuery, "n").value_or("0").c_str());
        return VideoServiceAnswer { 200,
            wrapperDocument(base, "3.0", fmt::format("deep{}", n), fmt::format("deep.xml?n={}", n + 1)), xml, {} };
    }
    if (rest == "vast/malformed.xml")
        return VideoServiceAnswer { 200, "<VAST version=\"3.0\"><Ad><Wrapper><VASTAdTagURI>", xml, {} };
    if (rest == "vast/huge.xml") {
        // Well-formed XML whose size comes from one very long text element.
        std::string body = "<VAST version=\"3.0\"><Ad><InLine><AdSystem>" + std::string(10 << 20, 'x')
            + "</AdSystem></InLine></Ad></VAST>";
        return VideoServiceAnswer { 200, std::move(body), xml, {} };
    }
    return VideoServiceAnswer { 404, "{\"error\": \"not found\"}", "application/json", {} };
}

// Returns copies made under the lock, so the caller can read them while new pings arrive.
std::vector<VideoAdPing> VideoAdServer::pings() const
{
    std::lock_guard lock(m_state->mutex);
    std::vector<VideoAdPing> pings;
    sql::Statement select(m_state->db, "SELECT event, query FROM pings ORDER BY id");
    while (select.step())
        pings.push_back({ select.text(0), select.text(1) });
    return pings;
}

std::vector<std::string> VideoAdServer::adRequestQueries() const
{
    std::lock_guard lock(m_state->mutex);
    std::vector<std::string> queries;
    sql::Statement select(m_state->db, "SELECT query FROM requests ORDER BY id");
    while (select.step())
        queries.push_back(select.text(0));
    return queries;
}

// Passing nullopt makes the caid in the query count again.
void VideoAdServer::setScenario(std::optional<std::string> name)
{
    std::lock_guard lock(m_state->mutex);
    m_state->scenario = std::move(name);
}

// Empties only the pings; the logged ad requests and the scenario stay as they are.
void VideoAdServer::clearPings()
{
    std::lock_guard lock(m_state->mutex);
    m_state->db.execute("DELETE FROM pings");
}

}
