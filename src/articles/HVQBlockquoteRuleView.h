#pragma once

#include "text/HVQTextView.h"

#include "platform/core/Range.h"
#include "platform/ui/View.h"

// A rule beside one quoted passage of the body text; the text view places
// it beside the glyphs of its range. Made only from its range: the plain
// initializers are not offered.
class HVQBlockquoteRuleView : public ui::View, public HVQTextRangeHolder {
public:
    explicit HVQBlockquoteRuleView(core::Range blockquoteRange)
        : m_range(blockquoteRange)
    {
    }

    core::Range range() const override { return m_range; }
    void setRange(core::Range range) { m_range = range; }

private:
    core::Range m_range;
};
