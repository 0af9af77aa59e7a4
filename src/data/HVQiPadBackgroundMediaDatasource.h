#pragma once

#include <memory>
#include <vector>

class HVQMultimedia;
class HVQSection;

// The answers that make the tablet front layout place every section fully
// expanded, so that its downloadable images are every image a front may
// show. A throw-away object of one question.
class HVQiPadBackgroundMediaDatasource {
public:
    using Sections = std::vector<std::shared_ptr<HVQSection>>;
    using MediaItems = std::vector<std::shared_ptr<HVQMultimedia>>;

    static constexpr int portraitOrientation = 1;
    static constexpr int landscapeOrientation = 4;

    // The images of a portrait and a landscape layout of the sections, each
    // item once (by identity), portrait's first.
    static MediaItems backgroundDownloadableImagesForSections(Sections const& sections);

    Sections const& sections() const { return m_sections; }
    void setSections(Sections sections) { m_sections = std::move(sections); }
    int interfaceOrientation() const { return m_interfaceOrientation; }
    void setInterfaceOrientation(int orientation) { m_interfaceOrientation = orientation; }

    // As the layout's delegate.
    Sections const& sectionsForLayout() const { return m_sections; }
    bool sectionIsExpanded(HVQSection const&) const { return true; }
    bool sectionIsPermanentlyExpanded(HVQSection const&) const { return true; }
    bool layoutShouldIncludeAddMoreSectionsFooter() const { return false; }
    bool shouldShowWhatYouMissedContent() const { return false; }

private:
    Sections m_sections;
    int m_interfaceOrientation { portraitOrientation };
};
