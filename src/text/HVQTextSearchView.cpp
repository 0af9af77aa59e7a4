/*
 * Builds the find bar, lays its controls out by hand and turns taps, long presses and typing into
 * delegate messages. The bar comes from a registered builder that creates the views, stores them
 * in the bar and connects the buttons; waking it then adds colours and long-press recognizers and
 * leaves the match label hidden. Results travel the other way: the owner passes a count and an
 * index to setNumberOfMatches, which picks the label text and enables the arrows. The two spacing
 * constraints after Next double as state, since layoutSubviews reads them to decide whether the
 * label gets room. The label texts are shared by all bars.
 */
#include "text/HVQTextSearchView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/Range.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace {

constexpr std::string_view nibName = "HVQTextSearchView";
constexpr double margin = 8;
constexpr double buttonWidth = 44;
constexpr double doneWidth = 60;
constexpr double fieldHeight = 44;
constexpr double labelAnimationDuration = 0.4;

// Looked up anew at every bar's set-up and kept for all bars.
struct LabelTexts {
    std::string positionRegular;
    std::string positionCompact;
    std::string noMatchRegular;
    std::string noMatchCompact;
    std::string oneMatchRegular;
    std::string oneMatchCompact;
};
LabelTexts& labelTexts()
{
    static LabelTexts texts;
    return texts;
}

// Replaces the first %lu with the position and a later one with the count, copying everything else
// as it stands. "%lu of %lu" with 3 and 12 becomes "3 of 12". A translation can't swap the two
// numbers, because they are filled in by order of appearance. Near the end of the format compare
// sees fewer than three characters, so a lone trailing % is copied like any other character.
std::string fill(std::string const& format, unsigned long position, unsigned long count)
{
    // The format comes from the strings file: two %lu and nothing else.
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 3, "%lu") == 0) {
            out += std::to_string(n++ == 0 ? position : count);
            // The loop's own step skips the third character of the placeholder.
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

}

// The interface file: the arrangement of the bar is ours.
struct HVQTextSearchViewNib {
    static void build(ui::NibContents& contents)
    {
        // The size here is provisional: textSearchViewFromNibWithFrame sets the caller's frame
        // afterwards, and the container follows through its flexible width and height.
        auto bar = core::make<HVQTextSearchView>(gfx::Rect { 0, 0, 768, 64 });
        auto container = core::make<ui::View>(bar->bounds());
        container->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        bar->addSubview(container);
        auto field = core::make<ui::View>();
        field->setBackgroundColor(hvqcolor::gray246Color());
        field->layer().setCornerRadius(6);
        auto label = core::make<ui::Label>();
        label->setFont(text::Font::systemFont(15));
        label->setTextAlignment(text::TextAlignment::Center);
        auto makeButton = [](std::string title) {
            auto button = core::make<ui::Button>();
            button->setTitle(std::move(title), ui::ControlStateNormal);
            return button;
        };
        auto previous = makeButton("\u25B2");
        auto next = makeButton("\u25BC");
        auto done = makeButton("Done");
        auto rule = core::make<ui::View>();
        for (auto const& v : std::vector<std::shared_ptr<ui::View>> { previous, next, label, field, done, rule })
            container->addSubview(v);

        // The bar keeps these views by weak handle, so they have to be in the container, which
        // owns them, before the local pointers go out of scope.
        bar->m_containerView = container;
        bar->m_textSearchBar = field;
        bar->m_searchResultSummaryLabel = label;
        bar->m_previousButton = previous;
        bar->m_nextButton = next;
        bar->m_doneButton = done;
        bar->m_bottomRuleView = rule;
        using ui::LayoutAttribute;
        using ui::LayoutRelation;
        bar->m_nextToLabel = ui::LayoutConstraint::make(
            label, LayoutAttribute::Leading, LayoutRelation::Equal, next, LayoutAttribute::Trailing, 1, margin);
        bar->m_labelToSearchBar = ui::LayoutConstraint::make(
            field, LayoutAttribute::Leading, LayoutRelation::Equal, label, LayoutAttribute::Trailing, 1, margin);
        bar->m_nextToSearchBar = ui::LayoutConstraint::make(
            field, LayoutAttribute::Leading, LayoutRelation::Equal, next, LayoutAttribute::Trailing, 1, margin);
        // Awaking turns the label's spacing off: the bar starts with it hidden.
        bar->m_nextToLabel->setActive(true);
        bar->m_labelToSearchBar->setActive(true);
        bar->m_nextToSearchBar->setActive(true);

        // The handlers hold the bar weakly. The bar owns the container, which owns the buttons,
        // which own their handlers, so a strong capture would close a cycle and the bar would
        // never be released.
        previous->addTarget(
            [weak = std::weak_ptr(bar)](ui::Control&, ui::Event*) {
                if (auto b = weak.lock())
                    b->previousButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        next->addTarget(
            [weak = std::weak_ptr(bar)](ui::Control&, ui::Event*) {
                if (auto b = weak.lock())
                    b->nextButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        done->addTarget(
            [weak = std::weak_ptr(bar)](ui::Control&, ui::Event*) {
                if (auto b = weak.lock())
                    b->doneButtonTapped();
            },
            ui::ControlEventTouchUpInside);

        contents.topLevelViews.push_back(bar);
        contents.outlets["textSearchBar"] = field;
        contents.outlets["searchResultSummaryLabel"] = label;
        contents.outlets["previousButton"] = previous;
        contents.outlets["nextButton"] = next;
        contents.outlets["doneButton"] = done;
        contents.outlets["bottomRuleView"] = rule;
        contents.outlets["containerView"] = container;
    }
};

HVQTextSearchView::HVQTextSearchView()
    : HVQTextSearchView(gfx::Rect {})
{
}

HVQTextSearchView::HVQTextSearchView(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQTextSearchView::didInit() { lookUpLabelTexts(); }

// The builder is registered on the first call and reused afterwards. The result is null when the
// interface file can't be found, has no top-level view or starts with a view of another type, so
// callers must test it.
std::shared_ptr<HVQTextSearchView> HVQTextSearchView::textSearchViewFromNibWithFrame(gfx::Rect frame)
{
    if (!ui::Nib::exists(nibName))
        ui::Nib::registerNib(std::string(nibName), &HVQTextSearchViewNib::build);
    auto nib = ui::Nib::nibWithName(nibName);
    if (!nib)
        return nullptr;
    auto contents = nib->instantiate();
    if (contents.topLevelViews.empty())
        return nullptr;
    auto bar = std::dynamic_pointer_cast<HVQTextSearchView>(contents.topLevelViews.front());
    if (bar)
        bar->setFrame(frame);
    return bar;
}

// Overwrites the one set of texts that all bars read. A label already on screen keeps its old
// wording until setNumberOfMatches is called again.
void HVQTextSearchView::lookUpLabelTexts()
{
    auto const& bundle = core::Bundle::main();
    auto& t = labelTexts();
    t.positionRegular = bundle.localizedString("%lu of %lu", "");
    t.positionCompact = bundle.localizedString("%lu/%lu", "");
    t.noMatchRegular = bundle.localizedString("No Matches", "");
    t.noMatchCompact = bundle.localizedString("", "");
    t.oneMatchRegular = bundle.localizedString("1 Match", "");
    t.oneMatchCompact = bundle.localizedString("1/1", "");
}

// Needs the outlets and constraints that the builder stores, and a bar already owned by a shared
// pointer, as shared_from_this is used below. Each control is tested, so a missing one only loses
// its own set-up.
void HVQTextSearchView::awakeFromNib()
{
    ui::View::awakeFromNib();
    lookUpLabelTexts();
    setTintColor(hvqcolor::applicationTintColor());
    if (auto rule = bottomRuleView())
        rule->setBackgroundColor(hvqcolor::gray185Color());
    if (auto label = searchResultSummaryLabel()) {
        label->setTextColor(hvqcolor::gray102Color());
        // Transparent rather than removed: setSearchResultsLabelHidden fades it in later.
        // Switching off m_nextToLabel at the end of this method is what takes its room away in
        // layoutSubviews.
        label->setAlpha(0);
    }
    std::weak_ptr<HVQTextSearchView> weak = std::static_pointer_cast<HVQTextSearchView>(shared_from_this());
    if (auto previous = previousButton())
        previous->addGestureRecognizer(core::make<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& r) {
            if (auto self = weak.lock())
                self->previousButtonLongPress(r);
        }));
    if (auto next = nextButton())
        next->addGestureRecognizer(core::make<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& r) {
            if (auto self = weak.lock())
                self->nextButtonLongPress(r);
        }));
    if (m_nextToLabel)
        m_nextToLabel->setActive(false);
}

// The index counts from zero and the label from one. With 5 matches, index 0 disables Previous and
// reads "1 of 5" in the untranslated regular text; index 4 disables Next, since 4 < 4 is false,
// and reads "5 of 5". An index equal to core::NotFound disables both arrows and selects the
// no-match text, whatever the count. A single match has its own text and both arrows off.
void HVQTextSearchView::setNumberOfMatches(unsigned numberOfMatches, unsigned currentMatchIndex)
{
    m_currentMatchIndex = currentMatchIndex;
    m_numberOfMatches = numberOfMatches;
    bool found = currentMatchIndex != core::NotFound;
    if (auto previous = previousButton())
        previous->setEnabled(currentMatchIndex != 0 && found);
    if (auto next = nextButton())
        // Unsigned, as the bar has always compared: no matches gives the largest value.
        next->setEnabled(currentMatchIndex < numberOfMatches - 1u && found);
    auto label = searchResultSummaryLabel();
    if (!label)
        return;
    bool compact = shouldUseCompactWidth();
    auto const& t = labelTexts();
    if (!found)
        label->setText(compact ? t.noMatchCompact : t.noMatchRegular);
    else if (numberOfMatches == 1)
        label->setText(compact ? t.oneMatchCompact : t.oneMatchRegular);
    else
        label->setText(fill(compact ? t.positionCompact : t.positionRegular, currentMatchIndex + 1ul, numberOfMatches));
    // The new text may need another width, and the field takes what the label leaves.
    setNeedsLayout();
}

// Fades the label and swaps which constraint is active after Next: to the field while hidden, to
// the label while shown. layoutSubviews tests m_nextToLabel, so the two must change together.
// Without animation the same block runs with a duration of zero. The blocks hold the bar weakly,
// so it may be released while the fade is still running.
void HVQTextSearchView::setSearchResultsLabelHidden(bool hidden, bool animated)
{
    std::weak_ptr<HVQTextSearchView> weak = std::static_pointer_cast<HVQTextSearchView>(shared_from_this());
    ui::View::animate(
        animated ? labelAnimationDuration : 0, 0, ui::AnimationOptionNone,
        [weak, hidden] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto label = self->searchResultSummaryLabel())
                label->setAlpha(hidden ? 0 : 1);
            if (self->m_nextToSearchBar)
                self->m_nextToSearchBar->setActive(hidden);
            if (self->m_nextToLabel)
                self->m_nextToLabel->setActive(!hidden);
        },
        [weak](bool) {
            if (auto self = weak.lock())
                self->layoutIfNeeded();
        });
    setNeedsLayout();
}

void HVQTextSearchView::setBottomRuleViewHidden(bool hidden)
{
    if (auto rule = bottomRuleView())
        rule->setHidden(hidden);
}

// Both conditions must hold: a listed model and an upright orientation. The same phone on its
// side, or in any other orientation, gets the regular texts.
bool HVQTextSearchView::shouldUseCompactWidth() const
{
    // The 320-point-wide phones and an unlisted iPod touch, upright.
    static constexpr std::array narrowModels { 104, 105, 106, 108, 109, 300 };
    int type = typeOfDevice();
    if (std::find(narrowModels.begin(), narrowModels.end(), type) == narrowModels.end())
        return false;
    auto orientation = ui::Device::current().orientation();
    return orientation == ui::DeviceOrientation::Portrait || orientation == ui::DeviceOrientation::PortraitUpsideDown;
}

void HVQTextSearchView::playClickForCustomKeyTap() { ui::Device::current().playInputClick(); }

// The click sounds even without a delegate. The locked pointer keeps the delegate alive until its
// method returns; the same holds for the other two buttons, which matters for Done, where the
// delegate may be let go during the call.
void HVQTextSearchView::previousButtonTapped()
{
    playClickForCustomKeyTap();
    if (auto d = delegate())
        d->didRequestPreviousMatchInTextSearchView(*this);
}

void HVQTextSearchView::nextButtonTapped()
{
    playClickForCustomKeyTap();
    if (auto d = delegate())
        d->didRequestNextMatchInTextSearchView(*this);
}

void HVQTextSearchView::doneButtonTapped()
{
    playClickForCustomKeyTap();
    if (auto d = delegate())
        d->didFinishSearchingForTextInTextSearchView(*this);
}

// A long press reports several states while the finger stays down, so acting on Began alone makes
// one jump per press. Unlike a tap, the click comes after the delegate test: a press that nobody
// answers makes no sound.
void HVQTextSearchView::previousButtonLongPress(ui::GestureRecognizer& recognizer)
{
    auto d = delegate();
    if (recognizer.state() != ui::GestureRecognizerState::Began || !d
        || !d->respondsTo(HVQTextSearchViewDelegate::Optional::FirstMatch))
        return;
    playClickForCustomKeyTap();
    d->didRequestFirstMatchInTextSearchView(*this);
}

void HVQTextSearchView::nextButtonLongPress(ui::GestureRecognizer& recognizer)
{
    auto d = delegate();
    if (recognizer.state() != ui::GestureRecognizerState::Began || !d
        || !d->respondsTo(HVQTextSearchViewDelegate::Optional::FinalMatch))
        return;
    playClickForCustomKeyTap();
    d->didRequestFinalMatchInTextSearchView(*this);
}

void HVQTextSearchView::searchBarSearchButtonClicked()
{
    playClickForCustomKeyTap();
    if (auto d = delegate())
        d->didFinishEnteringNewSearchInTextSearchView(*this);
}

// Each change of the field is passed on at once, an emptied field included, so the delegate must
// cope with an empty phrase.
void HVQTextSearchView::searchBarTextDidChange(std::string const& text)
{
    playClickForCustomKeyTap();
    if (auto d = delegate())
        d->textSearchViewDidRequestNewSearchWithText(*this, text);
}

void HVQTextSearchView::searchBarTextDidBeginEditing()
{
    if (auto d = delegate(); d && d->respondsTo(HVQTextSearchViewDelegate::Optional::BeginEditing))
        d->didBeginEditingTextInTextSearchView(*this);
}

// Works from left to right with x as the running edge. In a 768 by 64 container y is 10, Previous
// takes 8 to 52 and Next 52 to 96. With a label of the minimum width, 90, the label starts at 104
// and the field at 202, 490 wide. With the label hidden the field starts at 104 and is 588 wide.
// Done starts at 700 in both cases.
void HVQTextSearchView::layoutSubviews()
{
    auto container = containerView();
    if (!container)
        return;
    auto b = container->bounds();
    double y = (b.height() - fieldHeight) / 2;
    double x = margin;
    // A missing view takes no width, so those after it move left.
    auto place = [&](std::shared_ptr<ui::View> const& v, double width) {
        if (!v)
            return;
        v->setFrame({ x, y, width, fieldHeight });
        x += width;
    };
    place(previousButton(), buttonWidth);
    place(nextButton(), buttonWidth);
    // Next is spaced from the label while it shows, from the field while it is hidden.
    auto label = searchResultSummaryLabel();
    if (label && m_nextToLabel && m_nextToLabel->isActive()) {
        x += m_nextToLabel->constant();
        place(label, std::max(90.0, label->sizeThatFits({ 0, 0 }).width));
        x += m_labelToSearchBar ? m_labelToSearchBar->constant() : margin;
    } else {
        // Zero width keeps the hidden label from lying over the field, while its position stays
        // right for when it is shown.
        if (label)
            label->setFrame({ x, y, 0, fieldHeight });
        x += m_nextToSearchBar ? m_nextToSearchBar->constant() : margin;
    }
    // Done is measured from the right edge and the field fills what lies between. In a very narrow
    // bar the field shrinks to zero instead of getting a negative width.
    double doneX = b.width() - margin - doneWidth;
    place(textSearchBar(), std::max(0.0, doneX - margin - x));
    x = doneX;
    place(doneButton(), doneWidth);
    if (auto rule = bottomRuleView()) {
        // One device pixel: half a point at scale 2. The lower bound of 1 keeps a scale of zero
        // from dividing by zero.
        double hairline = 1 / std::max(1.0, ui::Screen::main().scale());
        rule->setFrame({ 0, b.height() - hairline, b.width(), hairline });
    }
}
