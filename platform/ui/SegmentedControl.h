/*
 * Declares a control that holds its segments by index, with the selection as one more index or
 * NoSegment. Calls with an index outside the row are ignored, answered with an empty or false
 * value, or brought into range.
 */
#pragma once

#include "platform/ui/Control.h"

#include <string>
#include <vector>

namespace ui {

// Segments with titles side by side; a tap selects one and sends
// ValueChanged (a momentary control forgets the selection again).
class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;

    SegmentedControl() = default;
    explicit SegmentedControl(std::vector<std::string> items);

    std::size_t numberOfSegments() const { return m_titles.size(); }
    void insertSegment(std::string title, std::size_t index);
    void removeSegment(std::size_t index);
    void removeAllSegments();
    void setTitle(std::string title, std::size_t segment);
    std::string titleForSegment(std::size_t segment) const;
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    // Takes effect at the next tap; a selection already made stays.
    void setMomentary(bool momentary) { m_momentary = momentary; }
    void setEnabled(bool enabled, std::size_t segment);
    bool isEnabledForSegment(std::size_t segment) const;

    gfx::Size sizeThatFits(gfx::Size) const override;
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    int segmentAt(gfx::Point p) const;
    std::vector<std::string> m_titles;
    // Runs parallel to m_titles and must keep the same length. It is declared after it because the
    // constructor sizes it from m_titles.
    std::vector<bool> m_enabled;
    int m_selected = NoSegment;
    bool m_momentary = false;
};

}
