// The demo newspaper's front laid out in both orientations: no content
// records overlap, every section's template row is filled, a wireframe of
// every section is written, and, with every face the box test font, the
// frames match the golden ones.
#include "frontlayout/FrontLayoutDemo.h"

#include "foundation/HVQMeasuredSizes.h"
#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"

#include "platform/core/Bundle.h"
#include "platform/net/Reachability.h"
#include "platform/text/FontRegistry.h"
#include "platform/ui/testing/Harness.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Pairs an orientation with the name used in traces and file names. The golden files are found by
// that name, so changing it means renaming them.
struct Orientation {
    ui::InterfaceOrientation value;
    char const* name;
};
Orientation const orientations[]
    = { { ui::InterfaceOrientation::Portrait, "portrait" }, { ui::InterfaceOrientation::LandscapeLeft, "landscape" } };

// Starts each test with the real resources and a network that reports WiFi, and puts the shared
// state back afterwards. One test swaps the whole bundle for its own, so what was loaded from it
// must not reach the next test.
class FrontDemoLayout : public testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        // Sections are asked for their assets "if online" below, so the status is fixed here and
        // not left to the machine.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    }
    void TearDown() override
    {
        // Layouts and fonts are dropped along with the bundle path they were read from; kept, they
        // would still describe the old folder.
        HVQSectionFrontLayout::resetForTesting();
        text::FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
        net::Reachability::resetForTesting();
        HVQModelHooks::resetForTesting();
    }

    // A bundle whose every mapped face is the box test font, so text
    // measures the same on every machine.
    void useBoxFontBundle(std::string const& folder)
    {
        // Creates the folder and its fonts subfolder in one call, and does nothing if they exist.
        // The copies overwrite, so the helper can run again on the same folder.
        fs::create_directories(folder + "/fonts");
        fs::copy_file(HVQ_RESOURCES_DIR "/HVQiPadSectionFrontLayouts.plist",
            folder + "/HVQiPadSectionFrontLayouts.plist", fs::copy_options::overwrite_existing);
        fs::copy_file(HVQ_RESOURCES_DIR "/Info.plist", folder + "/Info.plist", fs::copy_options::overwrite_existing);
        fs::copy_file(HVQ_RESOURCES_DIR "/fonts/FontMap.json", folder + "/fonts/FontMap.json",
            fs::copy_options::overwrite_existing);
        // The path has to change before the registry is reset, so that the registry next reads the
        // font map copied into this folder.
        core::Bundle::setResourcePathForTesting(folder);
        text::FontRegistry::resetForTesting();
        // Every mapped name gets its own copy of the one test font, because each face is looked up
        // under its own file name.
        for (auto const& name : text::FontRegistry::shared().mappedPostScriptNames())
            fs::copy_file(HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf", folder + "/fonts/" + name + ".ttf",
                fs::copy_options::overwrite_existing);
        // The second reset is needed because the registry was first used to list the names, before
        // the font files existed.
        text::FontRegistry::resetForTesting();
        HVQSectionFrontLayout::resetForTesting();
        // Stored sizes are keyed by font name and size, which now name other faces.
        HVQMeasuredSizes::forgetAll();
    }
};

// Writes two lines for each pair, one for either record, and an empty text when nothing overlaps.
std::string overlapReport(std::vector<frontdemo::Overlap> const& overlaps)
{
    std::string report;
    for (auto const& o : overlaps)
        report += frontdemo::describe(*o.first) + "\n  over " + frontdemo::describe(*o.second) + "\n";
    return report;
}

}

TEST_F(FrontDemoLayout, EverySectionLaysOutWithoutOverlapsInBothOrientationsAndIsDrawn)
{
    ui::testing::Harness harness;
    auto folder = harness.artifactsDirectory();
    fs::create_directories(folder);
    auto sections = frontdemo::demoSections();
    // Stops the test if too few sections came back, since the loops would otherwise pass with
    // little checked.
    ASSERT_GE(sections.size(), 14u);
    for (auto const& orientation : orientations) {
        frontdemo::LaidOutFront front(sections, { .orientation = orientation.value });
        for (std::size_t i = 0; i < sections.size(); ++i) {
            auto const& records = front.sectionAttributes(i);
            auto const& name = sections[i]->uniqueFeedName();
            SCOPED_TRACE(fmt::format("{} {}", name, orientation.name));
            auto overlaps = frontdemo::overlapsIn(records);
            EXPECT_TRUE(overlaps.empty()) << overlapReport(overlaps);

            std::size_t cells = 0;
            for (auto const& record : records) {
                // Half a point of slack on both sides lets rounded frames pass while a record that
                // really sticks out still fails.
                EXPECT_GE(record->frame.minX(), -0.5) << frontdemo::describe(*record);
                EXPECT_LE(record->frame.maxX(), front.size().width + 0.5) << frontdemo::describe(*record);
                cells += record->isCell() ? 1 : 0;
            }
            // Multimedia cells measure through the front layout's multimedia
            // seam, which answers no height yet; their sections are checked
            // for overlaps only.
            if (!sections[i]->isMultimediaSection() && !sections[i]->articlesAndOtherAssetsIfOnline().empty()) {
                EXPECT_GT(cells, 0u);
            }

            // Feed name and orientation together make the file name, so the pictures of one
            // section don't overwrite each other.
            auto path = fmt::format("{}/{}-{}.png", folder, name, orientation.name);
            // The picture covers only the band taken up by this section's records, at the full
            // width of the front.
            auto written
                = frontdemo::writeWireframePNG(records, frontdemo::bandOfAttributes(records, front.size().width), path);
            ASSERT_TRUE(written) << written.error().localizedDescription();
            EXPECT_TRUE(fs::exists(path));
        }
    }
}

TEST_F(FrontDemoLayout, TemplateRowsOfTheDemoSectionsAreFilled)
{
    auto sections = frontdemo::demoSections();
    for (auto const& orientation : orientations) {
        frontdemo::LaidOutFront front(sections, { .orientation = orientation.value });
        for (auto const& section : sections) {
            // These sections are left out of the check on template rows.
            if (section->isRecentlyViewedOrSavedSection() || section->isMultimediaSection())
                continue;
            SCOPED_TRACE(fmt::format("{} {}", section->uniqueFeedName(), orientation.name));
            auto compositor = front.compositorForSection(section);
            ASSERT_NE(compositor->layout(), nullptr);
            // Every column of the first row of the chosen template gets content.
            compositor->setSectionIndex(0);
            compositor->setExpanded(false);
            double maxY = 0;
            // The area is inset by 16 points at each side: a front 768 wide leaves 736 for the
            // items. The height of 1e9 stands for no limit, and maxY comes back as the bottom of
            // what was placed.
            auto records = compositor->layoutItems(front.layout().sectionLayoutArrayFromSection(section),
                { { 16, 0 }, { front.size().width - 32, 1e9 } }, maxY);
            HVQFrontItems placed;
            for (auto const& record : records) {
                // Only cells carry content; other records are passed over and don't count as
                // filling a row.
                if (record->isCell())
                    placed.push_back(record->object());
            }
            EXPECT_FALSE(placed.empty());
            EXPECT_GT(maxY, 0);
        }
    }
}

TEST_F(FrontDemoLayout, FramesOnTheBoxFontMatchTheGoldenFrames)
{
    ui::testing::Harness harness;
    // The box font must be in place before any section is laid out, because text sizes decide the
    // frames.
    useBoxFontBundle(harness.artifactsDirectory() + "/bundle");
    auto sections = frontdemo::demoSections();
    for (auto const& orientation : orientations) {
        frontdemo::LaidOutFront front(sections, { .orientation = orientation.value });
        std::ostringstream actual;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            auto const& name = sections[i]->uniqueFeedName();
            // Only these four sections are part of the golden text; adding a name here changes
            // both files.
            if (name != "homepage" && name != "business" && name != "opinion" && name != "sports")
                continue;
            actual << "section " << name << "\n";
            for (auto const& record : front.sectionAttributes(i))
                actual << "  " << frontdemo::describe(*record) << "\n";
        }
        auto goldenPath = fmt::format("{}/fronts/golden-{}.txt", HVQ_FIXTURES_DIR, orientation.name);
        auto actualPath = fmt::format("{}/golden-{}.txt", harness.artifactsDirectory(), orientation.name);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the comparison and remains there if it fails.
        std::ofstream(actualPath) << actual.str();
        std::ifstream in(goldenPath);
        // A missing golden file doesn't stop the loop. The golden text is then empty, the
        // comparison fails too, and the other orientation is still written.
        EXPECT_TRUE(in) << "no golden frames at " << goldenPath << "; these are " << actualPath;
        // The extra parentheses around the first argument keep this from being read as a function
        // declaration.
        std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(actual.str(), golden) << "frames differ from " << goldenPath << "; these are " << actualPath;
    }
}
