#pragma once

#include "fronts/HVQCollectionViewAttributes.h"

#include "platform/gfx/Geometry.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class HVQSection;
class HVQWhatYouMissedCollectionViewController;
class HVQiPadSectionFrontExpandedFooter;
class HVQiPadSectionFrontFooterView;
class HVQiPadSectionFrontLayout;

namespace gfx {
class Image;
}

// What the front's expander asks of the front that owns it.
class HVQiPadSectionFrontExpanderOwner {
public:
    virtual ~HVQiPadSectionFrontExpanderOwner() = default;
    using SectionRectBlock = std::function<void(std::shared_ptr<HVQSection> const&, long,
        HVQCollectionViewAttributes const& header, gfx::Rect sectionRect, gfx::Rect visibleRect)>;

    // The front as the framework sees it: the animations' pictures lie over its view.
    virtual std::shared_ptr<ui::ViewController> hostViewController() = 0;
    virtual std::shared_ptr<ui::CollectionView> const& collectionView() const = 0;
    virtual std::vector<std::shared_ptr<HVQSection>> const& sections() const = 0;
    virtual ui::InterfaceOrientation interfaceOrientation() const = 0;
    virtual bool sectionIsExpanded(HVQSection const& section) const = 0;
    virtual bool sectionIsPermanentlyExpanded(HVQSection const& section) const = 0;
    virtual void iterateSectionRects(SectionRectBlock const& block) const = 0;
    virtual void reloadCollectionView() = 0;
};

// Expanding a section from its more-in footer and contracting it from the
// floating minus: the collection view reloads at once, and pictures of the
// old and new front slide over it to show the change.
class HVQiPadSectionFrontExpander : public std::enable_shared_from_this<HVQiPadSectionFrontExpander> {
public:
    HVQiPadSectionFrontExpander(
        std::weak_ptr<HVQiPadSectionFrontExpanderOwner> owner, std::shared_ptr<HVQiPadSectionFrontLayout> layout);
    ~HVQiPadSectionFrontExpander();

    std::set<HVQSection const*> const& expandedSections() const { return m_expandedSections; }
    void toggleExpandedForSection(HVQSection const& section);
    bool sectionShouldExpand(HVQSection const& section) const;
    std::shared_ptr<HVQSection> savedSection() const;
    void ensureSavedSectionHasArticlesIfExpanded();
    void handleFooterTap(HVQiPadSectionFrontFooterView& footer);
    void handleExpandedFooterTap(HVQiPadSectionFrontExpandedFooter& footer);
    std::shared_ptr<HVQiPadSectionFrontExpandedFooter> expandedFooterForSection(HVQSection const& section);
    void addFooterForSection(HVQSection const& section);
    // Shows the minus footer of the expanded section in view, hides the rest.
    void syncExpandedFooters();
    gfx::Rect footerFrame() const;
    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontExpandedFooter>> const&
    expandedFooterViews() const
    {
        return m_expandedFooterViews;
    }
    // True while an expand or contract animation covers the front.
    bool isAnimatingExpansion() const { return m_expansionAnimations > 0; }
    // The strip's last card went: leave() takes the strip off the front, and
    // the part of top news below it slides up to close the gap.
    void contractWhatYouMissedStrip(
        HVQWhatYouMissedCollectionViewController& controller, std::function<void()> const& leave);

private:
    void doContractAnimation(
        std::shared_ptr<ui::View> const& cover, std::shared_ptr<gfx::Image> const& beginning, double origin, bool fade);

    std::weak_ptr<HVQiPadSectionFrontExpanderOwner> m_owner;
    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
    std::set<HVQSection const*> m_expandedSections;
    std::unordered_map<std::string, std::shared_ptr<HVQiPadSectionFrontExpandedFooter>> m_expandedFooterViews;
    int m_expansionAnimations = 0;
};
