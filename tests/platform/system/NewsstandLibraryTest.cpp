/*
 * Drives the library, its issues and their downloads against an HTTP server on the loopback
 * address, with files kept in a temporary container. A test adds an issue, adds an asset to it and
 * starts the download; a Recorder then collects the delegate calls while the main loop runs. A
 * relaunch drops the library held in memory, so what the next one knows must come from what was
 * kept outside it. The server can hold back an answer at a gate, which lets a launch end in the
 * middle of a download.
 */
#include "platform/net/LoopbackServer.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/RunLoop.h"
#include "platform/net/URLSession.h"
#include "platform/system/AssetDownload.h"
#include "platform/system/NewsstandIssue.h"
#include "platform/system/NewsstandLibrary.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using sys::AssetDownload;
using sys::NewsstandIssueContentStatus;
using sys::NewsstandLibrary;

namespace {

// Notes the name of each call in order and copies what the asset shows during the call, because
// the file and the asset's place in its issue do not outlast the download.
class Recorder : public sys::AssetDownloadDelegate {
public:
    void didWriteData(AssetDownload&, std::int64_t, std::int64_t total, std::int64_t) override
    {
        note("data");
        written = total;
    }
    void didResumeDownloading(AssetDownload&, std::int64_t, std::int64_t) override { note("resume"); }
    void didFinishDownloading(AssetDownload& asset, std::string const& path) override
    {
        note("finished");
        // Read here and not by the test afterwards: the downloaded file is gone once the delegate
        // call is over, unless it was moved.
        body = core::readFile(path).valueOr("(unreadable)");
        location = path;
        status = asset.response() ? asset.response()->statusCode() : 0;
        // Starts as true, so a false afterwards shows both that the finish was heard and that the
        // asset had already left its issue's list by then.
        stillDownloading = asset.issue() && !asset.issue()->downloadingAssets().empty();
    }
    void didFailWithError(AssetDownload&, core::Error const& error) override
    {
        note("failed");
        failure = error;
    }
    // Looks at the last event alone, so a call noted after the end would make this false again and
    // the wait would fail.
    bool ended() const { return !events.empty() && (events.back() == "finished" || events.back() == "failed"); }
    // Progress may come any number of times; the rest once each, in order.
    std::vector<std::string> milestones() const
    {
        std::vector<std::string> kept;
        for (auto const& event : events)
            if (event != "data")
                kept.push_back(event);
        return kept;
    }

    std::vector<std::string> events;
    bool onMainThread { true };
    std::string body;
    std::string location;
    int status { 0 };
    std::int64_t written { 0 };
    bool stillDownloading { true };
    std::optional<core::Error> failure;

private:
    void note(std::string event)
    {
        // Once false it stays false, so a single call from another thread is enough to fail the
        // check.
        onMainThread = onMainThread && core::RunLoop::isMainThread();
        events.push_back(std::move(event));
    }
};

struct NewsstandLibraryTest : ::testing::Test {
    void SetUp() override
    {
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000));
        server.server.Get("/held.jpg", [&](httplib::Request const&, httplib::Response& response) {
            // The number goes into the body, which tells a test which request was answered. The
            // first request waits at the gate; later ones are answered at once.
            int number = ++heldRequests;
            if (number == 1)
                gate.wait();
            response.set_content("held body " + std::to_string(number), "image/jpeg");
        });
        server.server.Get("/image.jpg", [](httplib::Request const&, httplib::Response& response) {
            response.set_content(std::string(4096, 'x'), "image/jpeg");
        });
    }
    void TearDown() override
    {
        // Opened first, so that a handler still held by a failed test can return. The server could
        // not shut down while one of its threads was waiting here.
        gate.open();
        NewsstandLibrary::resetForTesting();
        net::URLSession::resetForTesting();
        core::Clock::resetForTesting();
    }

    // As if the app were killed and launched again.
    static std::shared_ptr<NewsstandLibrary> relaunch(bool processDied)
    {
        // A dead process takes its transfers with it. Without this step the session goes on with
        // them while just the library is forgotten, as when the system downloads for an app that
        // is gone.
        if (processDied)
            net::URLSession::simulateProcessTerminationForTesting();
        NewsstandLibrary::resetForTesting();
        return NewsstandLibrary::sharedLibrary();
    }
    static bool waitFor(std::function<bool()> const& predicate)
    {
        return core::RunLoop::main().runUntil(predicate, 60, 30);
    }
    std::shared_ptr<AssetDownload> start(std::string const& path, std::shared_ptr<Recorder> const& recorder)
    {
        // Asked for first because adding a name that exists throws. Repeated starts therefore put
        // their assets into the same issue.
        auto issue = NewsstandLibrary::sharedLibrary()->issueWithName("today");
        if (!issue)
            issue = NewsstandLibrary::sharedLibrary()->addIssueWithName("today", core::Clock::now());
        auto asset = issue->addAssetWithRequest(net::URLRequest(server.makeURL(path)));
        // Set before the download starts; the relaunch test expects to read the same value from
        // the asset of the next launch.
        asset->setUserInfo(core::Value::dictionary({ { "kind", 2 } }));
        asset->downloadWithDelegate(recorder);
        return asset;
    }
    std::string sessionJournalState() const
    {
        // A plain text search for the first state in the journal; no file and no entry both give
        // "". The 9 is the length of the searched text, so with a match at 10 the value begins at
        // 19 and runs up to the next quote.
        auto bytes = core::readFile(core::Container::applicationSupportPath() + "/URLSessions/"
            + std::string(NewsstandLibrary::sessionIdentifier) + "/journal.json");
        if (!bytes)
            return "";
        auto at = bytes->find("\"state\":\"");
        return at == std::string::npos ? "" : bytes->substr(at + 9, bytes->find('"', at + 9) - at - 9);
    }

    hvq::testing::TempContainer container;
    // Declared before the server so that it is destroyed after it, since the handler of /held.jpg
    // waits on it.
    nettest::Gate gate;
    nettest::LoopbackServer server;
    // Atomic because the server's threads count it up while the test resets it.
    std::atomic<int> heldRequests { 0 };
};

TEST_F(NewsstandLibraryTest, IssuesAreKeptInTheContainerUntilRemoved)
{
    auto library = NewsstandLibrary::sharedLibrary();
    EXPECT_TRUE(library->issues().empty());
    auto issue = library->addIssueWithName("issue-Mar. 5, 2016", core::Date::fromTimeIntervalSince1970(1457136000));
    library->addIssueWithName("older", core::Date::fromTimeIntervalSince1970(1));
    // Names identify issues, so a second one of the same name is refused with an exception,
    // whatever its date.
    EXPECT_THROW(library->addIssueWithName("older", core::Clock::now()), std::invalid_argument);
    EXPECT_EQ(library->issueWithName("issue-Mar. 5, 2016"), issue);
    EXPECT_EQ(library->issueWithName("missing"), nullptr);
    EXPECT_EQ(issue->status(), NewsstandIssueContentStatus::None);
    // The status follows the content folder: None while it is empty, Available as soon as a file
    // lies in it, with nothing told to the library.
    ASSERT_TRUE(core::writeFileAtomically(issue->contentURL() + "/page.html", "<p>").ok());
    EXPECT_EQ(issue->status(), NewsstandIssueContentStatus::Available);

    auto again = relaunch(true);
    ASSERT_EQ(again->issues().size(), 2u);
    auto kept = again->issueWithName("issue-Mar. 5, 2016");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->date().timeIntervalSince1970(), 1457136000);
    // The folder must keep its path across launches, or content stored earlier would be lost to
    // the issue. The old issue object is still held here for the comparison.
    EXPECT_EQ(kept->contentURL(), issue->contentURL());
    EXPECT_EQ(kept->status(), NewsstandIssueContentStatus::Available);

    again->removeIssue(kept);
    EXPECT_FALSE(core::FileManager::defaultManager().fileExists(issue->contentURL()));
    // The removal is itself saved: a new launch finds one issue, not two.
    ASSERT_EQ(relaunch(true)->issues().size(), 1u);
    EXPECT_EQ(NewsstandLibrary::sharedLibrary()->issues()[0]->name(), "older");
}

TEST_F(NewsstandLibraryTest, ADownloadEndsWithItsFileOrItsErrorOnTheMainThread)
{
    int closedPort = 0;
    {
        // Lives just long enough to be given a port. Once it is destroyed nobody listens there, so
        // connecting fails instead of getting an HTTP answer.
        nettest::LoopbackServer closed;
        closedPort = closed.port;
    }
    struct Case {
        std::string path;
        std::vector<std::string> milestones;
        int status;
        std::string body;
    };
    for (auto const& [path, milestones, status, body] : {
             Case { "/image.jpg", { "finished" }, 200, std::string(4096, 'x') },
             // An HTTP error is an answer: its body is the download.
             Case { "/missing.jpg", { "finished" }, 404, "" },
             Case { "closed", { "failed" }, 0, "" },
         }) {
        SCOPED_TRACE(path);
        auto recorder = std::make_shared<Recorder>();
        std::shared_ptr<AssetDownload> asset;
        if (path == "closed") {
            auto issue = NewsstandLibrary::sharedLibrary()->addIssueWithName("closed", core::Clock::now());
            asset = issue->addAssetWithRequest(
                net::URLRequest(*core::URL::parse("http://127.0.0.1:" + std::to_string(closedPort) + "/x.jpg")));
            asset->downloadWithDelegate(recorder);
        } else {
            asset = start(path, recorder);
        }
        auto issue = asset->issue();
        // Downloading from the moment the start returns, before the loop has delivered anything.
        EXPECT_EQ(issue->status(), NewsstandIssueContentStatus::Downloading);
        EXPECT_EQ(NewsstandLibrary::sharedLibrary()->downloadingAssets().size(), 1u);
        ASSERT_TRUE(waitFor([&] { return recorder->ended(); }));
        EXPECT_EQ(recorder->milestones(), milestones);
        EXPECT_TRUE(recorder->onMainThread);
        // A status of 0 marks the case without an HTTP answer, where an error is expected instead
        // of a file.
        if (status) {
            EXPECT_EQ(recorder->status, status);
            // The 404 case leaves its body empty to say that the server's error text is not
            // compared.
            if (!body.empty()) {
                EXPECT_EQ(recorder->body, body);
            }
            EXPECT_FALSE(recorder->stillDownloading);
            EXPECT_FALSE(core::FileManager::defaultManager().fileExists(recorder->location));
        } else {
            ASSERT_TRUE(recorder->failure);
        }
        EXPECT_TRUE(issue->downloadingAssets().empty());
        // Back to None even after success: the delegate moved nothing into the issue's folder, and
        // a finished download does not count as content by itself.
        EXPECT_EQ(issue->status(), NewsstandIssueContentStatus::None);
    }
    EXPECT_TRUE(NewsstandLibrary::sharedLibrary()->launchOptions().asDictionary()->empty());
}

TEST_F(NewsstandLibraryTest, PendingDownloadsAreDeliveredToTheLibraryOfTheNextLaunch)
{
    struct Case {
        bool processDied; // else the system finished the download while the app was gone
        std::string body;
        std::vector<std::string> milestones;
    };
    // When the process died, request 1 is lost and the new launch asks again, hence "held body 2"
    // and a resume. When the app was merely gone, request 1 runs to its end and the next delegate
    // hears just the finish.
    for (auto const& [processDied, body, milestones] : {
             Case { true, "held body 2", { "resume", "finished" } },
             Case { false, "held body 1", { "finished" } },
         }) {
        SCOPED_TRACE(processDied ? "process died" : "app gone");
        heldRequests = 0;
        auto first = std::make_shared<Recorder>();
        auto asset = start("/held.jpg", first);
        std::string identifier = asset->identifier();
        // The relaunch must come after request 1 has reached the server. Otherwise the request
        // answered later could be the first one, and the numbers in the bodies would not fit.
        gate.waitForWaiters(1);
        auto library = relaunch(processDied);
        if (!processDied) {
            gate.open();
            // Waits until the session's journal holds no state, so the transfer is over before a
            // delegate is attached and its result has to have been kept for it.
            ASSERT_TRUE(waitFor([&] { return sessionJournalState().empty(); }));
        }
        auto options = library->launchOptions();
        ASSERT_EQ(options[sys::ApplicationLaunchOptionsNewsstandDownloadsKey].size(), 1u);
        EXPECT_EQ(
            std::string_view(*options[sys::ApplicationLaunchOptionsNewsstandDownloadsKey][0].asString()), identifier);

        auto issue = library->issueWithName("today");
        ASSERT_TRUE(issue);
        auto pending = issue->downloadingAssets();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0]->identifier(), identifier);
        EXPECT_EQ(pending[0]->URLRequest().URL(), server.makeURL("/held.jpg"));
        EXPECT_EQ(pending[0]->userInfo()["kind"].integerValue(), 2);
        auto second = std::make_shared<Recorder>();
        // Attaching a delegate to the pending asset is what claims the download; the delegate of
        // the earlier launch is not carried over.
        pending[0]->downloadWithDelegate(second);
        gate.open();
        ASSERT_TRUE(waitFor([&] { return second->ended(); }));
        EXPECT_EQ(second->milestones(), milestones);
        EXPECT_EQ(second->body, body);
        EXPECT_TRUE(first->events.empty()) << "the earlier launch's delegate hears nothing";
        EXPECT_TRUE(issue->downloadingAssets().empty());
        EXPECT_TRUE(relaunch(true)->downloadingAssets().empty()) << "an end is delivered once";
        // Clears the way for the next case, which starts with a fresh issue. The shared library is
        // asked for again because the relaunch above replaced the one in the local variable.
        NewsstandLibrary::sharedLibrary()->removeIssue(NewsstandLibrary::sharedLibrary()->issueWithName("today"));
    }
}

TEST_F(NewsstandLibraryTest, ADamagedLibraryIsSetAsideAndStartsEmpty)
{
    std::string path = core::Container::applicationSupportPath() + "/Newsstand/library.plist";
    ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(path.substr(0, path.rfind('/')), true).ok());
    // Begins with the signature of a binary property list but holds nothing that can be read after
    // it, like a file cut off while being written.
    ASSERT_TRUE(core::writeFileAtomically(path, "bplist00 truncated").ok());
    auto library = NewsstandLibrary::sharedLibrary();
    EXPECT_TRUE(library->issues().empty());
    // The unreadable file is kept under another name, so saving the new library does not overwrite
    // it.
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(path + ".damaged"));
    library->addIssueWithName("fresh", core::Clock::now());
    // The fresh library must be saved at the usual path and read back, so the damage does not come
    // up again at the next launch.
    EXPECT_EQ(relaunch(true)->issues().size(), 1u);
}

}
