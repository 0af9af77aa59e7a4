#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Label;
}

// The testers' memory overlay: used, free and change figures, 320 × 60
// points, with a red flash behind the change on each memory warning.
class HVQMemoryView : public ui::View {
public:
    static constexpr double width = 320;
    static constexpr double height = 60;

    explicit HVQMemoryView(gfx::Rect frame);
    void didInit();
    ~HVQMemoryView() override;

    void enableTracking(bool enabled);
    void displayMemoryUpdate(core::Notification const& notification);
    void handleMemoryWarning();
    bool isWarning() const { return m_isWarning; }

    ui::Label& usedLabel() const { return *m_usedLabel; }
    ui::Label& freeLabel() const { return *m_freeLabel; }
    ui::Label& deltaLabel() const { return *m_deltaLabel; }

    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    std::shared_ptr<ui::Label> m_usedLabel, m_freeLabel, m_deltaLabel;
    core::ObserverToken m_reportObserver, m_warningObserver;
    bool m_isWarning = false;
    bool m_tracking = false;
    unsigned m_warnings = 0; // which flash a delayed clear belongs to
};
