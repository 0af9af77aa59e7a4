// The Watch's stories: the feed read into records, the records archived and
// read back, the update that writes them into the app group, and the
// messages the extension sends to the app.
#include "extensions/HVQAppExtensionDefaults.h"
#include "extensions/HVQWatchArticle.h"
#include "extensions/HVQWatchArticleUpdate.h"
#include "extensions/HVQWatchFeed.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaultsParser.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkSettings.h"
#include "platform/net/URLRequest.h"

#include "demo/WatchFeed.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"
#include "platform/net/URLSession.h"
#include "platform/system/DarwinNotifyCenter.h"
#include "platform/system/WatchChannel.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>
#include <thread>

namespace {

// Text that doesn't parse marks the test as failed but lets it go on with a null value, so the
// caller always has something to pass along.
core::Value json(std::string_view text)
{
    auto value = core::Json::parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : core::Value();
}

// The demo's Watch feed on a server of the test's, with answers it can change.
class WatchFeedServer {
public:
    // The demo feed gets a function for the base address and not the address itself, because the
    // port is still 0 when the feed is built and is known only after the bind below.
    WatchFeedServer()
        : m_feed(5, [this] { return base(); })
    {
        // A body set by the test comes first, then the demo feed's own paths; whatever is left
        // gets a 404.
        m_server.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            {
                // Requests are answered on the server's threads while the test may be adding
                // bodies, so the map is read under the lock. The inner block lets go of it before
                // the demo feed does its work.
                std::lock_guard lock(m_mutex);
                if (auto found = m_bodies.find(req.path); found != m_bodies.end()) {
                    res.set_content(found->second, "application/json");
                    return;
                }
            }
            if (demo::WatchFeed::handles(req.path))
                m_feed.handle(req, res);
            else
                res.status = 404;
        });
        // One request a connection: a stop does not wait out kept-alive ones.
        m_server.set_keep_alive_max_count(1);
        // The system picks a free port, so test runs side by side do not collide. Binding here and
        // not in the thread makes the port known before the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // A stop before the accept loop began would be missed by it; the
        // socket already listens, so this is the moment the loop takes to start.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~WatchFeedServer()
    {
        // The stop ends the listening loop, and only then can the join return. The thread has to
        // be joined before its member is destroyed, as destroying a joinable thread ends the
        // process.
        m_server.stop();
        m_thread.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Sets or replaces the body for a path; the next request for it gets the new one, ahead of the
    // demo feed's answer.
    void answer(std::string path, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_bodies[std::move(path)] = std::move(body);
    }
    demo::WatchFeed const& feed() const { return m_feed; }

private:
    demo::WatchFeed m_feed;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
};

// Gives each test its own server and harness, and a call that runs one complete update from a feed
// path.
class WatchUpdateTest : public ::testing::Test {
protected:
    // Registered before any test runs, because stories and glances are stored as archives and
    // decoding needs to know their classes.
    WatchUpdateTest() { registerWatchArchiveClasses(); }
    ~WatchUpdateTest() override
    {
        // A destructor's body runs before its members are destroyed, so the client and session are
        // reset while the server can still answer.
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        sys::WatchChannel::shared().resetForTesting();
    }

    // What the completion was given, and whether it came on the main thread. Articles and error
    // are kept apart since an update may write stories and still report an error.
    struct Outcome {
        bool done = false;
        bool onMainThread = false;
        std::optional<HVQWatchArticles> articles;
        std::optional<core::Error> error;
    };

    // Stores the server's address for the path in the shared defaults, where the controller finds
    // its feed, then runs the update to its end. Each call uses a new controller and a new client,
    // so nothing they hold carries over from an earlier update. The address stays in the defaults
    // afterwards.
    Outcome update(std::string const& feedPath)
    {
        HVQAppExtensionDefaults::setObject(core::Value(server.base() + feedPath), HVQWatchFeedURLKey);
        auto controller = std::make_shared<HVQWatchArticleUpdateController>(std::make_shared<HVQNetworkClient>());
        // Shared with the completion, so a late call after the 30 second limit still writes to
        // live memory.
        auto outcome = std::make_shared<Outcome>();
        controller->downloadAndUpdateArticlesWithCompletion(
            [outcome](std::optional<HVQWatchArticles> const& articles, core::Error const* error) {
                outcome->done = true;
                // Has to be asked inside the completion; the loop that waits below runs on the
                // main thread in either case.
                outcome->onMainThread = core::DispatchQueue::main().isCurrent();
                outcome->articles = articles;
                if (error)
                    outcome->error = *error;
            });
        EXPECT_TRUE(harness.runUntil([&] { return outcome->done; }, 30));
        return *outcome;
    }

    // Gives an empty string when there is no shared path, which makes later file checks fail
    // instead of reading an absent value.
    std::string articlesPath() const { return HVQWatchArticlesReader::watchArticlesSharedPath().value_or(""); }

    ui::testing::Harness harness;
    // Declared after the harness and so destroyed before it: the server's thread has ended by the
    // time the harness goes.
    WatchFeedServer server;
};

}

TEST_F(WatchUpdateTest, TheFeedIsReadIntoFlatRankedElements)
{
    // The feed mixes good values with ones of the wrong type at each level: a string among the
    // stories, a number among the elements, an identifier given as a string, and an object where a
    // list of elements belongs.
    auto feed = json(R"({"articles": [
        "not an article",
        {"id": 7, "url": "https://www.hovaquin.example/a.html", "kicker": "Breaking", "tone": "FEATURES",
         "displayProperties": {"backgroundColor": {"red": 255}},
         "elements": [
            {"type": "oneline", "text": "The teaser"},
            {"type": "bullets", "text": "dropped", "items": [
                {"type": "bullet", "text": "one"},
                {"type": "bullets", "items": [{"type": "bullet", "text": "two"}]}]},
            {"type": "image", "imageCrops": {"38MM": "https://img.example/38.png", "42MM": "https://img.example/42.png"},
             "imageCredit": "Photo"},
            {"type": "image", "imageCrops": {"42MM": "https://img.example/only42.png"}},
            17]},
        {"id": "8", "elements": {"not": "a list"}}]})");
    struct Case {
        std::int64_t watchSize;
        bool demo;
        char const* crop;
        std::optional<std::int64_t> firstID;
        std::optional<std::int64_t> secondID;
    };
    // The first two cases differ only in watch size, which changes the picture chosen. The third
    // turns on the demo mode, where identifier 7 becomes 28 and the story without a usable one
    // gets 0 instead of none.
    for (auto const& c : { Case { 1, false, "https://img.example/42.png", 7, std::nullopt },
             Case { 0, false, "https://img.example/38.png", 7, std::nullopt },
             Case { 1, true, "https://img.example/42.png", 28, 0 } }) {
        SCOPED_TRACE(c.crop);
        HVQAppExtensionDefaults::setWatchSize(c.watchSize);
        HVQAppExtensionDefaults::setWatchDemoModeOn(c.demo);
        // Filled by the callback and read right after the call, so the parser has to report before
        // it returns.
        HVQWatchArticles articles;
        HVQWatchFeedParser::parseWatchArticlesFromFeedDictionary(
            feed, [&](HVQWatchArticles const& parsed, core::Error const* error) {
                EXPECT_FALSE(error);
                articles = parsed;
            });
        // Three entries went in; the plain string is dropped and does not fail the feed.
        ASSERT_EQ(articles.size(), 2u);
        auto const& article = *articles[0];
        EXPECT_EQ(article.identifier, c.firstID);
        // The second story's identifier is the string "8", which is not read as a number.
        EXPECT_EQ(articles[1]->identifier, c.secondID);
        // The feed says "FEATURES"; tone names are put in lower case on reading, which is how the
        // tones file spells them.
        EXPECT_EQ(article.toneName, "features");
        ASSERT_TRUE(article.backgroundColor);
        EXPECT_EQ(*article.backgroundColor, gfx::Color::rgba(1, 0, 0, 1));
        EXPECT_FALSE(articles[1]->backgroundColor);
        // An object in place of the list leaves the story without elements, but the story itself
        // is kept.
        EXPECT_TRUE(articles[1]->articleElements.empty());
        // Flattened in reading order: the teaser, the bullet "one", the nested bullet "two" and
        // the two images make five. The group around the bullets adds no element, so its own text
        // is lost, and the number 17 is skipped.
        ASSERT_EQ(article.articleElements.size(), 5u);
        std::vector<std::string> texts;
        // Elements without text are listed by their type, so the images show up in the comparison
        // as well.
        for (auto const& element : article.articleElements)
            texts.push_back(element->text.value_or(element->type.value_or("?")));
        EXPECT_EQ(texts, (std::vector<std::string> { "The teaser", "one", "two", "image", "image" }));
        EXPECT_EQ(article.articleElements[3]->imageURL, c.crop);
        EXPECT_EQ(article.articleElements[3]->imageCredit, "Photo");
        // This image has only the 42 mm crop and must use it on the small watch too, where the
        // preferred crop is missing.
        EXPECT_EQ(article.articleElements[4]->imageURL, "https://img.example/only42.png");
        EXPECT_EQ(article.articleElements[3]->rowType(), "imageRow");
        EXPECT_EQ(article.articleElements[1]->rowType(), "bulletPointRow");
        // Compares with the element in the list itself, so the one-line element must be that entry
        // and not a copy of it.
        EXPECT_EQ(article.onelineElement(), article.articleElements[0]);
    }
    // The last case leaves the demo mode on in the shared defaults, so it is turned off here.
    HVQAppExtensionDefaults::setWatchDemoModeOn(false);
}

TEST_F(WatchUpdateTest, SharedDefaultsReadTheirDefaultsAndGateTheDemo)
{
    // These first checks need defaults that nothing has written to yet; the first stored value
    // comes further down.
    EXPECT_FALSE(HVQAppExtensionDefaults::watchHasBeenActivated());
    EXPECT_EQ(HVQAppExtensionDefaults::watchSize(), 1);
    EXPECT_TRUE(HVQAppExtensionDefaults::readWatchArticleIdentifiers().empty());
    EXPECT_FALSE(HVQAppExtensionDefaults::watchGlanceModel());
    EXPECT_FALSE(HVQAppExtensionDefaults::lastWatchFeedUpdateTime());
    EXPECT_TRUE(HVQAppExtensionDefaults::shouldShowWatchOnBoarding());
    EXPECT_EQ(HVQAppExtensionDefaults::watchDemoModePushMessage(), "Unemployment Rate Falls to Its Lowest Since 2008");
    // Values of another form read as the default.
    HVQAppExtensionDefaults::setObject(core::Value("5"), HVQWatchFeedUpdateIntervalKey);
    // The stored value is the string "5", which is not taken as a number, so the interval reads as
    // 60. The check of due times at the end relies on this.
    EXPECT_EQ(HVQAppExtensionDefaults::watchFeedUpdateInterval(), 60);
    HVQAppExtensionDefaults::setObject(core::Value(5), HVQWatchFeedURLKey);
    ASSERT_TRUE(HVQAppExtensionDefaults::feedURL());
    // A number is no address, so the default one is used, recognised here by its path.
    EXPECT_EQ(HVQAppExtensionDefaults::feedURL()->path(), HVQWatchFeedPath);
    // Data of another archived class is no glance.
    auto other = std::make_shared<HVQWatchArticle>();
    // The archive is sound and its class is registered, so only the check of the decoded type can
    // turn it away.
    auto archived = core::KeyedArchiver::archivedData(other);
    ASSERT_TRUE(archived);
    HVQAppExtensionDefaults::setObject(
        core::Value(core::Data(archived->begin(), archived->end())), "HVQAppExtensionDefaultsKeyWatchGlanceModel");
    EXPECT_FALSE(HVQAppExtensionDefaults::watchGlanceModel());
    HVQAppExtensionDefaults::setObject(core::Value(true), "");
    // Storing under an empty key must have no effect, and reading it gives null.
    EXPECT_TRUE(HVQAppExtensionDefaults::objectForKey("").isNull());

    // The demo switches need the demo mode, which store builds never have.
    EXPECT_FALSE(HVQAppExtensionDefaults::shouldUseDemoFeedURL());
    // Only the master switch is set. The separate demo switches are never stored here, so the
    // values that follow are their defaults.
    HVQAppExtensionDefaults::setWatchDemoModeOn(true);
    EXPECT_TRUE(HVQAppExtensionDefaults::shouldUseDemoFeedURL());
    EXPECT_TRUE(HVQAppExtensionDefaults::shouldSimulatePush());
    EXPECT_EQ(HVQAppExtensionDefaults::watchDemoGlanceCount(), 3);
    EXPECT_EQ(HVQAppExtensionDefaults::watchDemoSimulatedPushPageNumber(), 2);
    // The stored switch is still on, yet each demo setting must read as off in the store flavour,
    // so the flavour is checked on reading and not only when the switch is set.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    EXPECT_FALSE(HVQAppExtensionDefaults::watchDemoModeOn());
    EXPECT_FALSE(HVQAppExtensionDefaults::shouldUseDemoFeedURL());
    EXPECT_FALSE(HVQAppExtensionDefaults::shouldSuppressPellinoAlertsInWatchDemoMode());
    // The flavour belongs to the whole process, so it is put back before the test goes on.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
    HVQAppExtensionDefaults::setWatchDemoModeOn(false);

    // Due: activated, and never or at least the interval ago.
    EXPECT_FALSE(HVQWatchArticleUpdateController::shouldDownloadWatchFeed());
    HVQAppExtensionDefaults::setWatchHasBeenActivated(true);
    // Activation alone makes an update due, as no update time has been stored so far.
    EXPECT_TRUE(HVQWatchArticleUpdateController::shouldDownloadWatchFeed());
    auto now = core::Clock::now().timeIntervalSince1970();
    // The limit itself counts as due: with an interval of 60, an update 59 seconds ago is too
    // recent and one exactly 60 seconds ago is not.
    for (auto [ago, due] : { std::pair { 59.0, false }, std::pair { 60.0, true } }) {
        // Writes the time directly under its key, which lets the test put the last update in the
        // past without moving the clock.
        HVQAppExtensionDefaults::setObject(core::Value(core::Date::fromTimeIntervalSince1970(now - ago)),
            "HVQAppExtensionDefaultsKeyLastWatchFeedUpdateTime");
        EXPECT_EQ(HVQWatchArticleUpdateController::shouldDownloadWatchFeed(), due) << ago;
    }
}

TEST_F(WatchUpdateTest, AnUpdateWritesTheFileTheGlanceAndTellsTheWatch)
{
    auto* center = HVQAppGroupNotifyCenter();
    ASSERT_TRUE(center);
    int notices = 0;
    // The observer is in place before the update starts, so the notice cannot be missed.
    auto observation = center->addObserver(HVQWatchContentUpdateNotification, [&] { ++notices; });
    ASSERT_TRUE(observation);
    auto outcome = update(std::string(demo::WatchFeed::feedPath));
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    EXPECT_TRUE(outcome.onMainThread);
    ASSERT_TRUE(outcome.articles);
    EXPECT_EQ(outcome.articles->size(), 6u);
    // Stories, update time and glance are stored separately, so each of the three is checked.
    EXPECT_TRUE(HVQAppExtensionDefaults::lastWatchFeedUpdateTime());
    auto glance = HVQAppExtensionDefaults::watchGlanceModel();
    ASSERT_TRUE(glance);
    EXPECT_EQ(glance->articleCount, 6u);
    EXPECT_EQ(glance->onelineString, "Markets rally as the central bank holds rates");
    {
        // The notice travels through a socket to another thread: the wait is
        // for work in flight, in real time, not on the virtual clock.
        core::WorkTracker::Scope inFlight;
        EXPECT_TRUE(harness.runUntil([&] { return notices == 1; }, 10));
    }

    // The extension's reader gets the stories back with their pictures.
    auto reader = HVQWatchArticlesReader::make();
    // A new reader takes the stories from the shared file, so what follows tests the stored
    // archive and not the objects the update handed back.
    auto read = reader->articlesReadFromSharedContainer();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 6u);
    auto const& first = *(*read)[0];
    EXPECT_EQ(first.kicker, "Breaking");
    EXPECT_EQ(first.toneName, "news");
    ASSERT_EQ(first.articleElements.size(), 5u);
    // The picture comes last among the first story's elements, and its image data has to be in the
    // archive, since the reader is only given the file.
    auto const& picture = first.articleElements.back();
    ASSERT_TRUE(picture->hasImage());
    EXPECT_EQ(picture->image->pixelSize().width, 156);
    EXPECT_EQ(picture->imageCredit, "Hovaquin Photo");
}

TEST_F(WatchUpdateTest, FailuresAreReportedAndKeepWhatTheWatchHas)
{
    // A good update comes first, so there are stories on disk for the failures below to leave
    // alone.
    ASSERT_FALSE(update(std::string(demo::WatchFeed::feedPath)).error);
    auto before = core::readFile(articlesPath());
    ASSERT_TRUE(before);
    auto* center = HVQAppGroupNotifyCenter();
    int notices = 0;
    auto observation = center->addObserver(HVQWatchContentUpdateNotification, [&] { ++notices; });
    ASSERT_TRUE(observation);

    // A feed whose second story's picture is gone: the stories are written
    // without it, and the failure is said though a later picture came.
    auto withMissingPicture = server.feed().feedJSON(false);
    // Finds the address of the second story's large picture, so the feed can be changed in this
    // one place.
    auto at = withMissingPicture.find("images/2-42.png");
    ASSERT_NE(at, std::string::npos);
    // The text replaced is 15 characters long: 7 for "images/" and 8 for "2-42.png". The new name
    // leads to no picture, so this one download fails while the others go on.
    withMissingPicture.replace(at, 15, "images/9-42.png");
    server.answer("/missing-picture.json", withMissingPicture);
    server.answer("/empty.json", "{}");
    server.answer("/strings.json", R"({"articles": ["a", "b"]})");
    // Breaks off inside the list, so it is not valid JSON.
    server.answer("/broken.json", R"({"articles": [)");

    struct Case {
        char const* path;
        std::int64_t code;
        bool writes;
    };
    // Code 1 covers a feed without stories, one that cannot be parsed and a path with no feed; 2
    // is a list in which no entry is a story; 3 is a picture that failed. The last case has to
    // stay last, because it rewrites the file that the others compare with the first update's.
    for (auto const& c :
        { Case { "/empty.json", 1, false }, Case { "/broken.json", 1, false }, Case { "/nothing-here.json", 1, false },
            Case { "/strings.json", 2, false }, Case { "/missing-picture.json", 3, true } }) {
        SCOPED_TRACE(c.path);
        // Clearing the glance each round means that one found afterwards was written by this very
        // update.
        HVQAppExtensionDefaults::setWatchGlanceModel(nullptr);
        auto outcome = update(c.path);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain(), HVQWatchArticleUpdateControllerErrorDomain);
        EXPECT_EQ(outcome.error->code(), c.code);
        EXPECT_EQ(static_cast<bool>(HVQAppExtensionDefaults::watchGlanceModel()), c.writes);
        if (!c.writes) {
            EXPECT_EQ(core::readFile(articlesPath()).valueOr(""), *before);
        }
    }
    EXPECT_EQ(update("/empty.json").error->localizedDescription(),
        "An error occurred when downloading the watch articles feed.");

    // A file that cannot be written: an error, the old file and glance kept,
    // no notice.
    ASSERT_TRUE(core::writeFileAtomically(articlesPath(), *before));
    auto glance = HVQAppExtensionDefaults::watchGlanceModel();
    ::unlink((articlesPath() + ".coordination").c_str());
    // As the name is now taken by a directory, the write cannot get its coordination file and
    // fails, while the download before it succeeds.
    ASSERT_EQ(::mkdir((articlesPath() + ".coordination").c_str(), 0700), 0);
    // Notices travel separately from the update's completion, so those of earlier updates get a
    // chance to arrive before the count is taken.
    harness.runUntilIdle();
    int noticesBefore = notices;
    auto outcome = update(std::string(demo::WatchFeed::feedPath));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), 4);
    // The stories were downloaded, but since they could not be stored none are handed over. This
    // differs from code 3, where the stories are written in spite of the error.
    EXPECT_FALSE(outcome.articles);
    EXPECT_EQ(core::readFile(articlesPath()).valueOr(""), *before);
    auto after = HVQAppExtensionDefaults::watchGlanceModel();
    // Compares story counts, with 0 standing for no glance, so the check works whether or not one
    // was there before.
    EXPECT_EQ(after ? after->articleCount : 0, glance ? glance->articleCount : 0);
    harness.runUntilIdle();
    EXPECT_EQ(notices, noticesBefore);

    // A file that is no list of stories reads as an error.
    ::rmdir((articlesPath() + ".coordination").c_str());
    // The blocking directory has been removed, so what fails in this read is the content of the
    // file and not the access to it.
    ASSERT_TRUE(core::writeFileAtomically(articlesPath(), "not an archive"));
    auto reader = HVQWatchArticlesReader::make();
    std::optional<core::Error> readError;
    bool done = false;
    // The reader reports on its queue; the test looks on the main thread.
    reader->readArticlesWithCompletion([&](auto const&, core::Error const* error) {
        std::optional<core::Error> copy;
        if (error)
            copy = *error;
        core::DispatchQueue::main().async([&, copy] {
            readError = copy;
            done = true;
        });
    });
    ASSERT_TRUE(harness.runUntil([&] { return done; }, 10));
    ASSERT_TRUE(readError);
    EXPECT_EQ(readError->domain(), HVQWatchKitErrorDomain);
    EXPECT_EQ(readError->code(), 1);
}

TEST_F(WatchUpdateTest, TheExtensionsMessagesReachTheApp)
{
    std::vector<core::Value> received;
    // Stands in for the app: it keeps each request in order of arrival and answers with a null
    // value, which the save must still take as success.
    sys::WatchChannel::shared().setParentApplicationHandler([&](core::Value const& request, auto reply) {
        received.push_back(request);
        reply(core::Value());
    });
    std::optional<bool> saved;
    // A save without an address must send no message; the first one received below is the save
    // that has one.
    HVQAppExtensionDefaults::saveWatchArticleWithURL(std::nullopt, [&](bool ok) { saved = ok; });
    HVQAppExtensionDefaults::saveWatchArticleWithURL(
        core::URL::parse("https://www.hovaquin.example/a.html"), [&](bool ok) { saved = ok; });
    HVQWatchAnalyticsLogger::logPageViewedWithPageNumber(3);
    HVQWatchAnalyticsLogger::logAnalyticWithName("Custom", std::nullopt);
    // Without a name nothing is sent, whereas the missing attributes in the call above do not stop
    // that message.
    HVQWatchAnalyticsLogger::logAnalyticWithName(std::nullopt, std::nullopt);
    HVQWatchArticleUpdateController::tellParentApplicationToDownloadArticlesIfAllowed(); // not activated: nothing
    // Six calls are made and three messages expected: the save with an address, the page view and
    // the custom event. The wait also needs an answer to a save, which comes by its own callback.
    ASSERT_TRUE(harness.runUntil([&] { return received.size() == 3 && saved; }, 10));
    EXPECT_EQ(saved, true);
    EXPECT_EQ(received[0]["HVQExtensionOpenParentKeyType"].stringView(), "HVQExtensionOpenParentValueSave");
    EXPECT_EQ(
        received[0]["HVQExtensionOpenParentKeyArticleURLString"].stringView(), "https://www.hovaquin.example/a.html");
    EXPECT_EQ(received[1]["HVQWatchExtensionAnalyticsAnalyticName"].stringView(), "Watch Page View");
    EXPECT_EQ(received[1]["HVQWatchExtensionAnalyticsAttributesDictionary"]["Page Number"].integerValue(), 3);
    // Absent attributes leave their key out of the message instead of sending it with a null
    // value.
    EXPECT_FALSE(received[2].asDictionary()->contains("HVQWatchExtensionAnalyticsAttributesDictionary"));
}

TEST_F(WatchUpdateTest, TheFeedRequestCarriesTheAccessCookieOfItsPath)
{
    // Without an address there is no request to build.
    EXPECT_FALSE(HVQWatchFeedDownloader::URLRequestForWatchFeedURL(std::nullopt));
    HVQNetworkSettings::setCDNCookieSecret("a shared secret");
    // The request is only built and looked at, never sent; the server just lends it a well-formed
    // address.
    auto request = HVQWatchFeedDownloader::URLRequestForWatchFeedURL(core::URL::parse(server.base() + "/feed.json"));
    // The settings are shared by the process, so the secret is cleared as soon as the request
    // exists. Doing it before the assertions matters, because a failed ASSERT leaves the test at
    // once.
    HVQNetworkSettings::resetForTesting();
    ASSERT_TRUE(request);
    auto cookie = request->valueForHTTPHeaderField("Cookie");
    ASSERT_TRUE(cookie);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The value after it is not checked.
    EXPECT_EQ(cookie->rfind("auth=", 0), 0u) << *cookie;
}
