/*
 * Runs the section provider against a local demo backend and checks which sections and which error
 * reach the completion. startBackend() must come before any fetch, since it points the endpoints
 * at the local server and creates the provider. The fixture's fetch() then turns the asynchronous
 * call into a blocking one and returns what the completion received, with names sorted for
 * comparison. Most cases are table rows that share one backend, so faults and logged requests have
 * to be cleared where a row depends on them. The fixture's destructor undoes the process-wide
 * state that the setup changed.
 */
#include "data/HVQSectionProvider.h"

#include "config/HVQRouter.h"
#include "demo/Backend.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "model/HVQSectionMetadata.h"
#include "network/HVQDownloader.h"
#include "network/HVQHTTPResponseDeserializer.h"
#include "network/NetworkTestSupport.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"
#include "parsing/HVQSectionRequestItemSerializer.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

// What one fetch handed its completion, and how often it was called.
struct Outcome {
    std::vector<std::string> feedNames;
    // Stays empty when the completion was given a null error, which is how a fetch that delivered
    // sections is told from one that failed.
    std::optional<core::Error> error;
    int calls = 0;
};

class HVQSectionProviderTest : public networktest::NetworkTest {
protected:
    ~HVQSectionProviderTest() override
    {
        // The sessions go first, so no kept-alive connection holds the
        // server's stop.
        provider.reset();
        net::URLSession::resetForTesting();
        // Null in a test that never called startBackend(), such as the one that only builds
        // errors.
        if (backend)
            backend->stop();
        // These are shared by the whole process, and the bundle path set by startBackend() points
        // into this test's container, so none of it may carry over to the next test.
        HVQModelHooks::resetForTesting();
        HVQRouter::resetForTesting();
        core::Bundle::resetForTesting();
    }

    // Serves the generated newspaper, or the test's own folder, as the
    // production content host the section requests are made for.
    void startBackend(std::optional<std::string> contentFolder = std::nullopt)
    {
        demo::Backend::Options options;
        options.contentFolder = std::move(contentFolder);
        // Requests are not printed; the tests read them from backend->requests() instead.
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(std::move(options));
        auto port = backend->start(0);
        ASSERT_TRUE(port.ok()) << port.error().localizedDescription();
        std::string plist = *core::readFile(std::string(HVQ_RESOURCES_DIR) + "/HVQEndpoints.plist");
        // The closing tag is part of the search text, so only a value that ends with the host
        // matches, not one that continues with a path. The tag is put back in the replacement
        // below.
        std::string const production = "https://content.hovaquin.example</string>";
        auto at = plist.find(production);
        ASSERT_NE(at, std::string::npos);
        plist.replace(at, production.size(), backend->baseURL() + "</string>");
        ASSERT_TRUE(core::writeFileAtomically(container.root() + "/HVQEndpoints.plist", plist));
        // The order matters: the edited endpoints are on disk before the bundle points at them,
        // and the router is reset and the provider made only after that, so they start from the
        // local server's address.
        core::Bundle::setResourcePathForTesting(container.root());
        HVQRouter::resetForTesting();
        provider = std::make_shared<HVQSectionProvider>();
    }

    // Returns the folder to pass to startBackend(). The checks are EXPECT_ because ASSERT_ can
    // only be used in a function that returns void.
    std::string writeContentFolder(std::vector<std::pair<std::string, std::string>> const& files)
    {
        std::string const folder = container.root() + "/content";
        EXPECT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true).ok());
        EXPECT_TRUE(core::writeFileAtomically(folder + "/latestfeed.json", "{}"));
        for (auto const& [name, text] : files)
            EXPECT_TRUE(core::writeFileAtomically(folder + "/" + name, text));
        return folder;
    }

    static std::shared_ptr<HVQSectionMetadata> record(std::string name, bool blog = false)
    {
        auto made = std::make_shared<HVQSectionMetadata>();
        made->setUniqueFeedName(std::move(name));
        made->setBlogSection(blog);
        return made;
    }

    // Two sections of the generated newspaper other than the top news, then its first blog.
    static std::vector<std::shared_ptr<HVQSectionMetadata>> generatedRecords()
    {
        std::vector<std::shared_ptr<HVQSectionMetadata>> records;
        // Kept aside until the loop ends, so the blog comes last wherever it stands in the
        // generated list. Tests rely on that order: they make records[0] fail and look for
        // records[2] under the blogs path.
        std::shared_ptr<HVQSectionMetadata> blog;
        for (auto const& info : demo::ContentGenerator::sections()) {
            if (info.blog && !blog)
                blog = record(info.name, true);
            else if (!info.blog && info.name != "homepage" && records.size() < 2)
                records.push_back(record(info.name));
        }
        if (blog)
            records.push_back(blog);
        return records;
    }

    // Blocks until the completion has fired and the downloader's queue is idle. A null
    // configuration is passed on as it is, which one test uses on purpose.
    Outcome fetch(std::vector<std::shared_ptr<HVQSectionMetadata>> const& records,
        std::shared_ptr<HVQParserConfiguration const> configuration = padConfiguration())
    {
        // The completion shares ownership of its state, so it still has valid objects to write to
        // if it runs after the wait below has given up and this function has returned.
        auto outcome = std::make_shared<Outcome>();
        auto mutex = std::make_shared<std::mutex>();
        auto done = std::make_shared<networktest::Signal>();
        provider->fetchSectionsWithMetadataArray(records, std::move(configuration),
            [outcome, mutex, done](HVQSectionProvider::Sections const& sections, core::Error const* error) {
                {
                    std::lock_guard lock(*mutex);
                    // A null section is recorded as the text "null", so it shows up as a wrong
                    // name in the comparison instead of being dereferenced.
                    for (auto const& section : sections)
                        outcome->feedNames.push_back(section ? section->uniqueFeedName() : "null");
                    if (error)
                        outcome->error = *error;
                    ++outcome->calls;
                }
                // Fired after the lock's scope has closed, so the woken thread does not run into a
                // mutex that is still held.
                done->fire();
            });
        EXPECT_TRUE(done->waitFor(1, 60));
        // The downloader's last step has run; a second call would come from it.
        provider->downloader()->operationQueue()->waitUntilAllOperationsAreFinished();
        std::lock_guard lock(*mutex);
        // Feeds may finish downloading in any order, so the names are sorted here and the expected
        // lists are kept sorted too.
        std::sort(outcome->feedNames.begin(), outcome->feedNames.end());
        return *outcome;
    }

    static std::shared_ptr<HVQParserConfiguration const> padConfiguration()
    {
        return std::make_shared<HVQParserConfiguration>(HVQParserConfiguration::IdiomPad, false);
    }

    // Gives the names in the same order that fetch() returns them, so the two lists can be
    // compared directly.
    static std::vector<std::string> sortedNames(std::vector<std::shared_ptr<HVQSectionMetadata>> const& records)
    {
        std::vector<std::string> names;
        for (auto const& each : records)
            names.push_back(each->uniqueFeedName());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Both members are null until startBackend() has run.
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<HVQSectionProvider> provider;
};

// A failed download alone does not fail the fetch: with three records and a 500 on the first, the
// other two sections arrive without an error. An error is reported when every download fails, or
// when a downloaded feed is not JSON, and in that second case the good feeds are dropped as well.
TEST_F(HVQSectionProviderTest, ReadsEveryFeedThatDownloadsAndReportsTheFailuresOfTheRest)
{
    auto const records = generatedRecords();
    ASSERT_EQ(records.size(), 3u);
    std::string const failing = records[0]->uniqueFeedName();
    struct Case {
        std::string name;
        std::optional<demo::Fault> fault; // on the first feed; none: every feed fine
        bool everyFeed = false;
        std::vector<std::string> expectedSections;
        // Empty means the completion must get no error; the underlying domain is then not looked
        // at.
        std::optional<std::int64_t> expectedError;
        std::string underlyingDomain;
    };
    std::vector<std::string> const others = sortedNames({ records[1], records[2] });
    Case const cases[] = {
        { "every feed fine", std::nullopt, false, sortedNames(records), std::nullopt, "" },
        { "a feed answered 500", demo::Fault::ServerError, false, others, std::nullopt, "" },
        { "a feed not found", demo::Fault::NotFound, false, others, std::nullopt, "" },
        { "a dropped connection", demo::Fault::DropConnection, false, others, std::nullopt, "" },
        { "a feed that is no JSON stops the fetch", demo::Fault::InvalidJSON, false, {},
            HVQSectionProviderErrorJSONParsing, std::string(core::Json::errorDomain) },
        { "every feed answered 500", demo::Fault::ServerError, true, {}, HVQSectionProviderErrorFetchingFailed,
            std::string(HVQHTTPResponseDeserializerErrorDomain) },
    };
    startBackend();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // One backend serves all rows, so the previous row's fault and logged requests must go
        // first.
        backend->clearFaults();
        backend->clearRequests();
        // An empty path puts the fault on every feed, while the other form names only the first
        // record's file.
        if (c.fault)
            backend->setFault(*c.fault, c.everyFeed ? std::string() : "/" + failing + ".json");
        auto const outcome = fetch(records);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.feedNames, c.expectedSections);
        if (!c.expectedError) {
            // The streamed text is evaluated only when the expectation fails, which is when an
            // error exists, so the dereference never meets an empty optional.
            EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
            continue;
        }
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain(), HVQSectionProviderErrorDomain);
        EXPECT_EQ(outcome.error->code(), *c.expectedError);
        // Has to be an ASSERT_, because the next line dereferences the pointer.
        ASSERT_TRUE(outcome.error->underlyingError());
        EXPECT_EQ(outcome.error->underlyingError()->domain(), c.underlyingDomain);
    }
    // Each record's feed was asked for at its own path.
    std::vector<std::string> paths;
    // The log was cleared at the start of each row, so it holds only the last row's requests.
    // Those were all answered 500, yet they are logged with their paths.
    for (auto const& request : backend->requests())
        paths.push_back(request.path);
    // records[2] is the blog, and its feed lies in a blogs folder below the one for the pad.
    EXPECT_NE(std::find(paths.begin(), paths.end(),
                  std::string(demo::dataFeedPath) + "/ipad/blogs/" + records[2]->uniqueFeedName() + ".json"),
        paths.end());
}

TEST_F(HVQSectionProviderTest, FeedsThatReadAsNoSectionAreLeftOut)
{
    // All four files are valid JSON, so none of them stops the fetch the way a malformed feed
    // does. The two objects read as sections, even the empty one; the array and the string do not.
    startBackend(writeContentFolder({
        { "alpha.json", R"({"assets": []})" },
        { "beta.json", "{}" },
        { "gamma.json", "[1, 2]" },
        { "delta.json", "\"a string\"" },
    }));
    struct Case {
        std::string name;
        std::vector<std::string> feeds;
        bool withConfiguration;
        std::vector<std::string> expectedSections;
        std::optional<std::int64_t> expectedError;
    };
    // Feeds that give no section are dropped quietly as long as one is left: alpha, gamma and beta
    // yield alpha and beta with no error. With gamma and delta nothing is left, and the error says
    // so. Without a configuration even alpha, which reads well in the first row, gives nothing.
    Case const cases[] = {
        { "one of three reads as none", { "alpha", "gamma", "beta" }, true, { "alpha", "beta" }, std::nullopt },
        { "none reads", { "gamma", "delta" }, true, {}, HVQSectionProviderErrorParserReturnedNilSection },
        { "no configuration", { "alpha" }, false, {}, HVQSectionProviderErrorParserReturnedNilSection },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<HVQSectionMetadata>> records;
        for (auto const& feed : c.feeds)
            records.push_back(record(feed));
        auto const outcome = fetch(records, c.withConfiguration ? padConfiguration() : nullptr);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.feedNames, c.expectedSections);
        // Comparing optionals covers both outcomes in one line: a row without an expected code
        // passes only if there was no error at all.
        EXPECT_EQ(outcome.error ? std::optional(outcome.error->code()) : std::nullopt, c.expectedError);
    }
}

// Both failures come before anything is sent: an empty record list is reported as missing
// metadata, and a record whose name cannot form a URL as a missing request item.
TEST_F(HVQSectionProviderTest, RecordsWithoutADownloadFailAtOnce)
{
    startBackend();
    auto const none = fetch({});
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->code(), HVQSectionProviderErrorInvalidSectionMetadata);
    EXPECT_EQ(none.error->localizedDescription(),
        "The section metadata is missing the uniqueFeedName which is required to download");
    // A name that makes no URL gets no request item.
    auto const unusable = fetch({ record("not a name\n") });
    ASSERT_TRUE(unusable.error);
    EXPECT_EQ(unusable.error->code(), HVQSectionProviderErrorRequestItemNil);
    EXPECT_EQ(unusable.calls, 1);
    // Nothing clears the log in this test, so this covers both fetches.
    EXPECT_TRUE(backend->requests().empty());
}

// Request items and records are passed separately here, so there can be more items than records.
// Two items go out for one record: both are downloaded, but only the section of records[0] is
// delivered.
TEST_F(HVQSectionProviderTest, AnswersAreMatchedToTheirRecordsByURL)
{
    startBackend();
    auto const records = generatedRecords();
    HVQSectionRequestItemSerializer serializer;
    // An item no record asked for is downloaded and left unread.
    auto items = serializer.requestItemsForMetadataArray({ records[0] });
    // generatedRecords() skips the homepage, so this item cannot belong to records[0].
    items.push_back(serializer.requestItemForSectionMetadata(*record("homepage")));
    auto done = std::make_shared<networktest::Signal>();
    auto names = std::make_shared<std::vector<std::string>>();
    provider->fetchSectionsWithRequestItems(items, { records[0] }, padConfiguration(),
        [done, names](HVQSectionProvider::Sections const& sections, core::Error const* error) {
            EXPECT_FALSE(error);
            for (auto const& section : sections)
                names->push_back(section->uniqueFeedName());
            done->fire();
        });
    // The provider's owner lets go; the fetch still ends.
    auto downloader = provider->downloader();
    provider.reset();
    ASSERT_TRUE(done->waitFor(1, 60));
    downloader->operationQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(*names, std::vector<std::string> { records[0]->uniqueFeedName() });
    // The extra item did reach the server, so its section is absent because it was not matched,
    // not because it was never requested.
    EXPECT_EQ(backend->requests().size(), 2u);
}

TEST_F(HVQSectionProviderTest, ErrorsCarryTheirDescriptionAndCause)
{
    core::Error const cause("NSURLErrorDomain", -1009, "The Internet connection appears to be offline.");
    struct Case {
        core::Error error;
        std::int64_t code;
        std::string description;
        bool withCause;
    };
    // Codes are written as numbers, so renumbering a constant fails here. The second row passes a
    // null cause, which must give an error without an underlying one instead of crashing.
    Case const cases[] = {
        { HVQSectionProvider::fetchingFailedErrorWithUnderlyingError(&cause), 0, "Failed to fetch HVQSection.", true },
        { HVQSectionProvider::fetchingFailedErrorWithUnderlyingError(nullptr), 0, "Failed to fetch HVQSection.",
            false },
        { HVQSectionProvider::JSONParsingErrorWithUnderlyingError(&cause), 1, "Error parsing section metadata JSON",
            true },
        { HVQSectionProvider::requestItemNilError(), 3, "Request Item Nil", false },
        { HVQSectionProvider::parserReturnedNilSectionError(), 4, "The parser returned a nil section.", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.error.domain(), "HVQSectionProvider");
        EXPECT_EQ(c.error.code(), c.code);
        EXPECT_EQ(c.error.localizedDescription(), c.description);
        // The description must also be in the user info dictionary under the standard key, not
        // just come back from the accessor.
        EXPECT_EQ(
            std::string_view(*c.error.userInfo()[core::Error::localizedDescriptionKey].asString()), c.description);
        // Compares presence only, and stops the test on a mismatch so that the check below never
        // dereferences a null cause.
        ASSERT_EQ(c.error.underlyingError() != nullptr, c.withCause);
        if (c.withCause) {
            EXPECT_TRUE(c.error.underlyingError()->is("NSURLErrorDomain", -1009));
        }
    }
}

}
