/*
 * Lays out section fronts for a tablet without running the app, and offers checks on the result.
 * Feeds are parsed into sections, a delegate answers the layout's questions about them, and one
 * compositor per section turns its content into frames stacked down a single page. The resulting
 * attribute lists can then be tested for overlaps, written as text, or drawn as a wireframe PNG.
 * Section, attribute list and template name share the same index, which relayout keeps in step.
 */
#include "frontlayout/FrontLayoutDemo.h"

#include "demo/ContentGenerator.h"
#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"
#include "model/HVQSectionMetadata.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"

#include "platform/core/Json.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace frontdemo {

// Makes the model answer as on a tablet. demoSections calls this itself, but sectionFromFeed does
// not, so code that uses the latter directly has to install hooks first if it depends on them.
void installTabletModelHooks()
{
    HVQModelHooks::install([](HVQModelHooks& model) {
        model.isPhoneUserInterface = [] { return false; };
        model.isPadUserInterface = [] { return true; };
    });
}

// Parses with tablet settings whatever the later orientation. The feed name also serves as the
// title until a caller sets a better one. The result is null when the parser makes no section from
// the feed.
std::shared_ptr<HVQSection> sectionFromFeed(core::Value const& feed, std::string const& uniqueFeedName)
{
    auto configuration
        = HVQParserConfiguration::vestralConfiguration({ .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
    auto metadata = std::make_shared<HVQSectionMetadata>();
    metadata->setUniqueFeedName(uniqueFeedName);
    metadata->setTitle(uniqueFeedName);
    HVQSectionParser parser;
    return parser.sectionWithDictionary(feed, metadata, configuration.get());
}

// The same seed and edition are passed to the generator for all sections. A section whose feed is
// absent, is not JSON or gives no section is left out, so the result keeps the generator's order
// but its indexes may not match the generator's list.
std::vector<std::shared_ptr<HVQSection>> demoSections(std::uint64_t seed, int edition)
{
    installTabletModelHooks();
    demo::GeneratorOptions options;
    options.seed = seed;
    options.edition = edition;
    auto content = demo::ContentGenerator(options).generate();
    std::vector<std::shared_ptr<HVQSection>> sections;
    for (auto const& info : demo::ContentGenerator::sections()) {
        // Blog feeds are stored under a folder prefix: a blog named "x" is looked up as
        // "blogs/x.json", any other section as "x.json".
        auto const* bytes = content.feed((info.blog ? "blogs/" : "") + info.name + ".json");
        if (!bytes)
            continue;
        auto feed = core::Json::parse(*bytes);
        if (!feed)
            continue;
        if (auto section = sectionFromFeed(feed.value(), info.name)) {
            // Replaces the feed name that sectionFromFeed used as a title. The blog flag likewise
            // comes from the generator's section list.
            section->setTitle(info.title);
            section->setSectionIsBlog(info.blog);
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

// Holds the sections and options that both the layout and the compositors work from, so the two
// get the same answers. Top news counts as expanded whatever the options say; other sections
// follow expandAll.
struct LaidOutFront::Delegate : HVQiPadSectionFrontLayoutDelegate {
    std::vector<std::shared_ptr<HVQSection>> sections;
    FrontOptions options;

    std::vector<std::shared_ptr<HVQSection>> sectionsForLayout(HVQiPadSectionFrontLayout&) override { return sections; }
    ui::InterfaceOrientation interfaceOrientation() const override { return options.orientation; }
    bool sectionIsExpanded(HVQSection const& section) const override
    {
        return options.expandAll || section.isTopNews();
    }
    bool sectionIsPermanentlyExpanded(HVQSection const& section) const override { return section.isTopNews(); }
    bool shouldShowWhatYouMissedContent() const override { return false; }
    bool shouldShowHalfPageAdForSection(HVQSection const& section) const override
    {
        return !section.isRecentlyViewedSection();
    }
};

// The order counts: the delegate is filled before the layout receives it, and the view exists
// before relayout, which reads its width. The view measures 768 by 1024 in portrait and 1024 by
// 768 in landscape.
LaidOutFront::LaidOutFront(std::vector<std::shared_ptr<HVQSection>> sections, FrontOptions options)
    : m_delegate(std::make_shared<Delegate>())
    , m_layout(std::make_shared<HVQiPadSectionFrontLayout>())
{
    m_delegate->sections = std::move(sections);
    m_delegate->options = options;
    m_layout->setDelegate(m_delegate);
    gfx::Size size = isPortrait(options.orientation) ? gfx::Size { 768, 1024 } : gfx::Size { 1024, 768 };
    m_view = core::make<ui::CollectionView>(gfx::Rect { { 0, 0 }, size }, m_layout);
    relayout();
}

LaidOutFront::~LaidOutFront() = default;

// Gathers everything that one section's compositor needs and returns it ready for layoutItems,
// except for margins and section index, which relayout adds. If identifier is given, it receives
// the name of the template used, or an empty string if none was found.
std::shared_ptr<HVQDataDrivenCollectionViewCompositor> LaidOutFront::compositorForSection(
    std::shared_ptr<HVQSection> const& section, std::string* identifier) const
{
    auto compositor = std::make_shared<HVQDataDrivenCollectionViewCompositor>();
    std::shared_ptr<HVQSectionCollection> collection = section->package();
    // A section without a package gets a collection made up from its own content, so the template
    // choice below has something to work with.
    if (!collection)
        collection = HVQiPadSectionFrontLayout::manufacturedCollectionForSection(*section);
    bool portrait = isPortrait(m_delegate->options.orientation);
    std::string chosen = m_layout->defaultLayoutIdentifierForSection(*section, collection.get());
    auto layout = HVQSectionFrontLayout::layoutCollectionWithIdentifier(chosen);
    // If the chosen name has no template, a default is taken by section kind and orientation. An
    // ordinary section in portrait falls back to "hard-news-portrait-ledePhoto", and top news in
    // landscape to "default-homepage-landscape".
    if (!layout) {
        chosen = section->isTopNews() ? (portrait ? "default-homepage-portrait" : "default-homepage-landscape")
                                      : (portrait ? "hard-news-portrait-ledePhoto" : "hard-news-landscape-ledePhoto");
        layout = HVQSectionFrontLayout::layoutCollectionWithIdentifier(chosen);
    }
    // Has to come before layout is moved into the compositor. Afterwards the pointer would be null
    // and the name would be reported as empty.
    if (identifier)
        *identifier = layout ? chosen : std::string();
    auto lede = HVQiPadSectionFrontLayout::ledeArticleInSection(*section);
    compositor->setLayout(std::move(layout));
    compositor->setSection(section);
    compositor->setCollection(std::move(collection));
    compositor->setLedeArticle(lede);
    // A section may have no lede article, in which case the lede media is null as well.
    compositor->setLedeMultimedia(lede ? lede->promotionalMedia() : nullptr);
    compositor->setExpanded(m_delegate->sectionIsExpanded(*section));
    compositor->setInterfaceOrientation(m_delegate->options.orientation);
    compositor->setShouldShowHalfPageAd(m_delegate->shouldShowHalfPageAdForSection(*section));
    return compositor;
}

// Rebuilds all results from scratch, placing the sections one below another. References obtained
// earlier from the accessors below are no longer valid after this.
void LaidOutFront::relayout()
{
    double width = m_view->bounds().size.width;
    double side = isPortrait(m_delegate->options.orientation) ? 16 : 32;
    m_sectionAttributes.clear();
    m_templates.clear();
    double y = 0;
    for (std::size_t index = 0; index < m_delegate->sections.size(); ++index) {
        auto const& section = m_delegate->sections[index];
        std::string identifier;
        auto compositor = compositorForSection(section, &identifier);
        // The side margin appears here and again in the area passed below. In portrait a 768 wide
        // view leaves 768 - 2 * 16 = 736 for content, in landscape 1024 - 2 * 32 = 960.
        compositor->setParentMarginInsets({ 16, side, 0, side });
        compositor->setSectionIndex(index);
        // Starts at the section's own top, and layoutItems gets it to report how far down the
        // section reaches. The height passed is DBL_MAX, so the area sets no practical lower
        // limit.
        double maxY = y;
        auto records = compositor->layoutItems(
            m_layout->sectionLayoutArrayFromSection(section), { { side, y }, { width - 2 * side, DBL_MAX } }, maxY);
        // One entry is added to each list for every section, even if it has no records or no
        // template. Skipping one would shift the indexes of all later sections.
        m_sectionAttributes.push_back(std::move(records));
        m_templates.push_back(std::move(identifier));
        // A gap the height of a section header between sections.
        y = std::max(y, maxY) + 60;
    }
    // The height includes the gap after the last section. If two sections end at 500 and 1100, the
    // second starts at 560 and the total is 1160.
    m_size = { width, y };
}

std::vector<std::shared_ptr<HVQSection>> const& LaidOutFront::sections() const { return m_delegate->sections; }

// An index past the end gives a shared empty list rather than an error, which lets a caller keep a
// reference in either case.
HVQCollectionViewAttributesList const& LaidOutFront::sectionAttributes(std::size_t index) const
{
    static HVQCollectionViewAttributesList const none;
    return index < m_sectionAttributes.size() ? m_sectionAttributes[index] : none;
}

// An empty string has two meanings: the index is out of range, or no template was found for that
// section.
std::string const& LaidOutFront::templateIdentifier(std::size_t index) const
{
    static std::string const none;
    return index < m_templates.size() ? m_templates[index] : none;
}

// Separates records that carry content from decoration such as rules. Cells count at once,
// supplementary views only if their kind is listed here, so a new content kind must be added or
// overlapsIn will ignore it and the wireframe will not draw it.
bool isContentRecord(HVQCollectionViewAttributes const& a)
{
    if (a.isCell())
        return true;
    auto const& kind = a.representedElementKind;
    return kind == HVQCollectionElementKindMediaView || kind == HVQCollectionElementKindFullBleedMediaView
        || kind == HVQCollectionElementKindInteractiveView || kind == HVQCollectionElementKindBannerView
        || kind == HVQCollectionElementKindBannerInteractiveView || kind == HVQCollectionElementKindAdView
        || kind == HVQSectionBannerSupplementaryViewKind || kind == HVQCollectionElementKindMarketsBannerView;
}

// Compares pairs of content records in order of their top edges, which lets the inner loop stop
// early. Each overlapping pair is reported once, with the record that sorts first in front.
std::vector<Overlap> overlapsIn(HVQCollectionViewAttributesList const& attributes)
{
    // A shared edge is no overlap; rounding may leave half a point.
    constexpr double tolerance = 0.5;
    std::vector<std::shared_ptr<HVQCollectionViewAttributes>> content;
    for (auto const& a : attributes) {
        // Hidden records and those without area cover nothing, so they are dropped before the
        // comparison.
        if (isContentRecord(*a) && !a->hidden && a->frame.size.width > 0 && a->frame.size.height > 0)
            content.push_back(a);
    }
    std::sort(
        content.begin(), content.end(), [](auto const& a, auto const& b) { return a->frame.minY() < b->frame.minY(); });
    std::vector<Overlap> overlaps;
    for (std::size_t i = 0; i < content.size(); ++i) {
        auto const& a = content[i]->frame;
        for (std::size_t j = i + 1; j < content.size(); ++j) {
            auto const& b = content[j]->frame;
            // Because of the sorting, once one record starts below a, all later ones do too. With
            // a ending at 100, a record starting at 99.6 is past the limit of 99.5 and ends the
            // search. Without the sort this break would miss overlaps.
            if (b.minY() >= a.maxY() - tolerance)
                break;
            // The size of the common area on each axis. A value is negative when the frames lie
            // apart: spans of 0 to 100 and 120 to 200 give 100 - 120 = -20. Both must exceed the
            // tolerance, so frames that merely touch are not reported.
            double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
            double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
            if (width > tolerance && height > tolerance)
                overlaps.push_back({ content[i], content[j] });
        }
    }
    return overlaps;
}

// Puts a record on one line: kind, identifier, index path and frame, followed by the user info in
// braces if there is one. The padded columns make lists of records easy to compare as text.
std::string describe(HVQCollectionViewAttributes const& a)
{
    std::string kind = a.isCell() ? "cell" : a.representedElementKind;
    std::string line = fmt::format("{:<44} {:<40} [{}, {}] ({}, {}, {} x {})", kind,
        a.identifier().empty() ? "-" : a.identifier(), a.indexPath.section, a.indexPath.item, a.frame.origin.x,
        a.frame.origin.y, a.frame.size.width, a.frame.size.height);
    if (auto const& info = a.userInfo()) {
        std::string keys;
        for (auto const& key : info->keys()) {
            keys += keys.empty() ? "" : ", ";
            keys += key;
            // The value's type is not known in advance, so the expected types are tried in turn. A
            // value of some other type prints as its key alone, and the line stays usable.
            if (auto const* fields = info->find<std::vector<std::string>>(key)) {
                std::string names;
                for (auto const& field : *fields)
                    names += (names.empty() ? "" : " ") + field;
                keys += "=[" + names + "]";
            } else if (auto const* flag = info->find<bool>(key)) {
                keys += *flag ? "=YES" : "=NO";
            } else if (auto const* number = info->find<double>(key)) {
                keys += fmt::format("={}", *number);
            } else if (auto const* text = info->find<std::string>(key)) {
                keys += fmt::format("=\"{}\"", *text);
            }
        }
        line += " {" + keys + "}";
    }
    return line;
}

// Finds the vertical strip that the records cover, at the full given width. Frames from 20 to 120
// and from 300 to 350 give a strip at 20 with height 330. The result can be passed to
// writeWireframePNG as its band.
gfx::Rect bandOfAttributes(HVQCollectionViewAttributesList const& attributes, double width)
{
    double top = DBL_MAX;
    double bottom = -DBL_MAX;
    for (auto const& a : attributes) {
        // Frames without height say nothing about the extent, and an extremely tall one would
        // stretch the strip, and any picture made from it, far beyond the content.
        if (a->frame.size.height <= 0 || a->frame.size.height > 100000)
            continue;
        top = std::min(top, a->frame.minY());
        bottom = std::max(bottom, a->frame.maxY());
    }
    // The start values are still in place when no record counted, which leaves top above bottom. A
    // strip of zero height is returned instead of a nonsensical one.
    if (top > bottom)
        return { { 0, 0 }, { width, 0 } };
    return { { 0, top }, { width, bottom - top } };
}

// Draws records as coloured boxes on a white canvas the size of the band and writes the picture to
// path. A rendering failure is returned to the caller and nothing is written.
core::Result<void> writeWireframePNG(
    HVQCollectionViewAttributesList const& attributes, gfx::Rect band, std::string const& path)
{
    // An empty band has height 0, so the canvas is kept at least 1 high to leave something to
    // render.
    auto canvas = core::make<ui::View>(gfx::Rect { { 0, 0 }, { band.size.width, std::max(1.0, band.size.height) } });
    canvas->setBackgroundColor(gfx::Color::whiteColor());
    auto tint = [](HVQCollectionViewAttributes const& a) {
        if (a.isCell())
            return gfx::Color::rgba(0.80, 0.88, 1.0);
        if (a.identifier() == HVQReusableRuleViewIdentifier)
            return gfx::Color::rgba(0.3, 0.3, 0.3);
        return gfx::Color::rgba(1.0, 0.86, 0.70);
    };
    for (auto const& a : attributes) {
        bool content = isContentRecord(*a);
        // Rules are drawn although they are not content, since they show the column structure.
        // Other decoration is left out.
        if (!content && a->identifier() != HVQReusableRuleViewIdentifier)
            continue;
        gfx::Rect frame = a->frame;
        // Moves page coordinates into the canvas. With a band starting at 560, a record at 600 is
        // drawn at 40.
        frame.origin.y -= band.origin.y;
        frame.origin.x -= band.origin.x;
        auto box = core::make<ui::View>(frame);
        box->setBackgroundColor(tint(*a));
        // Content gets a border and a name so that neighbouring boxes can be told apart. Rules
        // remain plain bars.
        if (content) {
            box->layer().setBorderColor(gfx::Color::rgba(0.1, 0.2, 0.5));
            box->layer().setBorderWidth(1);
            // The text is inset by 4 on each side. A box narrower than 8 would give a negative
            // width, so the width is held at 0.
            auto label = core::make<ui::Label>(gfx::Rect { { 4, 2 }, { std::max(0.0, frame.size.width - 8), 14 } });
            label->setFont(text::Font::systemFont(10));
            // Records without an identifier are labelled with their element kind, so a label has
            // text before the item number in either case.
            label->setText(fmt::format(
                "{} #{}", a->identifier().empty() ? a->representedElementKind : a->identifier(), a->indexPath.item));
            box->addSubview(label);
        }
        // Later records are placed over earlier ones, so where boxes overlap the picture depends
        // on the order of the list.
        canvas->addSubview(box);
    }
    auto image = ui::Renderer::renderView(*canvas, { .scale = 1 });
    if (!image)
        return image.error();
    return ui::Renderer::writePNG(**image, path);
}

}
