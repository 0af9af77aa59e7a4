#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class SearchBar;
class SearchController;

// All optional.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) { }
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) { }
    virtual void searchBarTextDidChange(SearchBar&, std::string const& /*searchText*/) { }
    virtual bool searchBarShouldChangeTextInRange(SearchBar&, core::Range, std::u16string const&) { return true; }
    virtual void searchBarSearchButtonClicked(SearchBar&) { }
    virtual void searchBarCancelButtonClicked(SearchBar&) { }
};

enum class SearchBarStyle : int { Default = 0, Prominent = 1, Minimal = 2 };

// A search field (with its magnifier and clear button) on a bar, and a
// Cancel button when asked for. The field's editing reaches the delegate
// as the search bar's; the return key is the search button.
class SearchBar : public View {
public:
    static constexpr double Height = 44;

    SearchBar();
    explicit SearchBar(gfx::Rect frame);
    ~SearchBar() override;
    void didInit();

    std::string text() const;
    void setText(std::string_view text);
    std::string const& placeholder() const;
    void setPlaceholder(std::string placeholder);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);
    SearchBarStyle searchBarStyle() const { return m_style; }
    void setSearchBarStyle(SearchBarStyle style);
    std::optional<gfx::Color> barTintColor() const { return m_barTint; }
    void setBarTintColor(std::optional<gfx::Color> color);

    std::shared_ptr<SearchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { m_delegate = std::move(delegate); }

    TextField& searchField() const { return *m_field; }
    Button* cancelButton() const { return m_cancel.get(); }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const { return m_field->isFirstResponder(); }

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override { return { size.width, Height }; }
    std::optional<std::string> displayedText() const override { return text(); }

    // The search controller that owns this bar, if any (not for app code).
    void setSearchController(SearchController* controller) { m_controller = controller; }

private:
    class FieldDelegate;
    friend class FieldDelegate;

    std::shared_ptr<TextField> m_field;
    std::shared_ptr<FieldDelegate> m_fieldDelegate;
    std::shared_ptr<Button> m_cancel;
    bool m_showsCancel = false;
    SearchBarStyle m_style = SearchBarStyle::Default;
    std::optional<gfx::Color> m_barTint;
    std::weak_ptr<SearchBarDelegate> m_delegate;
    SearchController* m_controller = nullptr;
};

class SearchResultsUpdating {
public:
    virtual ~SearchResultsUpdating() = default;
    virtual void updateSearchResultsForSearchController(SearchController&) = 0;
};

class SearchControllerDelegate {
public:
    virtual ~SearchControllerDelegate() = default;
    virtual void willPresentSearchController(SearchController&) { }
    virtual void didPresentSearchController(SearchController&) { }
    virtual void willDismissSearchController(SearchController&) { }
    virtual void didDismissSearchController(SearchController&) { }
};

// Owns a search bar. Editing in the bar makes it active: the results
// controller's view comes up under the bar, in the view of the nearest
// controller that defines the presentation context (else the window's
// root), shown while the bar holds text (the clear button takes it away),
// and the updater hears every change of the text. Cancel, or
// setActive(false), clears the text and takes the results away.
class SearchController : public ViewController {
public:
    explicit SearchController(std::shared_ptr<ViewController> searchResultsController = nullptr);
    ~SearchController() override;
    void didInit();

    SearchBar& searchBar() const { return *m_searchBar; }
    std::shared_ptr<SearchBar> const& searchBarHandle() const { return m_searchBar; }
    std::shared_ptr<ViewController> const& searchResultsController() const { return m_results; }
    std::shared_ptr<SearchResultsUpdating> searchResultsUpdater() const { return m_updater.lock(); }
    void setSearchResultsUpdater(std::weak_ptr<SearchResultsUpdating> updater) { m_updater = std::move(updater); }
    std::shared_ptr<SearchControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SearchControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    bool dimsBackgroundDuringPresentation() const { return m_dims; }
    void setDimsBackgroundDuringPresentation(bool dims) { m_dims = dims; }
    bool hidesNavigationBarDuringPresentation() const { return m_hidesNavigationBar; }
    void setHidesNavigationBarDuringPresentation(bool hides) { m_hidesNavigationBar = hides; }

    bool isActive() const { return m_active; }
    void setActive(bool active);

    // The bar's side.
    void searchBarDidBeginEditing();
    void searchBarTextDidChange();
    void searchBarCancelled();

    void loadView() override;

private:
    ViewController* presentationContext() const;
    void updateResults();

    std::shared_ptr<SearchBar> m_searchBar;
    std::shared_ptr<ViewController> m_results;
    std::weak_ptr<SearchResultsUpdating> m_updater;
    std::weak_ptr<SearchControllerDelegate> m_delegate;
    std::weak_ptr<ViewController> m_context;
    bool m_dims = true;
    bool m_hidesNavigationBar = true;
    bool m_active = false;
};

}
