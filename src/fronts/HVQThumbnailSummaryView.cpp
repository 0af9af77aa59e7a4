/*
 * Lays out and draws two attributed strings, one below the other, with a rectangle at the right
 * kept clear so that lines wrap around a thumbnail. Each string has its own storage and layout
 * manager, rebuilt by its setter, and a container made when sizing or drawing first asks for it.
 * Drawing goes from upper to lower, because the lower text's position and exclusion come from the
 * upper text's laid-out height. The static measuring path takes the same steps with temporary
 * storages and a practically unlimited height, so it needs no view.
 */
#include "fronts/HVQThumbnailSummaryView.h"

#include "fronts/HVQFrontConstants.h"

#include "foundation/HVQMeasuredSizes.h"
#include "foundation/LayoutManagerAdditions.h"

#include <cfloat>
#include <cmath>

namespace {

// A storage and its manager; the storage lets the manager go when replaced.
void rebuild(std::optional<text::AttributedString> const& string, std::shared_ptr<HVQTextStorage>& storage,
    std::shared_ptr<text::LayoutManager>& manager)
{
    // Detaching comes first, while both objects still exist. An absent string then leaves both
    // pointers null.
    if (storage && manager)
        storage->removeLayoutManager(*manager);
    storage.reset();
    manager.reset();
    if (!string)
        return;
    storage = std::make_shared<HVQTextStorage>(*string);
    manager = std::make_shared<text::LayoutManager>();
    storage->addLayoutManager(manager);
}

}

HVQThumbnailSummaryView::HVQThumbnailSummaryView()
    : HVQThumbnailSummaryView(gfx::Rect {})
{
}

HVQThumbnailSummaryView::HVQThumbnailSummaryView(gfx::Rect frame)
    : ui::View(frame)
{
    setContentMode(ui::ContentMode::Redraw);
}

HVQThumbnailSummaryView::~HVQThumbnailSummaryView()
{
    // Rebuilding from nothing only detaches and releases, so a manager still held by someone who
    // got it from an accessor is no longer attached to a storage that goes away here.
    rebuild(std::nullopt, m_upperTextStorage, m_upperLayoutManager);
    rebuild(std::nullopt, m_lowerTextStorage, m_lowerLayoutManager);
}

void HVQThumbnailSummaryView::setUpperAttributedString(std::optional<text::AttributedString> const& string)
{
    // An empty string counts as no text: the getter then returns nullopt, no storage or manager
    // exists, the upper height is zero and the lower text starts at the top inset plus the
    // separation.
    if (string && string->length() > 0)
        m_upperAttributedString = string;
    else
        m_upperAttributedString.reset();
    rebuild(m_upperAttributedString, m_upperTextStorage, m_upperLayoutManager);
}

void HVQThumbnailSummaryView::setLowerAttributedString(std::optional<text::AttributedString> const& string)
{
    // An empty string is kept here, unlike in the upper setter, and gets a storage and manager.
    // Drawing it stops later, because no container is made for a storage of length zero.
    m_lowerAttributedString = string;
    rebuild(m_lowerAttributedString, m_lowerTextStorage, m_lowerLayoutManager);
}

gfx::Point HVQThumbnailSummaryView::startingLayoutPointWithInsets(gfx::EdgeInsets insets)
{
    return { insets.left, insets.top };
}

gfx::Size HVQThumbnailSummaryView::containerSizeWithBounds(gfx::Rect bounds, gfx::EdgeInsets insets)
{
    // The bottom inset is not taken off here; measureUpperString adds it to its total itself.
    // Bounds of 328 x 200 with insets of 10 at the top and 15 at each side give 298 x 190.
    return { bounds.width() - insets.left - insets.right, bounds.height() - insets.top };
}

gfx::Rect HVQThumbnailSummaryView::frameForThumbnailWithBounds(
    gfx::Rect bounds, gfx::Size size, gfx::EdgeInsets insets, gfx::EdgeInsets thumbInsets)
{
    // Placed from the right edge inwards. With bounds 328 wide, a right inset of 15, a 75 x 75
    // thumbnail and thumbnail insets of 13, 20, 0, 0, x is 328 - 15 - 75 - 0 = 238 and y is 13.
    return { bounds.width() - insets.right - size.width - thumbInsets.right, thumbInsets.top, size.width, size.height };
}

gfx::Rect HVQThumbnailSummaryView::exclusionFromThumbnailRect(
    gfx::Rect thumbnail, text::TextContainer const* container, gfx::EdgeInsets thumbInsets, double yOffset)
{
    // The result is in container coordinates and uses only the thumbnail's size, not its position.
    // The same 75 x 75 thumbnail in a container 298 wide gives width 20 + 75 = 95, height 13 + 75
    // = 88 and x = 203. With a left inset of 15 that is 218 in the view, 20 points before the
    // thumbnail at 238.
    double containerWidth = container ? container->size().width : 0;
    double width = thumbInsets.left + thumbnail.width() + thumbInsets.right;
    double height = thumbInsets.top + thumbnail.height() + thumbInsets.bottom;
    return { containerWidth - width, yOffset, width, height };
}

// Returns the manager's first container, resized if needed, or makes one on first use. The manager
// holds the container, so the raw pointer must not outlive it. Null means there is no manager, or
// no container yet and no text to lay out.
text::TextContainer* HVQThumbnailSummaryView::textContainerForLayoutManager(
    text::LayoutManager* manager, gfx::Size size)
{
    if (!manager)
        return nullptr;
    if (!manager->textContainers().empty()) {
        auto* container = manager->textContainers().front().get();
        if (!(container->size() == size))
            container->setSize(size);
        return container;
    }
    if (!manager->textStorage() || manager->textStorage()->length() == 0)
        return nullptr;
    auto container = std::make_shared<text::TextContainer>(size);
    // Without padding a line can use the container's full width, so the text edges coincide with
    // the edges the exclusion arithmetic works from.
    container->setLineFragmentPadding(0);
    manager->addTextContainer(container);
    return container.get();
}

gfx::Rect HVQThumbnailSummaryView::rectUsedByUpperLayoutManager(
    text::LayoutManager* manager, gfx::Rect bounds, gfx::EdgeInsets insets)
{
    // No exclusion is set here: the height reflects the one the container already holds, so
    // callers that need the wrapped height must set it first.
    auto* container = textContainerForLayoutManager(manager, containerSizeWithBounds(bounds, insets));
    if (!container)
        return gfx::Rect::zero();
    return HVQLayoutManagerAdditions::layoutRectForTextContainer(*manager, container);
}

void HVQThumbnailSummaryView::setExclusion(text::TextContainer* container, gfx::Rect exclusion)
{
    if (!container)
        return;
    // An empty rectangle means no exclusion. Existing paths are cleared only if there are some, so
    // drawing without a thumbnail leaves the container alone.
    if (exclusion.isEmpty()) {
        if (!container->exclusionPaths().empty())
            container->setExclusionPaths({});
        return;
    }
    container->setExclusionPaths({ gfx::Path::rect(exclusion) });
}

gfx::Size HVQThumbnailSummaryView::sizeWithUpperString(text::AttributedString const& upper,
    text::AttributedString const& lower, double separation, gfx::EdgeInsets insets, gfx::Size thumbnailSize,
    gfx::EdgeInsets thumbnailInsets, double width)
{
    // Each thread has its own instance that lives across calls, so no lock is needed. The number
    // list holds each numeric value that the measuring callback passes on; a new measuring
    // parameter belongs in both places.
    thread_local HVQMeasuredSizes measured;
    return measured.size({ &upper, &lower },
        { separation, insets.top, insets.left, insets.bottom, insets.right, thumbnailSize.width, thumbnailSize.height,
            thumbnailInsets.top, thumbnailInsets.left, thumbnailInsets.bottom, thumbnailInsets.right, width },
        [&] { return measureUpperString(upper, lower, separation, insets, thumbnailSize, thumbnailInsets, width); });
}

gfx::Size HVQThumbnailSummaryView::measureUpperString(text::AttributedString const& upper,
    text::AttributedString const& lower, double separation, gfx::EdgeInsets insets, gfx::Size thumbnailSize,
    gfx::EdgeInsets thumbnailInsets, double width)
{
    text::TextStorage upperStorage(upper);
    text::TextStorage lowerStorage(lower);
    auto upperManager = std::make_shared<text::LayoutManager>();
    auto lowerManager = std::make_shared<text::LayoutManager>();
    // Ties the attachment to the scope, so it also ends on an exception. The guards are declared
    // after the storages and managers and are therefore destroyed first, while their references
    // are still valid.
    struct Attach {
        text::TextStorage& storage;
        text::LayoutManager& manager;
        Attach(text::TextStorage& s, std::shared_ptr<text::LayoutManager> const& m)
            : storage(s)
            , manager(*m)
        {
            storage.addLayoutManager(m);
        }
        ~Attach() { storage.removeLayoutManager(manager); }
    };
    Attach upperAttached(upperStorage, upperManager);
    Attach lowerAttached(lowerStorage, lowerManager);

    // The practically unlimited height lets every line be laid out, so the used rectangles give
    // the full text height for this width.
    gfx::Rect bounds { 0, 0, width, FLT_MAX };
    gfx::Size containerSize = containerSizeWithBounds(bounds, insets);
    auto* upperContainer = textContainerForLayoutManager(upperManager.get(), containerSize);
    auto* lowerContainer = textContainerForLayoutManager(lowerManager.get(), containerSize);
    // The thumbnail's exclusion goes in before the upper text is laid out,
    // so that text is laid out once.
    bool const hasThumbnail = thumbnailSize.height > 0;
    auto thumbnail = hasThumbnail ? frameForThumbnailWithBounds(bounds, thumbnailSize, insets, thumbnailInsets)
                                  : gfx::Rect::zero();
    if (hasThumbnail)
        setExclusion(upperContainer, exclusionFromThumbnailRect(thumbnail, upperContainer, thumbnailInsets, 0));
    double upperHeight = rectUsedByUpperLayoutManager(upperManager.get(), bounds, insets).height();
    if (hasThumbnail) {
        // One wholly above the lower text's first line leaves its layout as
        // it is: the container has none to take out then.
        auto exclusion = exclusionFromThumbnailRect(thumbnail, lowerContainer, thumbnailInsets, -upperHeight);
        // With an exclusion 88 high and an upper height of 40, the rectangle runs from -40 to 48
        // and narrows the lower text's first 48 points. With an upper height of 100 it ends at -12
        // and is skipped.
        if (exclusion.maxY() > 0)
            setExclusion(lowerContainer, exclusion);
    }
    double lowerHeight = HVQLayoutManagerAdditions::layoutRectForTextContainer(*lowerManager, lowerContainer).height();
    double textColumn = insets.top + upperHeight + separation + lowerHeight + insets.bottom;
    double thumbnailColumn = insets.top + upperHeight + thumbnailInsets.top + thumbnailSize.height
        + thumbnailInsets.bottom + insets.bottom;
    // The taller column decides, rounded up so that a fraction does not cut off the last line:
    // 120.3 becomes 121.
    return { width, std::ceil(std::max(textColumn, thumbnailColumn)) };
}

gfx::Size HVQThumbnailSummaryView::sizeWithUpperString(text::AttributedString const& upper,
    text::AttributedString const& lower, gfx::EdgeInsets insets, gfx::Size thumbnailSize, double width)
{
    return sizeWithUpperString(
        upper, lower, HVQSectionFrontParagraphSpacing, insets, thumbnailSize, defaultThumbnailInsets, width);
}

gfx::Rect HVQThumbnailSummaryView::thumbnailFrame() const
{
    if (m_thumbnailSize.height <= 0)
        return gfx::Rect::zero();
    auto frame = frameForThumbnailWithBounds(bounds(), m_thumbnailSize, m_insets, m_thumbnailInsets);
    // The separation moves the frame down: y 13 with a separation of 5 becomes 18. The exclusions
    // read only the size of this frame, so the shift does not reach them.
    return { frame.minX(), frame.minY() + m_topBottomSeparation, frame.width(), frame.height() };
}

gfx::Size HVQThumbnailSummaryView::defaultSize() const { return containerSizeWithBounds(bounds(), m_insets); }

text::TextContainer* HVQThumbnailSummaryView::textContainerForLayoutManager(text::LayoutManager* manager)
{
    return textContainerForLayoutManager(manager, defaultSize());
}

text::TextContainer* HVQThumbnailSummaryView::upperTextContainer()
{
    return textContainerForLayoutManager(m_upperLayoutManager.get());
}

text::TextContainer* HVQThumbnailSummaryView::lowerTextContainer()
{
    return textContainerForLayoutManager(m_lowerLayoutManager.get());
}

gfx::Rect HVQThumbnailSummaryView::rectUsedByUpperTextContainer()
{
    return rectUsedByUpperLayoutManager(m_upperLayoutManager.get(), bounds(), m_insets);
}

void HVQThumbnailSummaryView::drawRect(gfx::Rect rect, gfx::Canvas& canvas)
{
    ui::View::drawRect(rect, canvas);
    drawUpperAttributedString(canvas);
    drawLowerAttributedString(canvas);
}

void HVQThumbnailSummaryView::drawUpperAttributedString(gfx::Canvas& canvas)
{
    auto* container = upperTextContainer();
    if (!container)
        return;
    auto glyphs = HVQLayoutManagerAdditions::glyphRange(*m_upperLayoutManager);
    auto thumbnail = thumbnailFrame();
    // Set again at each drawing, because the thumbnail setters only store their values and the
    // container may still hold an older exclusion.
    setExclusion(container,
        thumbnail.isEmpty() ? gfx::Rect {} : exclusionFromThumbnailRect(thumbnail, container, m_thumbnailInsets, 0));
    auto origin = startingLayoutPointWithInsets(m_insets);
    m_upperLayoutManager->drawBackgroundForGlyphRange(glyphs, origin, canvas);
    m_upperLayoutManager->drawGlyphsForGlyphRange(glyphs, origin, canvas);
}

void HVQThumbnailSummaryView::drawLowerAttributedString(gfx::Canvas& canvas)
{
    if (!m_lowerLayoutManager)
        return;
    auto glyphs = HVQLayoutManagerAdditions::glyphRange(*m_lowerLayoutManager);
    // Read after drawUpperAttributedString has set the upper exclusion, so wrapped lines count. In
    // the reverse order this could be the height from an earlier exclusion.
    double upperHeight = rectUsedByUpperTextContainer().height();
    gfx::Point origin { m_insets.left, m_insets.top + upperHeight + m_topBottomSeparation };
    auto* container = lowerTextContainer();
    if (!container)
        return;
    auto thumbnail = thumbnailFrame();
    // Subtracting the upper height moves the rectangle into the lower container's coordinates. One
    // that ends above the first line is set too, unlike in measureUpperString, but takes no room
    // from the text.
    setExclusion(container,
        thumbnail.isEmpty() ? gfx::Rect {}
                            : exclusionFromThumbnailRect(thumbnail, container, m_thumbnailInsets, -upperHeight));
    m_lowerLayoutManager->drawBackgroundForGlyphRange(glyphs, origin, canvas);
    m_lowerLayoutManager->drawGlyphsForGlyphRange(glyphs, origin, canvas);
}
