/*
 * Shows the tracker's reports in three labels and flashes red on a memory warning. didInit creates
 * the labels, so it has to run before tracking, drawing or the label accessors. enableTracking
 * ties the view to the tracker by registering two observers and starting the profiling; from then
 * on the notifications drive the display. The observers and the delayed clear hold weak pointers,
 * so none of them keeps the view alive.
 */
#include "debug/HVQMemoryView.h"

#include "debug/HVQMemoryTracker.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQDrawingHelper.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Cache.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/ui/Label.h"

// Only the origin of the given frame is used; the size is fixed.
HVQMemoryView::HVQMemoryView(gfx::Rect frame)
    : ui::View(gfx::Rect { frame.origin, { width, height } })
{
}

void HVQMemoryView::didInit()
{
    setBackgroundColor(hvqcolor::gray204Color().withAlpha(0.9));
    layer().setCornerRadius(4);
    layer().setMasksToBounds(true);
    // Pairs each title with the member that receives its value label, so one loop can build all
    // three columns.
    struct Column {
        char const* title;
        double x;
        std::shared_ptr<ui::Label>* value;
    };
    Column const columns[]
        = { { "USED", 48, &m_usedLabel }, { "FREE", 160, &m_freeLabel }, { "CHANGE", 240, &m_deltaLabel } };
    for (auto const& column : columns) {
        auto title = core::make<ui::Label>(gfx::Rect { column.x, 10, 0, 0 });
        title->setText(column.title);
        title->setTextAlignment(text::TextAlignment::Center);
        title->setFont(helveticaNeueLightFontOfSize(12));
        title->sizeToFit();
        addSubview(title);
        // Taken after sizeToFit, as the title has no width before it. A title 30 points wide at x
        // 48 has its centre at 63, so its 90-point value label runs from 18 to 108.
        double centre = title->frame().origin.x + title->frame().size.width / 2;
        auto value = core::make<ui::Label>(gfx::Rect { centre - 45, 25, 90, 25 });
        value->setTextAlignment(text::TextAlignment::Center);
        value->setFont(helveticaNeueMediumFontOfSize(18));
        addSubview(value);
        *column.value = value;
    }
}

HVQMemoryView::~HVQMemoryView()
{
    // Profiling is shared by the whole app, so a view that isn't tracking must not stop it for
    // another.
    if (m_tracking)
        HVQMemoryTracker::stopProfilingMemory();
}

void HVQMemoryView::enableTracking(bool enabled)
{
    if (!enabled) {
        if (m_tracking)
            HVQMemoryTracker::stopProfilingMemory();
        m_tracking = false;
        m_reportObserver.reset();
        m_warningObserver.reset();
        return;
    }
    // shared_from_this needs the view to be owned by a shared_ptr already, so tracking can't be
    // turned on in the constructor.
    std::weak_ptr<HVQMemoryView> weak = std::static_pointer_cast<HVQMemoryView>(shared_from_this());
    auto& centre = core::NotificationCenter::defaultCenter();
    // Both observers are registered before profiling starts, because the first report is posted
    // during that call and would otherwise be missed.
    m_reportObserver = centre.addObserver(HVQMemoryNotification, nullptr, [weak](core::Notification const& n) {
        if (auto self = weak.lock())
            self->displayMemoryUpdate(n);
    });
    m_warningObserver = centre.addObserver(
        core::ApplicationDidReceiveMemoryWarningNotification, nullptr, [weak](core::Notification const&) {
            if (auto self = weak.lock())
                self->handleMemoryWarning();
        });
    m_tracking = true;
    HVQMemoryTracker::startProfilingMemory();
}

void HVQMemoryView::displayMemoryUpdate(core::Notification const& notification)
{
    auto text = [&](char const* key) {
        // A missing or non-text entry blanks its label instead of leaving an old figure on screen.
        auto const* value = notification.userInfo[key].asString();
        return value ? std::string(*value) : std::string();
    };
    m_usedLabel->setText(text("used"));
    m_freeLabel->setText(text("free"));
    m_deltaLabel->setText(text("delta"));
}

void HVQMemoryView::handleMemoryWarning()
{
    m_isWarning = true;
    setNeedsDisplay();
    // Numbers this flash so that a newer warning extends it. With warnings at 0 and 0.5 seconds,
    // the clear at 1.0 finds the count at 2 instead of 1 and does nothing; the one at 1.5 ends the
    // flash.
    unsigned flash = ++m_warnings;
    std::weak_ptr<HVQMemoryView> weak = std::static_pointer_cast<HVQMemoryView>(shared_from_this());
    core::DispatchQueue::main().after(1.0, [weak, flash] {
        auto self = weak.lock();
        if (!self || self->m_warnings != flash)
            return;
        self->m_isWarning = false;
        self->setNeedsDisplay();
    });
}

void HVQMemoryView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    // The label's frame is in this view's coordinates, so it can be used for drawing here as it
    // is.
    if (m_isWarning)
        HVQDrawingHelper::drawFilledRectangle(m_deltaLabel->frame(), canvas, 4, gfx::Color(1, 0, 0));
}
