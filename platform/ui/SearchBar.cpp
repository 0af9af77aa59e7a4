/*
 * Puts a text field on a bar and, through a second class, shows search results under that bar.
 * Field events arrive at FieldDelegate or at the EditingChanged handler and go to the bar's
 * delegate first; the start of editing, text changes and Cancel then go on to the
 * SearchController, which turns them into setActive() and updateResults(). didInit() has to run
 * before most other calls, since it creates the field and the controller's bar. The bar points
 * back at its controller with a raw pointer, which the controller's destructor clears.
 */
#include "platform/ui/SearchBar.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
    constexpr gfx::Color barGray = gfx::Color::rgba255(201, 201, 206);
    constexpr gfx::Color fieldGray = gfx::Color::rgba255(142, 142, 147);

    class MagnifierGlyph : public View {
    public:
        using View::View;
        std::string className() const override { return "SearchBarMagnifier"; }
        void drawRect(gfx::Rect, gfx::Canvas& canvas) override
        {
            canvas.stroke(gfx::Path::oval({ 4, 4, 9, 9 }), fieldGray, 1.5);
            gfx::Path handle;
            handle.moveTo({ 11.8, 11.8 });
            handle.lineTo({ 16, 16 });
            canvas.stroke(handle, fieldGray, 1.5);
        }
    };
}

// The field's editing, heard as the search bar's.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar* bar)
        : m_bar(bar)
    {
    }
    bool textFieldShouldBeginEditing(TextField&) override
    {
        // With no delegate the answer is yes; the questions about ending editing and changing text
        // fall back the same way.
        auto d = m_bar->delegate();
        return !d || d->searchBarShouldBeginEditing(*m_bar);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        // The delegate may drop the last other reference to the bar, and m_bar is read again
        // afterwards, so the bar is held until this returns.
        auto keep = m_bar->shared_from_this();
        if (auto d = m_bar->delegate())
            d->searchBarTextDidBeginEditing(*m_bar);
        if (m_bar->m_controller)
            m_bar->m_controller->searchBarDidBeginEditing();
    }
    bool textFieldShouldEndEditing(TextField&) override
    {
        auto d = m_bar->delegate();
        return !d || d->searchBarShouldEndEditing(*m_bar);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto d = m_bar->delegate())
            d->searchBarTextDidEndEditing(*m_bar);
    }
    bool shouldChangeCharactersInRange(TextField&, core::Range range, std::u16string const& text) override
    {
        auto d = m_bar->delegate();
        return !d || d->searchBarShouldChangeTextInRange(*m_bar, range, text);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        if (auto d = m_bar->delegate())
            d->searchBarSearchButtonClicked(*m_bar);
        // Return is accepted with or without a delegate, which hears of the search but has no say
        // in it.
        return true;
    }

private:
    // The bar owns this delegate and outlives it.
    SearchBar* m_bar;
};

SearchBar::SearchBar()
    : SearchBar(gfx::Rect { 0, 0, 320, Height })
{
}

SearchBar::SearchBar(gfx::Rect frame)
    : View(frame)
{
}

SearchBar::~SearchBar()
{
    // m_field is null when didInit() never ran. A field still held elsewhere must not go on
    // calling into a bar that is gone.
    if (m_field)
        m_field->setDelegate({});
}

void SearchBar::didInit()
{
    setBackgroundColor(barGray);
    m_field = core::make<TextField>();
    m_field->setBackgroundColor(gfx::Color::whiteColor());
    m_field->layer().setCornerRadius(5);
    m_field->setFont(text::Font::systemFont(14));
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setReturnKeyType(ReturnKeyType::Search);
    m_field->setLeftView(core::make<MagnifierGlyph>(gfx::Rect { 0, 0, 24, 20 }));
    m_field->setLeftViewMode(TextFieldViewMode::Always);
    m_fieldDelegate = std::make_shared<FieldDelegate>(this);
    m_field->setDelegate(m_fieldDelegate);
    // The bar owns the field and the field keeps this handler, so a strong pointer here would form
    // a cycle and neither would be freed.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    m_field->addTarget(
        [weak](Control&, Event*) {
            auto self = std::static_pointer_cast<SearchBar>(weak.lock());
            if (!self)
                return;
            auto text = self->text();
            if (auto d = self->delegate())
                d->searchBarTextDidChange(*self, text);
            if (self->m_controller)
                self->m_controller->searchBarTextDidChange();
        },
        ControlEventEditingChanged);
    addSubview(m_field);
}

std::string SearchBar::text() const { return m_field->text(); }

void SearchBar::setText(std::string_view text) { m_field->setText(text); }

std::string const& SearchBar::placeholder() const { return m_field->placeholder(); }

void SearchBar::setPlaceholder(std::string placeholder) { m_field->setPlaceholder(std::move(placeholder)); }

void SearchBar::setSearchBarStyle(SearchBarStyle style)
{
    m_style = style;
    // Minimal has no bar color even with a tint set; the tint stays in m_barTint and shows again
    // once the style changes back.
    setBackgroundColor(style == SearchBarStyle::Minimal ? std::nullopt : std::optional(m_barTint.value_or(barGray)));
}

void SearchBar::setBarTintColor(std::optional<gfx::Color> color)
{
    m_barTint = color;
    // Setting the current style again recomputes the background from the new tint; nullopt brings
    // back barGray unless the style is Minimal.
    setSearchBarStyle(m_style);
}

void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    // Leaving on an unchanged value keeps a second Cancel button from being added over the first.
    if (shows == m_showsCancel)
        return;
    m_showsCancel = shows;
    if (shows) {
        m_cancel = Button::buttonWithType(ButtonType::System);
        m_cancel->setTitle("Cancel", ControlStateNormal);
        m_cancel->sizeToFit();
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        m_cancel->addTarget(
            [weak](Control&, Event*) {
                auto self = std::static_pointer_cast<SearchBar>(weak.lock());
                if (!self)
                    return;
                if (auto d = self->delegate())
                    d->searchBarCancelButtonClicked(*self);
                if (self->m_controller)
                    self->m_controller->searchBarCancelled();
            },
            ControlEventTouchUpInside);
        addSubview(m_cancel);
    } else if (m_cancel) {
        m_cancel->removeFromSuperview();
        m_cancel.reset();
    }
    setNeedsLayout();
    // Doing the pending layout inside the animation block is what makes the field's change of
    // width animate. Without a window the layout stays pending.
    if (animated && window())
        View::animate(0.25, [this] { layoutIfNeeded(); });
}

bool SearchBar::becomeFirstResponder() { return m_field->becomeFirstResponder(); }

bool SearchBar::resignFirstResponder() { return m_field->resignFirstResponder(); }

void SearchBar::layoutSubviews()
{
    // Works from the right edge inwards with margins of 8. At 320 wide with a Cancel button 50
    // wide, right starts at 312, the button sits at 262, right drops to 254 and the field spans 8
    // to 254. Without the button the field is 304 wide.
    auto size = bounds().size;
    double right = size.width - 8;
    if (m_cancel) {
        auto s = m_cancel->frame().size;
        m_cancel->setFrame({ right - s.width, (size.height - s.height) / 2, s.width, s.height });
        right -= s.width + 8;
    }
    m_field->setFrame({ 8, (size.height - 28) / 2, std::max(0.0, right - 8), 28 });
}

// --- SearchController

SearchController::SearchController(std::shared_ptr<ViewController> searchResultsController)
    : m_results(std::move(searchResultsController))
{
}

SearchController::~SearchController()
{
    // searchBarHandle() lets others keep the bar longer than this object lives, so the bar must
    // forget it here.
    if (m_searchBar)
        m_searchBar->setSearchController(nullptr);
}

void SearchController::didInit()
{
    m_searchBar = core::make<SearchBar>();
    m_searchBar->setSearchController(this);
}

void SearchController::loadView()
{
    auto view = core::make<View>(Screen::main().bounds());
    // m_dims is read only as the view loads, so it has to be set before then to have an effect.
    view->setBackgroundColor(m_dims ? gfx::Color(0, 0, 0, 0.4) : gfx::Color::clear());
    setView(view);
}

// Climbs from the bar through its superviews, skipping views without a view controller as owner
// and this controller itself. The first controller that defines a presentation context wins, then
// the window's root, and for a bar outside any window the outermost controller met on the way. The
// result is null if there is none of these.
ViewController* SearchController::presentationContext() const
{
    ViewController* last = nullptr;
    for (View* v = m_searchBar.get(); v; v = v->superview()) {
        auto* controller = dynamic_cast<ViewController*>(v->owner());
        if (!controller || controller == this)
            continue;
        if (controller->definesPresentationContext())
            return controller;
        last = controller;
    }
    if (auto* window = m_searchBar->window(); window && window->rootViewController())
        return window->rootViewController().get();
    return last;
}

void SearchController::setActive(bool active)
{
    // This also ends re-entry: becomeFirstResponder() below can lead back here through
    // searchBarDidBeginEditing(), and m_active is already true by then.
    if (active == m_active)
        return;
    // Holds the controller to the end of the call, since delegates or the removal from the parent
    // may release other references to it.
    auto self = std::static_pointer_cast<SearchController>(shared_from_this());
    if (active) {
        auto* context = presentationContext();
        // Failing here leaves the controller inactive, with no delegate told and no Cancel button
        // shown, so a later attempt starts afresh.
        if (!context || !context->isViewLoaded()) {
            core::log::warning("ui: the search controller has no controller to show its results in");
            return;
        }
        if (auto d = delegate())
            d->willPresentSearchController(*this);
        m_active = true;
        m_context = std::static_pointer_cast<ViewController>(context->shared_from_this());
        m_searchBar->setShowsCancelButton(true, true);
        context->addChildViewController(self);
        auto const& host = context->view();
        auto const& own = view();
        // The results cover the context below the bar.
        auto bar = m_searchBar->convertRectToView(m_searchBar->bounds(), host.get());
        // The clamp keeps the height from going negative when the bar lies outside the host. With
        // the bar's bottom at 64 in a host 480 high, the view starts at 64 and is 416 high.
        double top = std::clamp(bar.maxY(), 0.0, host->bounds().height());
        own->setFrame({ 0, top, host->bounds().width(), host->bounds().height() - top });
        own->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        if (m_results) {
            addChildViewController(m_results);
            auto const& results = m_results->view();
            results->setFrame(own->bounds());
            results->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
            own->addSubview(results);
            m_results->didMoveToParentViewController(this);
            results->setHidden(m_searchBar->text().empty());
        }
        host->addSubview(own);
        didMoveToParentViewController(context);
        if (!m_searchBar->isFirstResponder())
            m_searchBar->becomeFirstResponder();
        updateResults();
        std::weak_ptr<SearchController> weak = self;
        // The search may be cancelled or the controller destroyed before the commit, so both are
        // checked again and didPresent is then left out.
        ViewController::afterCommit([weak] {
            auto controller = weak.lock();
            if (controller && controller->m_active)
                if (auto d = controller->delegate())
                    d->didPresentSearchController(*controller);
        });
        return;
    }
    if (auto d = delegate())
        d->willDismissSearchController(*this);
    // Cleared before the field is touched, so that a text change reported while it is being
    // emptied stops in searchBarTextDidChange() instead of updating the results early.
    m_active = false;
    m_searchBar->resignFirstResponder();
    m_searchBar->setText("");
    m_searchBar->setShowsCancelButton(false, true);
    willMoveToParentViewController(nullptr);
    if (auto* own = viewIfLoaded())
        own->removeFromSuperview();
    removeFromParentViewController();
    m_context.reset();
    // Comes after the text is cleared and m_active is false, so the updater sees an inactive
    // controller with an empty bar.
    updateResults();
    if (auto d = delegate())
        d->didDismissSearchController(*this);
}

void SearchController::updateResults()
{
    // Only an active search with no text hides the results; an inactive one unhides them. Asking
    // for the view only if it is loaded avoids loading it just to hide it.
    if (m_results && m_results->isViewLoaded())
        m_results->viewIfLoaded()->setHidden(m_active && m_searchBar->text().empty());
    if (auto updater = searchResultsUpdater())
        updater->updateSearchResultsForSearchController(*this);
}

void SearchController::searchBarDidBeginEditing() { setActive(true); }

void SearchController::searchBarTextDidChange()
{
    if (m_active)
        updateResults();
}

void SearchController::searchBarCancelled() { setActive(false); }

}
