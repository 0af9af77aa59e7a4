#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/IndexPath.h"

#include <functional>
#include <optional>

namespace ui {

// The touch on an item of a scroll view's content (a collection view's
// cell, a table's row): it highlights after the content delay, or at once
// when content touches are not delayed, or at the lift, whichever comes
// first; a drag cancels it. The owner shows the highlight (cells and
// delegate) through show.
class ContentTouchHighlight {
public:
    static constexpr double delay = 0.15;

    struct Hooks {
        std::function<bool(IndexPath)> shouldHighlight;
        std::function<void(IndexPath, bool highlighted)> show;
    };
    explicit ContentTouchHighlight(Hooks hooks);
    ~ContentTouchHighlight();
    ContentTouchHighlight(ContentTouchHighlight const&) = delete;
    ContentTouchHighlight& operator=(ContentTouchHighlight const&) = delete;

    // A touch began on the item (a touch before is cancelled).
    void begin(IndexPath indexPath, bool delayed);
    // The touch lifted: a highlight still waiting happens now. Answers the
    // item to select when it was highlighted; the highlight stays until cancel.
    std::optional<IndexPath> lift();
    // Takes the highlight away (and the touch).
    void cancel();
    std::optional<IndexPath> const& touched() const { return m_touched; }
    bool isHighlighted(IndexPath indexPath) const { return m_highlighted && m_touched == indexPath; }

private:
    void highlightNow();

    Hooks m_hooks;
    std::optional<IndexPath> m_touched;
    bool m_highlighted = false;
    core::RunLoop::Token m_token = 0;
};

}
