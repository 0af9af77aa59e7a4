#pragma once

// Laying out the tablet front of the demo newspaper without a screen: the
// demo's sections read as the app reads them, the front layout run for an
// orientation, the records of each section checked for overlaps and drawn
// as a wireframe. The layout tool, the benchmark and the tests share it.

#include "fronts/HVQCollectionViewAttributes.h"

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/ui/Screen.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class HVQDataDrivenCollectionViewCompositor;
class HVQSection;
class HVQiPadSectionFrontLayout;

namespace ui {
class CollectionView;
}

namespace frontdemo {

// The model hooks of a tablet interface, which the parser and the sections read.
void installTabletModelHooks();

// A section from a section feed, as the app parses it.
std::shared_ptr<HVQSection> sectionFromFeed(core::Value const& feed, std::string const& uniqueFeedName);

// Every section of the demo newspaper, in the order of its section list.
std::vector<std::shared_ptr<HVQSection>> demoSections(std::uint64_t seed = 1, int edition = 1);

struct FrontOptions {
    ui::InterfaceOrientation orientation = ui::InterfaceOrientation::LandscapeLeft;
    // Expanded sections lay out their lower items too.
    bool expandAll = true;
};

// The sections of a front laid out one below the other in the width of an
// orientation, each by the data-driven compositor with the template the
// front layout chooses for it (its fallback included), in the front's side
// margins.
class LaidOutFront {
public:
    LaidOutFront(std::vector<std::shared_ptr<HVQSection>> sections, FrontOptions options);
    ~LaidOutFront();

    // Lays every section out again (the benchmark's loop).
    void relayout();
    HVQiPadSectionFrontLayout& layout() const { return *m_layout; }
    gfx::Size size() const { return m_size; }
    std::vector<std::shared_ptr<HVQSection>> const& sections() const;
    // The records of one section, as its compositor placed them.
    HVQCollectionViewAttributesList const& sectionAttributes(std::size_t index) const;
    // The template the section was laid out from, empty for none.
    std::string const& templateIdentifier(std::size_t index) const;
    // A compositor set up for the section as the front sets it up.
    std::shared_ptr<HVQDataDrivenCollectionViewCompositor> compositorForSection(
        std::shared_ptr<HVQSection> const& section, std::string* identifier = nullptr) const;

    struct Delegate;

private:
    std::shared_ptr<Delegate> m_delegate;
    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
    std::shared_ptr<ui::CollectionView> m_view;
    std::vector<HVQCollectionViewAttributesList> m_sectionAttributes;
    std::vector<std::string> m_templates;
    gfx::Size m_size;
};

// Records that show content: cells, media, banners, interactives and ads;
// rules, headers, footers and backgrounds lie on or around them by design.
bool isContentRecord(HVQCollectionViewAttributes const& attributes);

struct Overlap {
    std::shared_ptr<HVQCollectionViewAttributes> first;
    std::shared_ptr<HVQCollectionViewAttributes> second;
};
// Pairs of content records whose frames share more than a hairline.
std::vector<Overlap> overlapsIn(HVQCollectionViewAttributesList const& attributes);

// One line per record: kind, identifier, index path, frame, user info.
std::string describe(HVQCollectionViewAttributes const& attributes);

// A picture of the records inside band (in front coordinates): each content
// record a tinted box with its identifier, rules as lines.
core::Result<void> writeWireframePNG(
    HVQCollectionViewAttributesList const& attributes, gfx::Rect band, std::string const& path);

// The vertical extent of the records, as a band across width.
gfx::Rect bandOfAttributes(HVQCollectionViewAttributesList const& attributes, double width);

}
