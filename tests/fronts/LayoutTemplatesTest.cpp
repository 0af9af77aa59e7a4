/*
 * Checks how section front templates turn from a dictionary into rows, columns and slots, and how
 * the quality measure ranks the results. Most cases install a small JSON dictionary, look a
 * template up by identifier and walk the graph that comes back. Others read a damaged file or the
 * shipped one through the bundle path. Besides building, which skips bad parts quietly, the tests
 * call the problem listing, which names them.
 */
#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQSectionFrontLayoutQuality.h"
#include "fronts/HVQiPadSectionFrontCellLayout.h"
#include "fronts/HVQiPadSectionFrontColumnLayout.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"

#include "support/TempContainer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <set>

namespace {

// Text that fails to parse is reported as a test failure, yet the pointer returned is never null:
// it then holds a default value, so callers can dereference it.
std::shared_ptr<core::Value const> json(std::string_view text)
{
    auto value = core::Json::parse(text);
    EXPECT_TRUE(value) << text;
    return std::make_shared<core::Value const>(value ? std::move(value).value() : core::Value());
}

// A column's row is either a slot or a nested template. A row of the other kind gives null, while
// an index past the end throws from `at`.
std::shared_ptr<HVQiPadSectionFrontCellLayout> slotAt(HVQiPadSectionFrontColumnLayout const& column, std::size_t i)
{
    auto const* slot = std::get_if<std::shared_ptr<HVQiPadSectionFrontCellLayout>>(&column.rows().at(i));
    return slot ? *slot : nullptr;
}

std::shared_ptr<HVQSectionFrontLayout> nestedAt(HVQiPadSectionFrontColumnLayout const& column, std::size_t i)
{
    auto const* nested = std::get_if<std::shared_ptr<HVQSectionFrontLayout>>(&column.rows().at(i));
    return nested ? *nested : nullptr;
}

class LayoutTemplates : public testing::Test {
protected:
    // The templates dictionary and the resource path are static, so what one test installs would
    // otherwise still be there for the next.
    void TearDown() override
    {
        HVQSectionFrontLayout::resetForTesting();
        core::Bundle::resetForTesting();
    }
};

}

TEST_F(LayoutTemplates, ColumnsAreKeptOnlyWithPositiveWidthAndRowsAndEmptyRowsStay)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "t": {"rows": [
            {"columns": [
                {"width": 0, "rows": [{"type": "cell"}]},
                {"width": -0.5, "rows": [{"type": "cell"}]},
                {"width": 0.5},
                {"offset": 0.5, "width": 0.5, "rows": [{"type": "cell"}, {"type": "thumbCell"}]}
            ]},
            {},
            {"columns": []}
        ], "alternates": ["u", "missing"]},
        "u": {}
    })"));
    auto t = HVQSectionFrontLayout::layoutCollectionWithIdentifier("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->identifier(), "t");
    // All three rows survive, including the one with no columns key and the one with an empty
    // list, so a row keeps the index it has in the template.
    ASSERT_EQ(t->rows().size(), 3u);
    // Of the four columns in the first row, width 0, width -0.5 and the one without rows are
    // dropped. The last one, 0.5 wide at offset 0.5, becomes index 0.
    ASSERT_EQ(t->rows()[0].size(), 1u);
    EXPECT_DOUBLE_EQ(t->rows()[0][0]->relativeOffset(), 0.5);
    EXPECT_DOUBLE_EQ(t->rows()[0][0]->relativeWidth(), 0.5);
    EXPECT_EQ(t->rows()[0][0]->rows().size(), 2u);
    EXPECT_TRUE(t->rows()[1].empty());
    EXPECT_TRUE(t->rows()[2].empty());
    // A template looked up directly spans the full width: offset 0 and width 1. Nesting it in a
    // column replaces both values.
    EXPECT_DOUBLE_EQ(t->relativeOffset(), 0);
    EXPECT_DOUBLE_EQ(t->relativeWidth(), 1);

    EXPECT_TRUE(t->hasAlternateLayouts());
    auto alternates = HVQSectionFrontLayout::layoutCollectionsWithIdentifiers(t->alternateLayoutIdentifiers());
    // Two alternates are named but "missing" has no entry, so the list comes back shorter than the
    // identifiers and its indexes need not match theirs.
    ASSERT_EQ(alternates.size(), 1u);
    EXPECT_EQ(alternates[0]->identifier(), "u");
    EXPECT_FALSE(alternates[0]->hasAlternateLayouts());
    EXPECT_EQ(HVQSectionFrontLayout::layoutCollectionWithIdentifier("missing"), nullptr);
    EXPECT_EQ(HVQSectionFrontLayout::layoutCollectionWithIdentifier(""), nullptr);
}

TEST_F(LayoutTemplates, SlotsReadInsetsFieldsTypeAndTreatmentLeniently)
{
    // Each side is read on its own and falls back to 16 when it is absent or not a number. In the
    // third case the top is the string "4" and becomes 16, while 2, 0 and 30 are taken as they
    // stand, zero included. A negative side becomes 0, not 16.
    struct Case {
        char const* slot;
        gfx::EdgeInsets insets;
        bool hasFields;
    } const cases[] = {
        { R"({"type": "cell", "insets": {"top": 8}})", { 8, 16, 16, 16 }, false },
        { R"({"type": "cell", "insets": "8"})", { 16, 16, 16, 16 }, false },
        { R"({"type": "cell", "insets": {"top": "4", "left": 2, "bottom": 0, "right": 30}})", { 16, 2, 0, 30 }, false },
        // Negative sides would measure cells to negative sizes.
        { R"({"type": "cell", "insets": {"top": -20, "left": -1}})", { 0, 0, 16, 16 }, false },
        { R"({"type": "cell", "fields": "headline"})", { 16, 16, 16, 16 }, false },
        { R"({"type": "cell", "fields": ["kicker", "headline", 3]})", { 16, 16, 16, 16 }, true },
    };
    for (auto const& c : cases) {
        auto value = json(c.slot);
        HVQiPadSectionFrontCellLayout slot(value.get());
        EXPECT_EQ(slot.insets(), c.insets) << c.slot;
        // A lone string is not a field list and leaves the optional unset. An array sets it even
        // when one of its elements is not a string.
        EXPECT_EQ(slot.fields().has_value(), c.hasFields) << c.slot;
        EXPECT_EQ(slot.type(), "cell");
    }
    auto value
        = json(R"({"type": "fullMediaCell", "fields": ["kicker", "headline", 3], "attributes": "lede", "x": 1})");
    HVQiPadSectionFrontCellLayout slot(value.get());
    EXPECT_TRUE(slot.isFullMediaCell());
    // The number 3 is left out of the list and the two strings keep their order.
    EXPECT_EQ(*slot.fields(), (std::vector<std::string> { "kicker", "headline" }));
    EXPECT_EQ(slot.specialAttributes(), "lede");
    EXPECT_TRUE(slot.userInfo()["x"].isNumber());
    EXPECT_FALSE(slot.isPackageCell());

    // A slot built from null still has a dictionary as its user info and the default insets, so
    // readers need no null check of their own.
    HVQiPadSectionFrontCellLayout none(nullptr);
    EXPECT_TRUE(none.userInfo().isDictionary());
    EXPECT_TRUE(none.type().empty());
    EXPECT_EQ(none.insets(), (gfx::EdgeInsets { 16, 16, 16, 16 }));
}

TEST_F(LayoutTemplates, NestedTemplatesFillTheirColumnAndTakePackageMarksOneLevelDeep)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "outer": {"rows": [{"columns": [
            {"offset": 0.25, "width": 0.75, "isPackage": true, "rows": [
                {"type": "cell"}, {"type": "layout", "id": "inner"}, {"type": "layout", "id": "x"}]}
        ]}]},
        "inner": {"rows": [{"columns": [
            {"width": 1, "rows": [{"type": "thumbCell"}, {"type": "layout", "id": "deep"}]}]}]},
        "deep": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "cell"}]}]}]}
    })"));
    auto outer = HVQSectionFrontLayout::layoutCollectionWithIdentifier("outer");
    ASSERT_NE(outer, nullptr);
    auto const& column = *outer->rows()[0][0];
    // The reference to "x", which the file lacks, leaves no trace.
    ASSERT_EQ(column.rows().size(), 2u);
    // The mark sits on the outer column. It reaches that column's own slot and the slots of
    // "inner", nested directly in it, but stops before "deep", which is nested one level further
    // down.
    EXPECT_TRUE(slotAt(column, 0)->isPackageCell());
    auto inner = nestedAt(column, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->identifier(), "inner");
    // A nested template takes the place of the column that holds it, here a quarter in and three
    // quarters wide, in place of the full width it has when looked up alone.
    EXPECT_DOUBLE_EQ(inner->relativeOffset(), 0.25);
    EXPECT_DOUBLE_EQ(inner->relativeWidth(), 0.75);
    auto const& innerColumn = *inner->rows()[0][0];
    EXPECT_TRUE(slotAt(innerColumn, 0)->isPackageCell());
    auto deep = nestedAt(innerColumn, 1);
    ASSERT_NE(deep, nullptr);
    EXPECT_FALSE(slotAt(*deep->rows()[0][0], 0)->isPackageCell());

    // Every lookup builds its own graph.
    auto again = HVQSectionFrontLayout::layoutCollectionWithIdentifier("outer");
    auto innerAgain = nestedAt(*again->rows()[0][0], 1);
    ASSERT_NE(innerAgain, nullptr);
    EXPECT_NE(innerAgain, inner);
    // Moving one copy to 0.9 must leave the other at 0.25; with a shared graph, one front's
    // changes would show in another.
    inner->setRelativeOffset(0.9);
    EXPECT_DOUBLE_EQ(innerAgain->relativeOffset(), 0.25);
}

TEST_F(LayoutTemplates, CyclesAreDroppedWhereTheyRepeatAnIdentifierOfTheBuildPath)
{
    auto root = json(R"({
        "a": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "cell"}, {"type": "layout", "id": "b"}]}]}]},
        "b": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "layout", "id": "a"}, {"type": "cell"},
            {"type": "layout", "id": "b"}]}]}]}
    })");
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(root);
    // The build path starts at a and then enters b. Inside b both identifiers are already on the
    // path, so neither is entered again and the building ends.
    auto a = HVQSectionFrontLayout::layoutCollectionWithIdentifier("a");
    ASSERT_NE(a, nullptr);
    auto b = nestedAt(*a->rows()[0][0], 1);
    ASSERT_NE(b, nullptr);
    // In b, the references back to a and to b itself are dropped.
    auto const& bColumn = *b->rows()[0][0];
    ASSERT_EQ(bColumn.rows().size(), 1u);
    EXPECT_NE(slotAt(bColumn, 0), nullptr);
    // Built from b, a is nested once and the reference back to b is dropped there.
    auto fromB = HVQSectionFrontLayout::layoutCollectionWithIdentifier("b");
    auto aInB = nestedAt(*fromB->rows()[0][0], 0);
    ASSERT_NE(aInB, nullptr);
    // What is dropped depends on where the build starts: a has two rows when looked up by itself,
    // but one when nested in b.
    EXPECT_EQ(aInB->rows()[0][0]->rows().size(), 1u);

    // The listing takes the whole dictionary and has no starting template, so it reports cycles
    // that a single lookup would not meet.
    auto problems = HVQSectionFrontLayout::problemsInLayoutsDictionary(*root);
    // Each reference that closes a cycle: b to a, b to itself, a to b.
    EXPECT_EQ(problems.size(), 3u);
    for (auto const& problem : problems)
        EXPECT_NE(problem.find("forms a cycle"), std::string::npos) << problem;
}

TEST_F(LayoutTemplates, DamagedFilesReadAsNoTemplatesAndOverlappingColumnsAreLeftOut)
{
    // The plist is cut off in the middle of a key. Reading it has to give a null dictionary, and a
    // lookup after that has to give null too.
    hvq::testing::TempContainer container;
    auto folder = container.root() + "/layouts-damaged";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(core::writeFileAtomically(
        folder + "/HVQiPadSectionFrontLayouts.plist", "<?xml version=\"1.0\"?><plist><dict><key>a"));
    core::Bundle::setResourcePathForTesting(folder);
    EXPECT_EQ(HVQSectionFrontLayout::layoutsDictionary(), nullptr);
    EXPECT_EQ(HVQSectionFrontLayout::layoutCollectionWithIdentifier("default-homepage-portrait"), nullptr);

    auto root = json(R"({"t": {"rows": [{"columns": [
        {"offset": 0, "width": 0.6, "rows": [{"type": "cell"}]},
        {"offset": 0.5, "width": 0.5, "rows": [{"type": "cell"}]},
        {"offset": 0.8, "width": 0.4, "rows": [{"type": "cell"}]},
        {"offset": -0.1, "width": 0.2, "rows": [{"type": "cell"}]},
        {"offset": 0.6, "width": 0.4, "rows": [{"type": "nonsense"}]}
    ]}]}})");
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(root);
    auto t = HVQSectionFrontLayout::layoutCollectionWithIdentifier("t");
    ASSERT_NE(t, nullptr);
    // The first column covers 0 to 0.6. The second starts at 0.5 and overlaps it, the third would
    // end at 1.2, past the right edge, and the fourth starts left of 0. The fifth starts at 0.6,
    // exactly where the first ends; touching is no overlap, so it stays.
    ASSERT_EQ(t->rows()[0].size(), 2u);
    EXPECT_DOUBLE_EQ(t->rows()[0][1]->relativeOffset(), 0.6);
    auto problems = HVQSectionFrontLayout::problemsInLayoutsDictionary(*root);
    // Three columns are left out but four problems are listed, so the list is not merely a count
    // of dropped columns.
    EXPECT_EQ(problems.size(), 4u);
}

TEST_F(LayoutTemplates, ShippedTemplatesHoldEveryIdentifierTheFrontAsksForAndNoProblems)
{
    // Reads the real resource through the normal path, so an identifier renamed in the file but
    // not in this list fails here.
    core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
    auto root = HVQSectionFrontLayout::layoutsDictionary();
    ASSERT_NE(root, nullptr);
    std::vector<std::string> required { "default-homepage-portrait", "default-homepage-landscape",
        "hard-news-portrait-ledePhoto", "hard-news-landscape-ledePhoto", "feature-portrait-ledePhoto", "sideBySide4Col",
        "section-opinion-portrait", "section-opinion-landscape", "section-opinion-portrait-secondaryPhoto",
        "section-opinion-landscape-secondaryPhoto", "portrait-secondaryPhoto", "landscape-secondaryPhoto",
        "tall-opinion-portrait", "tall-opinion-landscape", "thumbs-only-portrait", "thumbs-only-landscape",
        "tall-lede-multimedia-portrait", "tall-lede-multimedia-landscape", "section-photo-portrait",
        "section-photo-landscape", "section-video-portrait", "section-video-landscape", "mostEmailed-noArt",
        "mostEmailed-horizontalArt", "mostEmailed-verticalArt-portrait", "mostEmailed-verticalArt-landscape",
        "package-full-bleed" };
    // Two kinds, two orientations, with and without the live suffix, and counts 1 to 6 give 48
    // more names, such as package-lede-portrait-live-3.
    for (auto kind : { "lede", "photo" })
        for (auto orientation : { "portrait", "landscape" })
            for (auto live : { "", "-live" })
                for (int count = 1; count <= 6; ++count)
                    required.push_back(fmt::format("package-{}-{}{}-{}", kind, orientation, live, count));
    for (auto const& identifier : required) {
        auto layout = HVQSectionFrontLayout::layoutCollectionWithIdentifier(identifier);
        ASSERT_NE(layout, nullptr) << identifier;
        EXPECT_FALSE(layout->rows().empty()) << identifier;
        // Alternates without an entry are skipped by the lookup, so this loop checks the rows of
        // those that were found.
        for (auto const& alternate :
            HVQSectionFrontLayout::layoutCollectionsWithIdentifiers(layout->alternateLayoutIdentifiers()))
            EXPECT_FALSE(alternate->rows().empty()) << identifier;
    }
    // Nothing the builder would quietly skip, cycles included.
    EXPECT_EQ(HVQSectionFrontLayout::problemsInLayoutsDictionary(*root), std::vector<std::string> {});
}

// A column measurement is a rectangle, and whitespace is the area between each column's bottom and
// the bottom of the tallest one in its row. More whitespace means a worse layout.
TEST(LayoutQuality, WhitespaceIsTheAreaBelowTheShorterColumns)
{
    using M = HVQSectionFrontLayoutQuality::ColumnMeasurements;
    HVQSectionFrontLayoutQuality quality;
    EXPECT_EQ(HVQSectionFrontLayoutQuality::maxHeightForColumnMeasurements({}), 0);
    // Both columns are 300 high, so nothing is left below either, although their widths differ.
    EXPECT_EQ(
        quality.whitespaceAreaFromColumnMeasurements(M { { { 0, 0 }, { 400, 300 } }, { { 400, 0 }, { 300, 300 } } }),
        0);
    M row { { { 0, 0 }, { 400, 300 } }, { { 400, 0 }, { 300, 200 } } };
    // The second column ends 100 above the first and is 300 wide: 100 times 300 is 30000. Rows add
    // up, so the same row twice gives 60000.
    EXPECT_EQ(quality.whitespaceAreaFromColumnMeasurements(row), 30000);
    EXPECT_EQ(quality.whitespaceAreaFromRows({ row, row }), 60000);

    HVQSectionFrontLayoutQuality empty;
    // Two qualities without measurements tie, and on a tie neither is better than the other.
    EXPECT_EQ(quality.compare(empty), 0);
    EXPECT_FALSE(quality.isBetterThan(empty));
    EXPECT_FALSE(empty.isBetterThan(quality));
    quality.addRowOfColumnMeasurements(row);
    // The added row brings 30000 of whitespace against none, so this side compares as lower and
    // the empty one wins. The sign flips when the operands are swapped.
    EXPECT_EQ(quality.compare(empty), -1);
    EXPECT_EQ(empty.compare(quality), 1);
    EXPECT_TRUE(empty.isBetterThan(quality));
    EXPECT_FALSE(quality.isBetterThan(empty));
}
