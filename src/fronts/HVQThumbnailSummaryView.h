/*
 * Declares a view whose state comes in two parallel sets of string, storage and layout manager,
 * with thumbnail size and insets common to both. The instance methods pass the current bounds and
 * stored insets to static geometry functions, which also serve callers that need a size before a
 * view exists. Setting a string replaces its storage and manager, so managers and containers
 * obtained earlier no longer belong to the view.
 */
#pragma once

#include "text/HVQTextKitLabel.h"

#include "platform/ui/View.h"

// Two styled texts of a front item, one under the other, flowing around a
// thumbnail kept free at the top right. The geometry is static and shared by
// drawing and by the height computation, so measured and drawn text agree.
class HVQThumbnailSummaryView : public ui::View {
public:
    HVQThumbnailSummaryView();
    explicit HVQThumbnailSummaryView(gfx::Rect frame);
    ~HVQThumbnailSummaryView() override;

    std::optional<text::AttributedString> const& upperAttributedString() const { return m_upperAttributedString; }
    void setUpperAttributedString(std::optional<text::AttributedString> const& string);
    std::optional<text::AttributedString> const& lowerAttributedString() const { return m_lowerAttributedString; }
    void setLowerAttributedString(std::optional<text::AttributedString> const& string);
    double topBottomSeparation() const { return m_topBottomSeparation; }
    // Like the thumbnail and inset setters below, this only stores the value; the next geometry
    // call or drawing reads it.
    void setTopBottomSeparation(double separation) { m_topBottomSeparation = separation; }
    gfx::Size thumbnailSize() const { return m_thumbnailSize; }
    void setThumbnailSize(gfx::Size size) { m_thumbnailSize = size; }
    gfx::EdgeInsets insets() const { return m_insets; }
    void setInsets(gfx::EdgeInsets insets) { m_insets = insets; }
    gfx::EdgeInsets thumbnailInsets() const { return m_thumbnailInsets; }
    void setThumbnailInsets(gfx::EdgeInsets insets) { m_thumbnailInsets = insets; }
    std::shared_ptr<text::LayoutManager> const& upperLayoutManager() const { return m_upperLayoutManager; }
    std::shared_ptr<text::LayoutManager> const& lowerLayoutManager() const { return m_lowerLayoutManager; }

    // In the view's own coordinates, for whoever places the thumbnail; a zero rectangle when the
    // thumbnail height is zero or less.
    gfx::Rect thumbnailFrame() const;
    gfx::Size defaultSize() const;
    // Not const, because asking may create the container or resize it to defaultSize(). Null when
    // the text is absent or empty.
    text::TextContainer* upperTextContainer();
    text::TextContainer* lowerTextContainer();
    text::TextContainer* textContainerForLayoutManager(text::LayoutManager* manager);
    gfx::Rect rectUsedByUpperTextContainer();

    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

    // --- Geometry (B bounds, I insets, T thumbnail insets, S thumbnail size)
    static constexpr gfx::EdgeInsets defaultThumbnailInsets { 13, 20, 0, 0 };
    static gfx::Point startingLayoutPointWithInsets(gfx::EdgeInsets insets);
    static gfx::Size containerSizeWithBounds(gfx::Rect bounds, gfx::EdgeInsets insets);
    static gfx::Rect frameForThumbnailWithBounds(
        gfx::Rect bounds, gfx::Size size, gfx::EdgeInsets insets, gfx::EdgeInsets thumbInsets);
    static gfx::Rect exclusionFromThumbnailRect(
        gfx::Rect thumbnail, text::TextContainer const* container, gfx::EdgeInsets thumbInsets, double yOffset);
    static text::TextContainer* textContainerForLayoutManager(text::LayoutManager* manager, gfx::Size size);
    static gfx::Rect rectUsedByUpperLayoutManager(
        text::LayoutManager* manager, gfx::Rect bounds, gfx::EdgeInsets insets);
    // Returns the given width unchanged with the computed height. A thumbnail height of zero
    // switches the exclusions off.
    static gfx::Size sizeWithUpperString(text::AttributedString const& upper, text::AttributedString const& lower,
        double separation, gfx::EdgeInsets insets, gfx::Size thumbnailSize, gfx::EdgeInsets thumbnailInsets,
        double width);
    // Separation HVQSectionFrontParagraphSpacing, the default thumbnail insets.
    static gfx::Size sizeWithUpperString(text::AttributedString const& upper, text::AttributedString const& lower,
        gfx::EdgeInsets insets, gfx::Size thumbnailSize, double width);

private:
    // The actual layout work, reached through the callback that sizeWithUpperString hands to
    // HVQMeasuredSizes.
    static gfx::Size measureUpperString(text::AttributedString const& upper, text::AttributedString const& lower,
        double separation, gfx::EdgeInsets insets, gfx::Size thumbnailSize, gfx::EdgeInsets thumbnailInsets,
        double width);
    void drawUpperAttributedString(gfx::Canvas& canvas);
    void drawLowerAttributedString(gfx::Canvas& canvas);
    // Accepts a null container and does nothing, so a result of textContainerForLayoutManager can
    // be passed without a check.
    static void setExclusion(text::TextContainer* container, gfx::Rect exclusion);

    std::optional<text::AttributedString> m_upperAttributedString;
    std::optional<text::AttributedString> m_lowerAttributedString;
    double m_topBottomSeparation = 0;
    // The height alone tells whether there is a thumbnail; the width is not tested.
    gfx::Size m_thumbnailSize;
    gfx::EdgeInsets m_insets;
    gfx::EdgeInsets m_thumbnailInsets = defaultThumbnailInsets;
    // A storage and its manager are either both set or both null. Replace them together, and
    // detach the manager before letting go of the storage.
    std::shared_ptr<HVQTextStorage> m_upperTextStorage;
    std::shared_ptr<HVQTextStorage> m_lowerTextStorage;
    std::shared_ptr<text::LayoutManager> m_upperLayoutManager;
    std::shared_ptr<text::LayoutManager> m_lowerLayoutManager;
};
