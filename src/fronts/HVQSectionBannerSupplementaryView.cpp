/*
 * Fills a banner view with a centred label for the last feed update and a thin line along the
 * bottom. didInit builds both subviews and then listens for changes of the stored update time;
 * each notification leads to updateTimestamp, which makes the text at once and hands it to the
 * label on the main queue.
 */
#include "fronts/HVQSectionBannerSupplementaryView.h"

#include "config/HVQDefaults.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"

void HVQSectionBannerSupplementaryView::didInit()
{
    setupLastUpdateTimeItems();
    setupBottomRule();
    // shared_from_this needs an owner, so this cannot run from a constructor. The observer holds
    // only a weak pointer; with a strong one the registration would keep the view alive.
    auto weakSelf = std::weak_ptr(std::static_pointer_cast<HVQSectionBannerSupplementaryView>(shared_from_this()));
    m_observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQDefaultsLastFeedUpdateValueChangedNotification, nullptr, [weakSelf](core::Notification const&) {
            if (auto self = weakSelf.lock())
                self->updateTimestamp();
        });
}

void HVQSectionBannerSupplementaryView::setupLastUpdateTimeItems()
{
    auto label = core::make<ui::Label>(bounds());
    label->setTextAlignment(text::TextAlignment::Center);
    label->setFont(quelmontMediumFontOfSize(sectionHeaderDateFontSize()));
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    label->setBackgroundColor(gfx::Color::whiteColor());
    addSubview(label);
    // Stored before updateTimestamp queues its block, which writes to this member.
    m_lastUpdateLabel = label;
    updateTimestamp();
}

void HVQSectionBannerSupplementaryView::setupBottomRule()
{
    double pixel = pixelHeight();
    // One pixel high and flush with the bottom: y is the height less the pixel.
    auto rule = core::make<ui::View>(gfx::Rect { { 0, bounds().size.height - pixel }, { bounds().size.width, pixel } });
    rule->setBackgroundColor(hvqcolor::gray204Color());
    addSubview(rule);
    m_bottomRule = rule;
}

std::string HVQSectionBannerSupplementaryView::lastUpdateTextForDate(core::Date date)
{
    // Made once and only read afterwards; the formatter guards itself.
    static core::DateFormatter const* const formatter = [] {
        auto* f = new core::DateFormatter;
        f->setDateFormat("h:mm a, EEEE, MMMM d, yyyy");
        return f;
    }();
    return core::Bundle::main().localizedString("LAST UPDATE: ", "")
        + core::uppercased(formatter->stringFromDate(date));
}

void HVQSectionBannerSupplementaryView::updateTimestamp()
{
    // With no stored date the banner shows the current time.
    auto date = HVQDefaults::lastUpdatedDate().value_or(core::Clock::now());
    std::string text = lastUpdateTextForDate(date);
    auto weakSelf = std::weak_ptr(std::static_pointer_cast<HVQSectionBannerSupplementaryView>(shared_from_this()));
    core::DispatchQueue::main().async([weakSelf, text = std::move(text)] {
        if (auto self = weakSelf.lock())
            self->m_lastUpdateLabel->setText(text);
    });
}
