#pragma once

#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The banner that says when the content was last updated: "LAST UPDATE: "
// and the date and time in capitals, with a hairline along its bottom.
class HVQSectionBannerSupplementaryView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    void didInit();

    std::shared_ptr<ui::Label> const& lastUpdateLabel() const { return m_lastUpdateLabel; }
    std::shared_ptr<ui::View> const& bottomRule() const { return m_bottomRule; }

    void setupLastUpdateTimeItems();
    void setupBottomRule();
    // Any thread; the label changes on the main queue.
    void updateTimestamp();

    // The text for a date, as the banner shows it.
    static std::string lastUpdateTextForDate(core::Date date);

private:
    std::shared_ptr<ui::Label> m_lastUpdateLabel;
    std::shared_ptr<ui::View> m_bottomRule;
    core::ObserverToken m_observer;
};
