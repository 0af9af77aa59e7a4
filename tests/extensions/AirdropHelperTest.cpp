#include "extensions/HVQAirdropHelper.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/PropertyList.h"
#include "platform/core/URL.h"
#include "platform/ui/AlertPanelView.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<HVQArticle> sharedArticle()
{
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("https://www.hovaquin.example/2026/12/29/business/merger.html");
    article->setHeadline("The Retailer Weighs the Merger");
    article->setSummary("Shares rose in early trading.");
    return article;
}

std::string fileURL(std::string const& name, std::string const& bytes)
{
    std::string path = core::Container::temporaryPath() + "/" + name;
    EXPECT_TRUE(core::writeFileAtomically(path, bytes));
    return core::URL::fileURL(path).absoluteString();
}

std::vector<std::string> alertMessages()
{
    std::vector<std::string> messages;
    for (auto const& alert : ui::AlertPresentable::visibleAlerts())
        messages.push_back(alert->alertTitle() + " / " + alert->alertMessage());
    return messages;
}

}

TEST(AirdropHelper, AReceivedArticleOpensInASectionOfItsOwn)
{
    ui::testing::Harness harness;
    registerModelArchiveClasses();
    auto bytes = core::KeyedArchiver::archivedData(sharedArticle());
    ASSERT_TRUE(bytes);
    std::shared_ptr<HVQArticle> received;
    std::shared_ptr<HVQSection> section;
    int calls = 0;
    EXPECT_TRUE(HVQAirdropHelper::handleSharedArticleViaAirdrop(
        fileURL("merger.hvqarticle", *bytes), [&](auto const& article, auto const& in) {
            ++calls;
            received = article;
            section = in;
        }));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->headline(), "The Retailer Weighs the Merger");
    EXPECT_EQ(received->url(), sharedArticle()->url());
    ASSERT_TRUE(section);
    EXPECT_EQ(section->title(), "Airdrop");
    EXPECT_EQ(section->uniqueFeedName(), "Airdrop");
    harness.runUntilIdle();
    EXPECT_TRUE(alertMessages().empty());
}

TEST(AirdropHelper, AnythingButAnArticleIsRefusedWithTheReadFailureAlert)
{
    registerModelArchiveClasses();
    auto section = std::make_shared<HVQSection>();
    section->setTitle("Business");
    section->setUniqueFeedName("business");
    section->setArticleSet({ sharedArticle() });
    auto sectionArchive = core::KeyedArchiver::archivedData(section);
    ASSERT_TRUE(sectionArchive);
    auto image = std::make_shared<HVQImage>();
    image->setUrl("https://www.hovaquin.example/i.jpg");
    auto imageArchive = core::KeyedArchiver::archivedData(image);
    ASSERT_TRUE(imageArchive);
    auto article = core::KeyedArchiver::archivedData(sharedArticle());
    ASSERT_TRUE(article);
    // An article whose author picture is, in the file, of another class: the
    // class list refuses it even though decoding would only drop the picture.
    auto withPicture = sharedArticle();
    auto picture = std::make_shared<HVQImage>();
    picture->setUrl("https://www.hovaquin.example/author.jpg");
    withPicture->setAuthorImage(picture);
    auto pictured = core::KeyedArchiver::archivedData(withPicture);
    ASSERT_TRUE(pictured);
    auto plist = core::PropertyList::read(*pictured);
    ASSERT_TRUE(plist);
    bool renamed = false;
    for (auto& object : plist->mutableDictionary().find("$objects")->mutableArray()) {
        if (object.isDictionary() && object["$classname"].stringView() == "HVQImage") {
            object.mutableDictionary().set("$classname", core::Value("HVQPackage"));
            object.mutableDictionary().set(
                "$classes", core::Value(core::Array { core::Value("HVQPackage"), core::Value("NSObject") }));
            renamed = true;
        }
    }
    ASSERT_TRUE(renamed);
    auto smuggled = core::PropertyList::write(*plist, core::PropertyListFormat::Binary);
    ASSERT_TRUE(smuggled);

    // Texts past what a feed's article holds, a local file as a live blog's
    // page, and ad keywords whose 40 levels each name the next twice (a few
    // kilobytes that a walk of them meets as 2^40 entries).
    auto archived = [](std::function<void(HVQArticle&)> const& change) {
        auto changed = sharedArticle();
        change(*changed);
        auto bytes = core::KeyedArchiver::archivedData(changed);
        EXPECT_TRUE(bytes);
        return bytes ? *bytes : std::string();
    };
    auto longHeadline = archived([](HVQArticle& a) { a.setHeadline(std::string(12 << 20, 'H')); });
    auto longBody
        = archived([](HVQArticle& a) { a.setBody(std::string(HVQAirdropHelper::maximumBodyBytes + 1, 'b')); });
    auto localBlog = archived([](HVQArticle& a) {
        a.setType(1);
        a.setUrl("file:///etc/passwd");
    });
    auto expanding = [&] {
        auto bytes = archived([](HVQArticle& a) { a.setKruxProperties(core::Value::dictionary({ { "a", "leaf" } })); });
        auto archive = core::PropertyList::read(bytes);
        EXPECT_TRUE(archive);
        auto& objects = archive->mutableDictionary().find("$objects")->mutableArray();
        // The small dictionary written for the keywords: its class and its key.
        core::Value dictionary;
        for (auto const& object : objects) {
            if (object.isDictionary() && object.asDictionary()->contains("NS.keys"))
                dictionary = object;
        }
        EXPECT_TRUE(dictionary.isDictionary());
        auto key = dictionary["NS.keys"][0];
        auto otherKey = core::Value::uid(objects.size());
        objects.push_back(core::Value("b"));
        std::uint64_t next = objects.size();
        for (int i = 0; i < 40; ++i, ++next) {
            auto level = dictionary;
            auto child = i == 0 ? dictionary["NS.objects"][0] : core::Value::uid(next - 1);
            level.mutableDictionary().set("NS.keys", core::Value::array({ key, otherKey }));
            level.mutableDictionary().set("NS.objects", core::Value::array({ child, child }));
            objects.push_back(level);
        }
        for (auto& object : objects) {
            if (object.isDictionary() && object.asDictionary()->contains("kruxProperties"))
                object.mutableDictionary().set("kruxProperties", core::Value::uid(next - 1));
        }
        return core::PropertyList::write(*archive, core::PropertyListFormat::Binary).value();
    }();
    EXPECT_LT(expanding.size(), 8000u);

    struct Case {
        char const* name;
        std::optional<std::string> bytes; // none: no file at all
    };
    Case const cases[] = {
        { "missing file", std::nullopt },
        { "empty file", std::string() },
        { "damaged archive", article->substr(0, article->size() / 2) },
        { "not an archive", std::string("{\"headline\": \"A page\"}") },
        { "a section with an article", *sectionArchive },
        { "an image", *imageArchive },
        { "an article holding a package", *smuggled },
        { "huge", std::string(HVQAirdropHelper::maximumFileSize + 1, 'x') },
        { "a 12 MB headline", longHeadline },
        { "a body past the cap", longBody },
        { "a live blog on a local file", localBlog },
        { "keywords that expand into gigabytes", expanding },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ui::testing::Harness harness;
        std::string url = c.bytes
            ? fileURL("shared.hvqarticle", *c.bytes)
            : core::URL::fileURL(core::Container::temporaryPath() + "/gone.hvqarticle").absoluteString();
        bool called = false;
        EXPECT_FALSE(
            HVQAirdropHelper::handleSharedArticleViaAirdrop(url, [&](auto const&, auto const&) { called = true; }));
        EXPECT_FALSE(called);
        harness.runUntilIdle();
        EXPECT_EQ(alertMessages(), std::vector<std::string> { "Error Encountered / Unable to read the shared file." });
    }

    // A web address is no shared file: no answer, no alert.
    ui::testing::Harness harness;
    EXPECT_FALSE(HVQAirdropHelper::handleSharedArticleViaAirdrop(sharedArticle()->url(), nullptr));
    harness.runUntilIdle();
    EXPECT_TRUE(alertMessages().empty());
}
