/*
 * Drives a text field, the keyboard, a search bar and a refresh control with simulated touches,
 * typed keys and direct calls, in a harness window of 1024 by 768. The fixture puts one field in
 * the window, and a recorder that is its delegate, event target and notification observer turns
 * the callbacks into strings in one log. A test acts, lets the harness run until idle or for a set
 * time, then compares the log with a literal list, so the order of callbacks counts as much as
 * their presence. Taking the log empties it, which is how a test drops the messages of its setup.
 * The search and refresh tests take the field out first and keep their own log or counter.
 */
#include "ControllerTestSupport.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using uitest::Log;

namespace {

// The casts to int cut fractions off, so the logged text stays short and exact: a frame at 0, 768
// of size 1024 by 0 gives "0,768,1024x0".
std::string rect(gfx::Rect r)
{
    return std::to_string(int(r.minX())) + "," + std::to_string(int(r.minY())) + "," + std::to_string(int(r.width()))
        + "x" + std::to_string(int(r.height()));
}

// Writes what a field, its events and the keyboard say to one log.
struct Recorder : TextFieldDelegate {
    // Shared, because the handlers below capture this pointer by value rather than the recorder
    // itself. They can still write to the log if they outlive the recorder, and they form no
    // ownership cycle with it.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    // The delegate's answers for beginning and ending. A test flips them between steps, and the
    // question is logged even when the answer is no.
    bool allowBegin = true;
    bool allowEnd = true;
    std::vector<core::ObserverToken> tokens;

    // Registers with no particular sender, unlike the text notifications in observe(), which are
    // tied to one field. The tokens are held for the recorder's lifetime.
    void observeKeyboard()
    {
        auto& center = core::NotificationCenter::defaultCenter();
        for (auto name : { KeyboardWillShowNotification, KeyboardDidShowNotification, KeyboardWillHideNotification,
                 KeyboardDidHideNotification }) {
            tokens.push_back(center.addObserver(name, nullptr, [log = log](core::Notification const& n) {
                auto end = Keyboard::rectFromUserInfo(n.userInfo, KeyboardFrameEndUserInfoKey);
                // One line per notification: name without its first two characters, end frame,
                // duration, curve. to_string gives six decimals, so 0.250000 is cut to its first
                // four characters, 0.25. A missing end frame is logged as "none" instead of being
                // dereferenced.
                log->push_back(n.name.substr(2) + " " + (end ? rect(*end) : "none") + " "
                    + std::to_string(n.userInfo[KeyboardAnimationDurationUserInfoKey].doubleValue()).substr(0, 4) + " "
                    + std::to_string(n.userInfo[KeyboardAnimationCurveUserInfoKey].integerValue()));
            }));
        }
    }
    void observe(TextField& field)
    {
        field.addTarget(
            [log = log](Control&, Event*) { log->push_back("EditingDidBegin"); }, ControlEventEditingDidBegin);
        // The cast holds because this handler is only ever added to a TextField. It reads the text
        // when the event fires, so the log shows the value after the change.
        field.addTarget(
            [log = log](Control& c, Event*) { log->push_back("EditingChanged " + static_cast<TextField&>(c).text()); },
            ControlEventEditingChanged);
        field.addTarget([log = log](Control&, Event*) { log->push_back("EditingDidEnd"); }, ControlEventEditingDidEnd);
        field.addTarget(
            [log = log](Control&, Event*) { log->push_back("EditingDidEndOnExit"); }, ControlEventEditingDidEndOnExit);
        auto& center = core::NotificationCenter::defaultCenter();
        // Passing the field as the sender keeps other fields' editing out of the log. Cutting 15
        // characters leaves the name from "Did" on, as in "note DidChangeNotification".
        for (auto name : { TextFieldTextDidBeginEditingNotification, TextFieldTextDidChangeNotification,
                 TextFieldTextDidEndEditingNotification })
            tokens.push_back(center.addObserver(name, &field,
                [log = log](core::Notification const& n) { log->push_back("note " + n.name.substr(15)); }));
    }
    bool textFieldShouldBeginEditing(TextField&) override
    {
        log->push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { log->push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override
    {
        log->push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { log->push_back("didEnd"); }
    // Logs the range as location+length in UTF-16 units, before the change is made. An empty
    // replacement, which is a deletion, is let through first, so s[0] is read only when there is
    // one. Only the first unit is tested, which is enough for keys that arrive one character at a
    // time.
    bool shouldChangeCharactersInRange(TextField&, core::Range r, std::u16string const& s) override
    {
        log->push_back("shouldChange " + std::to_string(r.location) + "+" + std::to_string(r.length) + " '"
            + core::fromU16(s) + "'");
        // No digits.
        return s.empty() || s[0] < u'0' || s[0] > u'9';
    }
    bool textFieldShouldClear(TextField&) override
    {
        log->push_back("shouldClear");
        return true;
    }
    bool textFieldShouldReturn(TextField&) override
    {
        log->push_back("shouldReturn");
        return true;
    }
    // Clears the log in place instead of swapping in a new one, since the registered handlers hold
    // the same object and would go on writing to the old one.
    Log take()
    {
        auto copy = *log;
        log->clear();
        return copy;
    }
};

class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::resetForTesting();
        field = core::make<TextField>(gfx::Rect { 40, 40, 400, 34 });
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setPlaceholder("Email address");
        field->setDelegate(recorder);
        recorder->observe(*field);
        recorder->observeKeyboard();
        h.window().addSubview(field);
        h.runUntilIdle();
    }
    // Taps the centre of a view and lets the touch finish. The assertions return from this helper
    // only: a failure is recorded, but the calling test goes on.
    void tap(View& v)
    {
        ASSERT_TRUE(h.touches().tap(ui::testing::Harness::centerOf(v)));
        ASSERT_TRUE(h.finishTouches());
    }

    // Members are destroyed in reverse order, so the fixture lets go of the field first, then the
    // recorder, and the harness goes last.
    ui::testing::Harness h;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<TextField> field;
};

// A view that takes first responder for its accessory only, as the find bar does.
struct AccessoryHolder : View {
    using View::View;
    // Handed out afresh on each inputAccessoryView() call. Assigning it tells nobody, so a holder
    // that is already first responder needs reloadInputViews() for the change to show. Null means
    // no accessory.
    std::shared_ptr<View> accessory;
    bool canBecomeFirstResponder() const override { return true; }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory; }
};

}

TEST_F(FieldsTest, EditingByTheKeyboardReachesTheDelegateEventsAndNotificationsInOrder)
{
    tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(recorder->take(),
        (Log { "shouldBegin", "didBegin", "EditingDidBegin", "note DidBeginEditingNotification",
            "KeyboardWillShowNotification 0,768,1024x0 0.25 7" }));
    // The logged animation lasts 0.25 seconds, so 0.3 carries the clock past its end, and only
    // then does the DidShow notification arrive.
    h.advance(0.3);
    EXPECT_EQ(recorder->take(), (Log { "KeyboardDidShowNotification 0,768,1024x0 0.25 7" }));
    // The desktop's keys take no room on screen.
    EXPECT_EQ(Keyboard::shared().frame(), (gfx::Rect { 0, 768, 1024, 0 }));

    // A refused key changes nothing; a backspace takes a whole character.
    EXPECT_TRUE(Keyboard::shared().type("a7\xF0\x9F\x98\x80"));
    // The refused '7' gets a question but no change event, and the next question still stands at
    // 1+0, which shows that the insertion point did not move.
    EXPECT_EQ(recorder->take(),
        (Log { "shouldChange 0+0 'a'", "EditingChanged a", "note DidChangeNotification", "shouldChange 1+0 '7'",
            "shouldChange 1+0 '\xF0\x9F\x98\x80'", "EditingChanged a\xF0\x9F\x98\x80", "note DidChangeNotification" }));
    // The last character is four bytes in UTF-8 but two units in UTF-16, so the caret stands at 1
    // + 2 = 3. The backspace must take both units, or half a surrogate pair would be left behind.
    EXPECT_EQ(field->selectedRange(), (core::Range { 3, 0 }));
    EXPECT_TRUE(Keyboard::shared().pressBackspace());
    EXPECT_EQ(field->text(), "a");
    recorder->take();
    EXPECT_TRUE(Keyboard::shared().pressReturn());
    // Return does not end the editing, even with the delegate agreeing: no "shouldEnd" is logged,
    // and the field is still first responder for the steps below.
    EXPECT_EQ(recorder->take(), (Log { "shouldReturn", "EditingDidEndOnExit" }));
    EXPECT_EQ(field->text(), "a") << "return types no newline";

    // The delegate may keep the editing; then it ends.
    recorder->allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    recorder->allowEnd = true;
    EXPECT_TRUE(field->resignFirstResponder());
    h.advance(0.3);
    // The first "shouldEnd" belongs to the refused attempt, which logs nothing more. The second is
    // followed by the whole closing sequence.
    EXPECT_EQ(recorder->take(),
        (Log { "shouldEnd", "shouldEnd", "didEnd", "EditingDidEnd", "note DidEndEditingNotification",
            "KeyboardWillHideNotification 0,768,1024x0 0.25 7", "KeyboardDidHideNotification 0,768,1024x0 0.25 7" }));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_FALSE(Keyboard::shared().type("b")) << "no one takes keys now";
    EXPECT_EQ(field->text(), "a");
}

TEST_F(FieldsTest, TheClearButtonAndARefusedBeginning)
{
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("hello");
    h.runUntilIdle();
    ASSERT_TRUE(field->clearButton());
    EXPECT_TRUE(field->clearButton()->isHidden()) << "only while editing";
    ASSERT_TRUE(field->becomeFirstResponder());
    h.runUntilIdle();
    EXPECT_FALSE(field->clearButton()->isHidden());
    // Drops the messages of the beginning and of the keyboard coming up, so that the next
    // comparison sees the clear button alone.
    recorder->take();
    tap(*field->clearButton());
    // Clearing asks shouldClear and not shouldChange. The space after "EditingChanged" is the
    // separator before a text that is now empty.
    EXPECT_EQ(recorder->take(), (Log { "shouldClear", "EditingChanged ", "note DidChangeNotification" }));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isFirstResponder());
    field->resignFirstResponder();
    h.advance(0.3);

    recorder->allowBegin = false;
    // Drops what ending the first session logged. After the refusal a lone "shouldBegin" then
    // proves that no begin event and no keyboard notification followed.
    recorder->take();
    tap(*field);
    EXPECT_EQ(recorder->take(), (Log { "shouldBegin" }));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(FieldsTest, TheKeyboardFrameCarriesTheInputAccessoryView)
{
    auto bar = core::make<View>(gfx::Rect { 0, 0, 100, 64 });
    bar->setBackgroundColor(gfx::Color::white(0.9));
    auto holder = core::make<AccessoryHolder>(gfx::Rect { 600, 40, 50, 50 });
    holder->accessory = bar;
    h.window().addSubview(holder);
    struct Case {
        // Kept as a function so that focus moves inside the loop, not while the table is being
        // built.
        std::function<bool()> focus;
        gfx::Rect frame;
        gfx::Rect accessory;
    };
    // Set before the field takes focus, because an accessory given to a focused responder shows
    // only after a reload.
    field->setInputAccessoryView(core::make<View>(gfx::Rect { 0, 0, 10, 44 }));
    std::vector<Case> cases {
        // The accessory alone at the bottom.
        { [&] { return holder->becomeFirstResponder(); }, { 0, 704, 1024, 64 }, { 0, 704, 1024, 64 } },
        // The accessory over the desktop's keys, which take no room.
        { [&] { return field->becomeFirstResponder(); }, { 0, 724, 1024, 44 }, { 0, 724, 1024, 44 } },
    };
    // The order matters: the holder is still first responder when the second case runs, so the
    // accessory is replaced directly, without the keyboard going away between. Accessories are
    // stretched to the window's width and keep their height: 768 - 64 = 704, then 768 - 44 = 724.
    for (auto const& c : cases) {
        ASSERT_TRUE(c.focus());
        h.runUntilIdle();
        EXPECT_TRUE(Keyboard::shared().isVisible());
        EXPECT_EQ(Keyboard::shared().frame(), c.frame);
        auto accessory = h.window().firstResponder()->inputAccessoryView();
        ASSERT_TRUE(accessory);
        EXPECT_EQ(ui::testing::Harness::frameInWindow(*accessory), c.accessory);
    }
    field->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

// An accessory given to the responder that already has the keys shows once
// its input views are reloaded, and only then.
TEST_F(FieldsTest, AnAccessorySetWhileFocusedShowsOnReload)
{
    auto holder = core::make<AccessoryHolder>(gfx::Rect { 600, 40, 50, 50 });
    h.window().addSubview(holder);
    ASSERT_TRUE(holder->becomeFirstResponder());
    h.runUntilIdle();
    // The holder takes no text and has no accessory yet, so being first responder alone brings
    // nothing up.
    EXPECT_FALSE(Keyboard::shared().isVisible());
    holder->accessory = core::make<View>(gfx::Rect { 0, 0, 100, 64 });
    ASSERT_TRUE(holder->becomeFirstResponder()) << "already first: nothing changes";
    h.runUntilIdle();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    holder->reloadInputViews();
    h.runUntilIdle();
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_TRUE(holder->accessory->window()) << "the accessory is on screen";
    // Reloading from a responder without the keys changes nothing.
    field->reloadInputViews();
    // The field's reload must neither steal focus nor disturb the holder's accessory.
    EXPECT_EQ(h.window().firstResponder(), holder.get());
}

// A field inside the accessory on screen (a find bar's own field) keeps the
// accessory up above the keys it brings.
TEST_F(FieldsTest, AFieldInsideTheAccessoryKeepsItUp)
{
    auto bar = core::make<View>(gfx::Rect { 0, 0, 100, 64 });
    auto holder = core::make<AccessoryHolder>(gfx::Rect { 600, 40, 50, 50 });
    holder->accessory = bar;
    h.window().addSubview(holder);
    auto inner = core::make<TextField>(gfx::Rect { 10, 10, 200, 40 });
    bar->addSubview(inner);
    ASSERT_TRUE(holder->becomeFirstResponder());
    h.runUntilIdle();
    // Focus leaves the holder, and the inner field has no accessory of its own. If the bar were
    // dropped for that reason, the field being edited would leave the screen along with it.
    ASSERT_TRUE(inner->becomeFirstResponder());
    h.runUntilIdle();
    // Still the bar's 64 points at the bottom, 768 - 64 = 704, since the keys add no height.
    EXPECT_EQ(Keyboard::shared().frame(), (gfx::Rect { 0, 704, 1024, 64 }));
    EXPECT_EQ(ui::testing::Harness::frameInWindow(*bar), (gfx::Rect { 0, 704, 1024, 64 }));
    // Elsewhere again, the accessory goes.
    ASSERT_TRUE(field->becomeFirstResponder());
    h.runUntilIdle();
    EXPECT_FALSE(bar->window());
}

TEST_F(FieldsTest, SearchBarAndSearchControllerFollowTheField)
{
    // One object plays all three roles, so a single log shows how the calls of the controller, the
    // updater and the search bar interleave.
    struct Updater : SearchResultsUpdating, SearchControllerDelegate, SearchBarDelegate {
        Log log;
        void updateSearchResultsForSearchController(SearchController& c) override
        {
            log.push_back("update '" + c.searchBar().text() + "'" + (c.isActive() ? " active" : ""));
        }
        void willPresentSearchController(SearchController&) override { log.push_back("willPresent"); }
        void didPresentSearchController(SearchController&) override { log.push_back("didPresent"); }
        void willDismissSearchController(SearchController&) override { log.push_back("willDismiss"); }
        void didDismissSearchController(SearchController&) override { log.push_back("didDismiss"); }
        void searchBarTextDidChange(SearchBar&, std::string const& t) override { log.push_back("textDidChange " + t); }
        void searchBarSearchButtonClicked(SearchBar&) override { log.push_back("searchButton"); }
        void searchBarCancelButtonClicked(SearchBar&) override { log.push_back("cancelButton"); }
    };
    // The field covers y from 40 to 74 and would share the space of the search bar, placed below
    // at y from 20 to 64.
    field->removeFromSuperview();
    auto updater = std::make_shared<Updater>();
    auto results = core::make<ViewController>();
    auto search = core::make<SearchController>(results);
    search->setSearchResultsUpdater(updater);
    search->setDelegate(updater);
    search->searchBar().setDelegate(updater);
    search->searchBar().setPlaceholder("Search articles");
    auto root = core::make<ViewController>();
    h.window().setRootViewController(root);
    search->searchBarHandle()->setFrame({ 0, 20, 1024, 44 });
    root->view()->addSubview(search->searchBarHandle());
    h.runUntilIdle();

    tap(search->searchBar().searchField());
    h.runUntilIdle();
    EXPECT_TRUE(search->isActive());
    ASSERT_TRUE(search->searchBar().cancelButton());
    // While active, the search controller is a child of the controller whose view holds the bar.
    // Dismissing undoes this, as checked at the end.
    EXPECT_EQ(search->parentViewController(), root.get());
    // The bar's top plus its height: 20 + 44 = 64.
    EXPECT_EQ(ui::testing::Harness::frameInWindow(*search->view()).minY(), 64) << "the results start under the bar";
    Keyboard::shared().type("mars");
    Keyboard::shared().pressReturn();
    ASSERT_TRUE(h.writePNG("search-active"));
    // The first update comes between the two present calls, with empty text. After that each typed
    // character gives a textDidChange and then an update, and return adds only "searchButton".
    EXPECT_EQ(updater->log,
        (Log { "willPresent", "update '' active", "didPresent", "textDidChange m", "update 'm' active",
            "textDidChange ma", "update 'ma' active", "textDidChange mar", "update 'mar' active", "textDidChange mars",
            "update 'mars' active", "searchButton" }));
    EXPECT_FALSE(results->view()->isHidden());
    updater->log.clear();

    tap(*search->searchBar().cancelButton());
    h.runUntilIdle();
    // The update on dismissal has no "active" and an empty text, so the controller is already
    // inactive and the text cleared when the updater is asked. That clearing sends no
    // textDidChange.
    EXPECT_EQ(updater->log, (Log { "cancelButton", "willDismiss", "update ''", "didDismiss" }));
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(search->searchBar().text(), "");
    EXPECT_FALSE(search->searchBar().isFirstResponder());
    EXPECT_FALSE(search->parentViewController());
    EXPECT_FALSE(search->searchBar().cancelButton());
}

TEST_F(FieldsTest, PullingPastTheTriggerRefreshesOnceAndEndingGivesTheInsetBack)
{
    field->removeFromSuperview();
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    struct Source : CollectionViewDataSource {
        // At most three 300-point items fit across 1024, so 12 items make at least four rows of
        // 200, or 800 points. That is taller than the 768-point view, so the content can scroll.
        long numberOfItemsInSection(CollectionView&, long) override { return 12; }
        std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv, IndexPath p) override
        {
            auto cell = cv.dequeueReusableCell("c", p);
            // The blue part falls with the item number, from 0.8 for item 0 to 0.25 for item 11,
            // so it stays within range.
            cell->setBackgroundColor(gfx::Color(0.3, 0.5, 0.8 - 0.05 * double(p.item)));
            return cell;
        }
    };
    layout->setItemSize({ 300, 200 });
    auto source = std::make_shared<Source>();
    auto collection = core::make<CollectionView>(gfx::Rect { 0, 0, 1024, 768 }, layout);
    // The identifier must match the one the data source dequeues, and be registered before the
    // first layout asks for cells.
    collection->registerCellClass<CollectionViewCell>("c");
    collection->setDataSource(source);
    collection->setBackgroundColor(gfx::Color::white(0.96));
    h.window().addSubview(collection);
    auto refresh = core::make<RefreshControl>();
    int changed = 0;
    refresh->addTarget([&](Control&, Event*) { ++changed; }, ControlEventValueChanged);
    collection->addSubview(refresh);
    h.runUntilIdle();
    // The control sits just above the content's origin, out of sight at offset 0, and takes the
    // collection's width.
    EXPECT_EQ(refresh->frame(), (gfx::Rect { 0, -60, 1024, 60 }));

    // A short pull only bounces.
    ASSERT_TRUE(h.touches().drag({ 500, 200 }, { 500, 300 }, 0.5, 10));
    ASSERT_TRUE(h.finishTouches());
    ASSERT_TRUE(h.runUntil([&] { return !collection->isDecelerating(); }));
    EXPECT_EQ(changed, 0);
    EXPECT_DOUBLE_EQ(collection->contentOffset().y, 0);

    ASSERT_TRUE(h.touches().drag({ 500, 200 }, { 500, 600 }, 0.8, 20));
    ASSERT_TRUE(h.finishTouches());
    // The bounce back has to finish before the resting offset can be compared.
    ASSERT_TRUE(h.runUntil([&] { return !collection->isDecelerating(); }));
    h.runUntilIdle();
    EXPECT_EQ(changed, 1) << "once, while the drag went on";
    EXPECT_TRUE(refresh->isRefreshing());
    // The added inset equals the control's height of 60, so the resting offset of -60 brings its
    // frame, from -60 to 0, into view.
    EXPECT_DOUBLE_EQ(collection->contentInset().top, 60);
    EXPECT_DOUBLE_EQ(collection->contentOffset().y, -60) << "the content rests below the spinner";
    ASSERT_TRUE(h.writePNG("refreshing"));

    refresh->endRefreshing();
    // The content slides back over time, so the test waits for the offset instead of reading it at
    // once.
    ASSERT_TRUE(h.runUntil([&] { return collection->contentOffset().y == 0; }));
    EXPECT_DOUBLE_EQ(collection->contentInset().top, 0);
    EXPECT_FALSE(refresh->isRefreshing());

    refresh->beginRefreshing();
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(changed, 1) << "beginRefreshing in code sends nothing";
    EXPECT_DOUBLE_EQ(collection->contentInset().top, 60);
    // Removed while still refreshing, with no endRefreshing(), so leaving the view is what must
    // take the 60 points off the inset.
    refresh->removeFromSuperview();
    EXPECT_DOUBLE_EQ(collection->contentInset().top, 0) << "a control that leaves gives the inset back";
}

TEST_F(FieldsTest, FieldsDrawTheirPartsAndNothingForTheKeyboard)
{
    auto secure = core::make<TextField>(gfx::Rect { 40, 90, 400, 34 });
    secure->setBorderStyle(TextBorderStyle::RoundedRect);
    secure->setSecureTextEntry(true);
    secure->setText("secret");
    h.window().addSubview(secure);
    auto bar = core::make<SearchBar>(gfx::Rect { 0, 150, 1024, 44 });
    bar->setText("weather");
    bar->setShowsCancelButton(true);
    h.window().addSubview(bar);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("reader@example.com");
    ASSERT_TRUE(field->becomeFirstResponder());
    h.runUntilIdle();
    // Secure entry does not alter the text the harness reads: it is the real string, not a masked
    // one.
    EXPECT_EQ(ui::testing::Harness::textOf(*secure), "secret");
    EXPECT_FALSE(field->clearButton()->isHidden());
    // Visible is a state of its own, not a matter of size: the keyboard counts as visible here
    // although its keys take no room.
    EXPECT_TRUE(Keyboard::shared().isVisible());
    // The keys are the desktop's: nothing of them is drawn over the window.
    EXPECT_TRUE(!h.window().hasOverlayView() || h.window().overlayView().subviews().empty());
    ASSERT_TRUE(h.writePNG("fields"));
}

TEST_F(FieldsTest, AnInputViewTakesThePlaceOfTheKeys)
{
    auto picker = core::make<View>(gfx::Rect { 0, 0, 10, 304 });
    // Both views are set before focus, so they come up with the keyboard and need no reload.
    field->setInputView(picker);
    field->setInputAccessoryView(core::make<View>(gfx::Rect { 0, 0, 10, 44 }));
    ASSERT_TRUE(field->becomeFirstResponder());
    h.runUntilIdle();
    // The picker's own height where the keys were, the accessory over it, no keys.
    EXPECT_EQ(Keyboard::shared().frame(), (gfx::Rect { 0, 420, 1024, 348 }));
    // The two heights add up to 304 + 44 = 348, so the keyboard starts at 768 - 348 = 420. The
    // accessory takes the first 44 points, and the picker runs from 464 down to 768, widened from
    // 10 to 1024.
    EXPECT_EQ(ui::testing::Harness::frameInWindow(*picker), (gfx::Rect { 0, 464, 1024, 304 }));
    EXPECT_TRUE(h.findAll<View>([](View& v) { return v.className() == "KeyboardKeysView"; }).empty());
    field->resignFirstResponder();
    // Checked without letting the harness run: the picker is out of the window as soon as the
    // field resigns.
    EXPECT_FALSE(picker->window());
    EXPECT_FALSE(Keyboard::shared().isVisible());
}
