// Any bytes as a section list and as a feed answer: never a crash; every
// record has a safe feed name, every kept section is configured, and the
// placeholders name only listed feeds.
#include "parsing/HVQKAPISectionMetadataTranslator.h"
#include "parsing/HVQLatestFeedsParser.h"
#include "parsing/HVQNewsFeedResponse.h"
#include "parsing/HVQSectionMetadataContainerParser.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Reads the input as a raw feed answer first and then, if it is valid JSON, as a section list, and
// aborts as soon as a result breaks one of the checked rules. Records from the container parser go
// through the translator, whose latest-feed dictionary then drives the placeholder parser, so each
// stage is tested on what the one before it made. The checks call abort and not assert, so they
// also work in builds with NDEBUG.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readAsSectionList(core::Value const& document)
{
    auto records = HVQSectionMetadataContainerParser().sectionMetadataArrayWithDictionary(document);
    // Checked in both directions: an object gives a list, perhaps an empty one, and any other JSON
    // value gives none.
    check(records.has_value() == document.isDictionary());
    if (!records)
        return;
    // Null when sectionConfig is missing or is not an object; a record that is not a blog then
    // fails its check below.
    auto const* config = document["sectionConfig"].asDictionary();
    std::set<std::string> listed;
    for (auto const& record : *records) {
        check(HVQSectionMetadataParser::isSafeFeedName(record->uniqueFeedName()));
        if (record->isBlogSection())
            check(record->rank() >= HVQSectionMetadataContainerParser::blogRankBase);
        else
            check(config && config->contains(record->uniqueFeedName()) && !record->uniqueFeedName().empty());
        listed.insert(record->uniqueFeedName());
    }
    auto latest = HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray(*records);
    check(latest.has_value() == !records->empty());

    // Once against nothing stored, then against what that first pass made.
    core::Array stored;
    // The first pass sees no stored sections; its callback fills stored with metadata
    // dictionaries, which the second pass takes as the earlier state.
    for (int pass = 0; pass < 2; ++pass) {
        HVQLatestFeedsParser::placeholderSectionsToUpdateFromLatestFeedsDictionary(
            latest, stored, {}, nullptr, [&](HVQSectionArray const& toUpdate, HVQSectionArray const& withoutInfo) {
                check(withoutInfo.empty());
                stored.clear();
                for (auto const& section : toUpdate) {
                    check(listed.count(section->uniqueFeedName()) > 0);
                    stored.push_back(section->metadataDictionary());
                }
            });
    }
    // The document itself read as a latest-feed dictionary.
    if (auto const* dictionary = document.asDictionary()) {
        // These names come straight from the input and not from the records, so listed does not
        // apply and only the form of the name is checked.
        HVQLatestFeedsParser::placeholderSectionsToUpdateFromLatestFeedsDictionary(
            *dictionary, stored, {}, nullptr, [](HVQSectionArray const& toUpdate, HVQSectionArray const&) {
                for (auto const& section : toUpdate)
                    check(HVQSectionMetadataParser::isSafeFeedName(section->uniqueFeedName()));
            });
    }
}

void readAsFeedAnswer(std::string const& bytes)
{
    // The body is the same under both types, so bytes that are not gzip are also tried under the
    // gzip label.
    for (char const* type : { "application/x-gzip", "application/json" }) {
        net::HTTPHeaders headers;
        headers.set("Content-Type", type);
        auto answer = std::make_shared<net::HTTPURLResponse const>(
            *core::URL::parse("http://127.0.0.1/feed.json"), 200, "HTTP/1.1", headers);
        HVQNewsFeedResponse response(
            HVQNetworkResponse(answer, core::Value(core::Data(bytes.begin(), bytes.end())), std::nullopt));
        // Exactly one of the two must be present: the check fails when both are there and also
        // when neither is.
        check(response.responseDictionary().has_value() != (response.error() != nullptr));
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool const quiet = [] {
        core::log::setLevel(core::log::Level::Off);
        return true;
    }();
    (void)quiet;
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    // Runs before the JSON test below, so malformed JSON reaches the response class too.
    readAsFeedAnswer(bytes);
    auto parsed = core::Json::parse(bytes);
    if (parsed.ok())
        readAsSectionList(parsed.value());
    return 0;
}
