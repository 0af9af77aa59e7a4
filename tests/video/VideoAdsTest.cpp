/*
 * Tests how a video ad is found, chosen and tracked, first piece by piece with literal XML, JSON
 * and request objects, then end to end against a local demo backend. In the server tests the
 * fixture's fetch method sends a request, runs the main loop until the answer comes, and takes the
 * first preroll slot, its first reference and the best asset out of it. The caid given to fetch
 * decides which answer the backend plays out, from a good wrapper chain to broken or endless ones.
 * Tracking tests then send events through the shared network client and read the pings back from
 * the backend, where their order counts.
 */
#include "video/HVQSmartAdResponse.h"
#include "video/HVQVast.h"
#include "video/HVQVideoAdRequest.h"
#include "video/HVQVideoAdTracking.h"

#include "config/HVQRouter.h"
#include "model/HVQVideoAsset.h"
#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"
#include "demo/VideoAds.h"

#include "support/TempContainer.h"
#include "video/VideoTestBackend.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The least an ad request needs: an ID and a fixed length of 30 seconds. The setters drop their
// values, so the played state stays at 0 and false whatever is done to it.
struct Asset : HVQVideoAsset {
    explicit Asset(std::string id)
        : id(std::move(id))
    {
    }
    std::string id;
    std::string videoID() const override { return id; }
    double duration() const override { return 30; }
    double playedDuration() const override { return 0; }
    void setPlayedDuration(double) override { }
    bool isPartiallyPlayed() const override { return false; }
    void setPartiallyPlayed(bool) override { }
    bool isPlayed() const override { return false; }
    void setPlayed(bool) override { }
};

// Keeps the order of arrival, which the ping tests compare.
std::vector<std::string> events(std::vector<demo::VideoAdPing> const& pings)
{
    std::vector<std::string> names;
    for (auto const& ping : pings)
        names.push_back(ping.event);
    return names;
}

// Width and bit rate are text, as the XML attributes are, and the width may be missing. No other
// field is set, so a choice can rest only on the address, the width and the bit rate.
HVQVastMediaFile mediaFile(std::string url, std::optional<std::string> width, std::string bitrate)
{
    HVQVastMediaFile file;
    file.URLString = std::move(url);
    file.width = std::move(width);
    file.bitrate = std::move(bitrate);
    return file;
}

TEST(VastParserTest, theMediaFileIsAPlayableOneOfTheWidthNearestTheScreenAtItsLowestBitRate)
{
    // All cases run against a screen width of 1024. In the first the distances are 384, 64 and
    // 256, so 960 wins; in the second both are 64 away and the bit rate of 500 decides. In the
    // fourth, ".MP4" and ".mp4?x=1" match the width exactly and still lose to the .m4v at 704
    // away, so a playable file is known by the exact ending of its address.
    struct Case {
        std::vector<HVQVastMediaFile> files;
        std::optional<std::string> chosen;
    } cases[] = {
        { { mediaFile("a.mp4", "640", "1"), mediaFile("b.mp4", "960", "1"), mediaFile("c.mp4", "1280", "1") },
            "b.mp4" },
        { { mediaFile("a.mp4", "960", "800"), mediaFile("b.mp4", "960", "500") }, "b.mp4" },
        // The same distance either side: the earlier one.
        { { mediaFile("a.mp4", "924", "1"), mediaFile("b.mp4", "1124", "1") }, "a.mp4" },
        { { mediaFile("a.MP4", "1024", "1"), mediaFile("b.mp4?x=1", "1024", "1"), mediaFile("c.m4v", "320", "1") },
            "c.m4v" },
        { { mediaFile("a.webm", "1024", "1") }, std::nullopt },
        // A file without a width is never the answer.
        { { mediaFile("a.mp4", std::nullopt, "1") }, std::nullopt },
        { {}, std::nullopt },
    };
    for (auto const& c : cases) {
        // No file is an ordinary answer, so a caller has to check before it reads the address.
        auto chosen = HVQVastParser::mediaFileToUseFromMediaFiles(c.files, 1024);
        EXPECT_EQ(chosen ? chosen->URLString : std::nullopt, c.chosen) << (c.chosen ? *c.chosen : "none");
    }
}

TEST(VastParserTest, aDocumentReadsItsCDataTrackingSurveyAndFlagsAndRefusesBrokenXml)
{
    // One document packs in the odd forms a server may send: blanks around CDATA, a Survey beside
    // the impressions, an event given twice, a Tracking with no text and flags that are not plain
    // "true" or "false".
    auto vast = HVQVastParser::parseVastData(R"(<VAST version="3.0"><Ad><InLine>
        <AdSystem version="4">Net</AdSystem>
        <Impression><![CDATA[ http://i/1 ]]></Impression><Impression>http://i/2</Impression>
        <Survey> http://s </Survey>
        <Creatives><Creative id="c"><Linear><Duration>00:00:19.600</Duration>
          <TrackingEvents><Tracking event="start">http://t/1</Tracking><Tracking event="start">http://t/2</Tracking>
            <Tracking event="midpoint">http://t/m</Tracking><Tracking event="pause"></Tracking></TrackingEvents>
          <MediaFiles><MediaFile width="320" scalable=" +01" maintainAspectRatio="no">http://m.mp4</MediaFile></MediaFiles>
        </Linear></Creative></Creatives></InLine></Ad><Ad><Other/></Ad></VAST>)");
    ASSERT_TRUE(vast);
    ASSERT_EQ(vast->ads.size(), 1u) << "an ad without InLine or Wrapper adds nothing";
    auto const& ad = vast->ads[0];
    EXPECT_EQ(ad.adSystem.value, "Net");
    // The text is trimmed, and the survey's address joins the impressions at the end, so it is
    // pinged along with them.
    EXPECT_EQ(ad.impressionURLStrings, (std::vector<std::string> { "http://i/1", "http://i/2", "http://s" }));
    EXPECT_FALSE(ad.redirectURLString);
    auto const& linear = ad.creatives.at(0).linearAd;
    // The fraction of "00:00:19.600" is kept; the tolerance is there because 19.6 has no exact
    // binary form.
    EXPECT_NEAR(linear.duration, 19.6, 1e-6);
    ASSERT_TRUE(linear.trackingEvents);
    // The table is keyed by event number, 13 for start, and a repeated event replaces the earlier
    // list instead of adding to it.
    EXPECT_EQ(linear.trackingEvents->at(13), (std::vector<std::string> { "http://t/2" })) << "the later start wins";
    EXPECT_EQ(linear.trackingEvents->at(2), (std::vector<std::string> { "http://t/m" }));
    EXPECT_FALSE(linear.trackingEvents->count(7)) << "a Tracking without text adds nothing";
    auto const& file = linear.mediaFiles->at(0);
    // " +01" reads as the number 1 and so as true, while "no" reads as false.
    EXPECT_TRUE(file.scalable);
    EXPECT_FALSE(file.maintainAspectRatio);

    core::Error error("", 0, "");
    EXPECT_FALSE(HVQVastParser::parseVastData(std::nullopt, &error));
    EXPECT_EQ(error.localizedDescription(), "XML data is nil.");
    // Unclosed elements give no document at all, not the part read so far.
    EXPECT_FALSE(HVQVastParser::parseVastData("<VAST><Ad>", &error));
    // No external entity is ever read.
    auto entity
        = HVQVastParser::parseVastData(R"(<?xml version="1.0"?><!DOCTYPE v [<!ENTITY e SYSTEM "file:///etc/passwd">]>
        <VAST><Ad><InLine><Impression>&e;</Impression></InLine></Ad></VAST>)");
    // The parser may refuse the document or drop the entity, and both pass. What fails is an
    // address with text from the file in it, which on Unix would hold a "root" entry.
    if (entity && !entity->ads.empty()) {
        for (auto const& url : entity->ads[0].impressionURLStrings)
            EXPECT_EQ(url.find("root"), std::string::npos);
    }
}

TEST(SmartAdResponseTest, lookupsMatchAsTheServerMeantAndTheBestAssetFollowsTheNetwork)
{
    // The reference asks for replica "0" of creative "c". r1 and r3 name no replica, r2 names "7"
    // and gives its bit rate as a number instead of text, and the two callbacks cover a generic
    // and an overriding use.
    auto response = HVQSmartResponseParser::smartAdResponseFromJSONData(R"({
        "ads": {"ads": [{"adId": "a", "creatives": [{"creativeId": "c", "duration": "19.5", "creativeRenditions": [
            {"creativeRenditionId": "r1", "bitrate": "800", "asset": {"url": "http://x/800.mp4"}},
            {"creativeRenditionId": "r2", "bitrate": 2000, "adReplicaId": "7", "asset": {"url": "http://x/n.mp4"}},
            {"creativeRenditionId": "r3", "bitrate": "3000", "asset": {"url": "http://x/3000.mp4"}}]}]}]},
        "siteSection": {"videoPlayer": {"videoAsset": {"adSlots": [
            {"timePositionClass": "Preroll", "selectedAds": [{"adId": "a", "creativeId": "c", "replicaId": "0",
                "eventCallbacks": [{"type": "GENERIC", "use": "BASE", "url": "http://e/?x=1"},
                    {"name": "defaultClick", "type": "CLICK", "use": "OVERRIDE", "showBrowser": true, "url": "http://adv/"}]}]},
            {"timePositionClass": "midroll"}]}}}})",
        {});
    ASSERT_TRUE(response);
    auto prerolls = response->temporalSlotsForTimePositionClass(HVQSmartAdTimePositionClassPreroll);
    ASSERT_EQ(prerolls.size(), 1u) << "a capitalised class counts as preroll, midroll does not";
    auto const& reference = *prerolls[0]->adReferences.at(0);
    auto assets = response->videoAssetsForAdReference(reference);
    // r1 and r3 match the reference's "0" although they name no replica, so a missing one counts
    // as 0.
    ASSERT_EQ(assets.size(), 2u) << "the asset of replica 7 is not the reference's";
    EXPECT_EQ(assets[0]->bitrate, 800);
    EXPECT_DOUBLE_EQ(assets[0]->duration, 19.5);
    // The JSON has a single creative, so index 1 is its second rendition, r2: the parsed list has
    // an entry for each rendition.
    EXPECT_EQ(response->ads[0]->creatives[1]->bitrate, 0) << "a bit rate given as a number counts as absent";
    EXPECT_EQ(reference.URLForDefaultClickThroughCallbackEvent(), "http://adv/");
    // No callback is named adEnd; the generic one answers for it and gets the name added as cn.
    // The next line shows that it does not answer for every name.
    EXPECT_EQ(reference.eventCallbackForEventNamed("adEnd")->URLString, "http://e/?x=1&cn=adEnd");
    EXPECT_FALSE(reference.eventCallbackForEventNamed("start"));

    // Makes assets that differ only in their bit rate, so nothing else can sway the choice.
    auto bitrates = [](std::vector<int> rates) {
        std::vector<std::shared_ptr<HVQSmartAdVideoAsset>> list;
        for (int rate : rates) {
            list.push_back(std::make_shared<HVQSmartAdVideoAsset>());
            list.back()->bitrate = rate;
        }
        return list;
    };
    struct Case {
        std::vector<int> rates;
        HVQSmartAdVideoAssetProvider::BitrateRange range;
        // The place in the list does not decide: 2000 is taken from the end of the first list and
        // 2600 from the end of the second. A list of one gives its asset even at 5000, and a range
        // of two zeros gives the lowest rate, 800.
        int chosen;
    } cases[] = {
        { { 800, 3000, 2000 }, { 1'500'000, 1'000'000 }, 2000 },
        { { 3000, 2600 }, { 1'500'000, 1'000'000 }, 2600 },
        { { 5000 }, { 1'500'000, 1'000'000 }, 5000 },
        { { 2000, 800 }, { 0, 0 }, 800 },
        { { 2000, 1000 }, { 0, 900'000 }, 1000 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(
            HVQSmartAdVideoAssetProvider::bestVideoAssetFromAssets(bitrates(c.rates), c.range)->bitrate, c.chosen);
    // An empty list gives null, so callers must check the result before using it.
    EXPECT_FALSE(HVQSmartAdVideoAssetProvider::bestVideoAssetFromAssets({}));

    auto broken = HVQSmartResponseParser::smartAdResponseFromJSONData("{not json", {});
    // Broken JSON still gives a response, an empty one, while missing data gives null. The server
    // tests below rely on the same difference between a malformed and an empty answer.
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->temporalSlots.empty());
    EXPECT_FALSE(HVQSmartResponseParser::smartAdResponseFromJSONData(std::nullopt, {}));
}

TEST(VideoAdRequestTest, theSectionIdAndTheDurationReadAsTheServerExpects)
{
    Asset asset("1");
    // The ID is the device, the source and the context joined by "_". "Top Stories!" loses its
    // blank and its mark to become "TopStories", an empty source leaves out its "_" as well, and
    // the unknown context 5 adds nothing after its "_".
    struct Case {
        ui::UserInterfaceIdiom idiom;
        std::string source;
        unsigned context;
        std::string sectionID;
    } cases[] = {
        { ui::UserInterfaceIdiom::Pad, "Top Stories!", 1, "ipad_TopStories_article" },
        { ui::UserInterfaceIdiom::Pad, "", 1, "ipad_article" },
        { ui::UserInterfaceIdiom::Pad, "Top Stories!", 5, "ipad_TopStories_" },
        { ui::UserInterfaceIdiom::Phone, "", 0, "iphone_sectionfront" },
        { ui::UserInterfaceIdiom::Pad, "", 2, "ipad_playlist" },
    };
    for (auto const& c : cases) {
        // The idiom belongs to the shared device, not to the request, so it has to be set before
        // the request is made and read.
        ui::Device::current().setUserInterfaceIdiom(c.idiom);
        EXPECT_EQ(HVQVideoAdRequest(asset, c.context, 0, "preroll", 30.0, c.source).sectionID(), c.sectionID);
    }
    // Sets the shared idiom again, so that what follows does not hang on which case came last in
    // the table.
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    HVQVideoAdRequest whole(asset, 0, 0, "preroll", 30.0, "");
    HVQVideoAdRequest half(asset, 0, 0, "preroll", 62.5, "");
    auto global = HVQFreewheelAPIClient::queryGlobalParametersDictionaryFromAdRequest(whole);
    // A whole number of seconds goes out without a fraction, "30" for 30.0, while 62.5 keeps its
    // half.
    EXPECT_EQ(global["vdur"], "30");
    EXPECT_EQ(global["vrdu"], "30");
    EXPECT_EQ(HVQFreewheelAPIClient::queryGlobalParametersDictionaryFromAdRequest(half)["vdur"], "62.5");
    auto slot = HVQFreewheelAPIClient::querySlotParametersDictionaryFromAdRequest(whole);
    // The same class goes out twice, in capitals as tpcl and as given in slau.
    EXPECT_EQ(slot["tpcl"], "PREROLL");
    EXPECT_EQ(slot["slau"], "preroll");
    std::set<std::string> draws;
    for (int i = 0; i < 20; ++i) {
        // std::stol throws on text that does not start with a number, so this also checks that the
        // value is one.
        auto value = std::stol(HVQFreewheelAPIClient::pageViewRandomValue());
        EXPECT_TRUE(value >= 0 && value <= 9'999'999);
        draws.insert(std::to_string(value));
    }
    // Twenty equal draws out of ten million values would mean the number is fixed, not random.
    EXPECT_GT(draws.size(), 1u);
    // Another environment goes out without the account's values.
    auto other = HVQFreewheelAPIClient::queryGlobalParametersDictionaryFromAdRequest(
        HVQVideoAdRequest(asset, 0, 2, "preroll", 30.0, ""));
    EXPECT_FALSE(other.count("nw"));
    EXPECT_FALSE(other.count("prof"));
}

class VideoAdServerTest : public ::testing::Test {
protected:
    // The helper's own fatal failures only leave the helper, so they are checked here to stop the
    // test before it uses a null backend.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startVideoBackend(backend)); }
    void TearDown() override
    {
        // Pings still on their way finish before the server goes.
        core::RunLoop::main().runUntil([&] { return client->operationQueue()->operationCount() == 0; }, 10, 10);
        net::Reachability::resetForTesting();
    }

    // What fetch got, filled in from top to bottom and left null from the point where the answer
    // gives out. The answered flag tells a null response apart from no callback at all.
    struct Fetched {
        bool answered = false;
        std::shared_ptr<HVQSmartAdResponse> response;
        std::shared_ptr<HVQSmartAdTemporalSlot> slot;
        std::shared_ptr<HVQSmartAdReference> reference;
        std::shared_ptr<HVQSmartAdVideoAsset> asset;
    };

    // Asks for a preroll of 30 seconds for the given caid and waits for the callback. It returns a
    // copy of what was found; an empty one, with a failure noted, means that no answer came in
    // time.
    Fetched fetch(std::string const& caid)
    {
        // Shared with the callback, which may still run after a wait that timed out, when a local
        // of this method would be gone.
        auto fetched = std::make_shared<Fetched>();
        HVQFreewheelAdProvider::adResponseForVideoAdRequest(
            HVQVideoAdRequest(Asset(caid), 1, 0, "preroll", 30.0, "Top Stories"), client,
            core::OperationQueue::mainQueue(), [fetched](std::shared_ptr<HVQSmartAdResponse> response) {
                EXPECT_TRUE(core::RunLoop::isMainThread());
                fetched->answered = true;
                fetched->response = response;
                if (!response)
                    return;
                // A response may come without a preroll slot, or with a slot that selected no ad;
                // both leave the later fields null.
                auto slots = response->temporalSlotsForTimePositionClass(HVQSmartAdTimePositionClassPreroll);
                if (slots.empty() || slots[0]->adReferences.empty())
                    return;
                fetched->slot = slots[0];
                fetched->reference = slots[0]->adReferences[0];
                fetched->asset = HVQSmartAdVideoAssetProvider::bestVideoAssetFromAssets(
                    response->videoAssetsForAdReference(*fetched->reference));
            });
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return fetched->answered; }, 20, 20)) << caid;
        return *fetched;
    }

    hvq::testing::TempContainer container;
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<HVQNetworkClient> client = std::make_shared<HVQNetworkClient>();
};

TEST_F(VideoAdServerTest, theRequestCarriesThreeSectionsAndOutsideValuesArriveWhole)
{
    // Holds characters that have a meaning in a query: &, ;, =, a blank, + and %. One sent
    // unescaped could split the value or change it on decoding.
    std::string caid = "a&b;c=d e+f%";
    auto fetched = fetch(caid);
    ASSERT_TRUE(fetched.response);
    auto queries = backend->videoAdServer().adRequestQueries();
    ASSERT_EQ(queries.size(), 1u);
    auto query = queries[0];
    ASSERT_FALSE(query.empty());
    auto sections = demo::VideoAdServer::querySections(query);
    ASSERT_EQ(sections.size(), 3u) << query;
    // The middle section is sent although it is empty, because the sections are told apart by
    // their place and the slot's values are the third.
    EXPECT_TRUE(sections[1].empty());
    // Reading a missing key from this map gives an empty string, so a value that was not sent
    // fails its own line below.
    std::map<std::string, std::string> global(sections[0].begin(), sections[0].end());
    std::map<std::string, std::string> slot(sections[2].begin(), sections[2].end());
    EXPECT_EQ(global["caid"], caid);
    EXPECT_EQ(global["flag"], "+amcb+slcb+sltp+emcr+aeti+vicb");
    EXPECT_EQ(global["prof"], "169843:hovaquin_tablet_live");
    // Made from the source "Top Stories" and context 1 that fetch passes in.
    EXPECT_EQ(global["csid"], "ipad_TopStories_article");
    EXPECT_EQ(global["resp"], "json");
    // Checks only the start, since what follows the prefix is not fixed here.
    EXPECT_EQ(global["vclr"].rfind("iOS-", 0), 0u);
    EXPECT_EQ(slot["slid"], "preroll1");
    EXPECT_EQ(slot["tpcl"], "PREROLL");
}

TEST_F(VideoAdServerTest, aWrapperChainIsFollowedToItsMediaAndItsUrlsMergeIntoTheReference)
{
    auto fetched = fetch("1");
    // fetch sets the asset last, so having one means that the response and the reference are there
    // too.
    ASSERT_TRUE(fetched.asset);
    EXPECT_EQ(fetched.asset->URL, backend->baseURL() + "/video-ads/files/ad-20.mp4");
    EXPECT_DOUBLE_EQ(fetched.asset->duration, 20);
    EXPECT_EQ(fetched.asset->MIMEType, "video/mp4");
    EXPECT_FLOAT_EQ(fetched.asset->size.width, 320);
    EXPECT_EQ(
        fetched.reference->URLForDefaultClickThroughCallbackEvent(), backend->baseURL() + "/video-ads/click?caid=1");
    auto track = [&](std::string event) { return backend->baseURL() + "/video-ads/track/" + event; };
    // Impressions read the inline ad, then the wrappers inward out; quartiles the other way.
    EXPECT_EQ(fetched.reference->eventCallbackForEventNamed("defaultImpression")->trackingURLStrings,
        (std::vector<std::string> {
            track("inline-impression"), track("wrapper2-impression"), track("wrapper3-impression") }));
    EXPECT_EQ(fetched.reference->eventCallbackForEventNamed("firstQuartile")->trackingURLStrings,
        (std::vector<std::string> {
            track("wrapper3-firstQuartile"), track("wrapper2-firstQuartile"), track("inline-firstQuartile") }));
    EXPECT_TRUE(fetched.reference->eventCallbackForEventNamed("start")->trackingURLStrings.empty())
        << "only the quartiles are carried over";
}

TEST_F(VideoAdServerTest, everyPingOfAnAdGoesOnceAndInOrder)
{
    auto fetched = fetch("1");
    ASSERT_TRUE(fetched.reference);
    // The list has to start empty, because it is compared as a whole below.
    backend->videoAdServer().clearPings();
    HVQVideoAdEventTracker tracker(fetched.response, fetched.reference, fetched.slot, client);
    // By the pings expected below, 13 is start, 1 the first quartile and 4 complete.
    tracker.trackAdEvent(13);
    tracker.trackSlotImpression();
    tracker.trackAdImpression();
    tracker.trackAdEvent(1);
    tracker.trackAdEvent(4);
    tracker.trackAdEnd();
    tracker.trackSlotEnd();
    // Each callback sends its own address first and then its tracking list in order. That makes 1
    // for start, 1 for the slot, 4 each for impression, quartile and completion, 1 for the ad's
    // end and 1 for the slot's end: 16.
    std::vector<std::string> expected { "start", "slotImpression", "defaultImpression", "inline-impression",
        "wrapper2-impression", "wrapper3-impression", "firstQuartile", "wrapper3-firstQuartile",
        "wrapper2-firstQuartile", "inline-firstQuartile", "complete", "wrapper3-complete", "wrapper2-complete",
        "inline-complete", "generic", "slotEnd" };
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return backend->videoAdServer().pings().size() >= expected.size(); }, 10, 10));
    auto pings = backend->videoAdServer().pings();
    EXPECT_EQ(events(pings), expected);
    // Index 14 is the ad's end, which goes to the generic callback and carries its name in the
    // query.
    EXPECT_NE(pings[14].query.find("cn=adEnd"), std::string::npos);

    // An impression that made a new callback is both its address and its
    // tracking list; it still goes once.
    backend->videoAdServer().clearPings();
    auto bare = std::make_shared<HVQSmartAdReference>();
    bare->addImpressionCallbackWithURLString(backend->baseURL() + "/video-ads/track/only");
    ASSERT_EQ(bare->eventCallbacks.size(), 1u);
    EXPECT_EQ(bare->eventCallbacks[0]->trackingURLStrings.size(), 1u);
    // An impression needs neither a response nor a slot, so both may be null here.
    HVQVideoAdEventTracker second(nullptr, bare, nullptr, client);
    second.trackAdImpression();
    // Pings go in order, so any second call would come before this one.
    second.sendTrackingEventWithURLString(backend->baseURL() + "/video-ads/track/sentinel");
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] {
            auto now = events(backend->videoAdServer().pings());
            return std::find(now.begin(), now.end(), "sentinel") != now.end();
        },
        10, 10));
    auto after = events(backend->videoAdServer().pings());
    EXPECT_EQ(std::count(after.begin(), after.end(), "only"), 1);
}

TEST_F(VideoAdServerTest, badAnswersAndDocumentsLeaveNoAdToPlay)
{
    struct Case {
        std::string_view caid;
        bool response; // a response was read
        bool reference; // it selected an ad
        std::string_view mergedImpression; // a URL the chain merged before it ended
    } cases[] = {
        { demo::videoAds::emptyAnswer, false, false, "" },
        { demo::videoAds::malformedAnswer, true, false, "" },
        { demo::videoAds::hugeAnswer, false, false, "" },
        { demo::videoAds::noAd, true, false, "" },
        { demo::videoAds::selfWrapper, true, true, "loop-impression" },
        { demo::videoAds::endlessWrappers, true, true, "deep4-impression" },
        { demo::videoAds::malformedVast, true, true, "" },
        { demo::videoAds::hugeVast, true, true, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.caid));
        // The request log is cleared for each case, so the document count below is that case's
        // own.
        backend->clearRequests();
        auto fetched = fetch(std::string(c.caid));
        EXPECT_EQ(bool(fetched.response), c.response);
        EXPECT_EQ(bool(fetched.reference), c.reference);
        // An asset may be left from the server's answer even when its document fails; what counts
        // is that it has no address to play.
        if (fetched.asset) {
            EXPECT_FALSE(fetched.asset->URL) << "no media to play";
        }
        // Empty in the table means that no merged address is expected, so nothing is looked up.
        if (!c.mergedImpression.empty()) {
            auto urls = fetched.reference->eventCallbackForEventNamed("defaultImpression")->trackingURLStrings;
            auto url = backend->baseURL() + "/video-ads/track/" + std::string(c.mergedImpression);
            // A wrapper that points at itself must not add its impression again on each round.
            EXPECT_EQ(std::count(urls.begin(), urls.end(), url), 1);
        }
        std::size_t vastFetches = 0;
        for (auto const& record : backend->requests())
            vastFetches += record.path.find("/video-ads/vast/") != std::string::npos;
        // The first document comes on top of the wrappers followed, hence the 1. This bound is
        // what ends the endless chain.
        EXPECT_LE(vastFetches, std::size_t(HVQVastHandler::maximumWrapperDepth + 1));
    }
    // A media file that fails is the player's matter: the chain still names it.
    auto failing = fetch(std::string(demo::videoAds::failingMedia));
    ASSERT_TRUE(failing.asset);
    EXPECT_EQ(failing.asset->URL, backend->baseURL() + "/video-ads/files/missing.mp4");
}

}
