/*
 * Drives the feeds settings screen against two local content services and tells, by which service
 * was asked for a section list, where the feeds came from. The fixture writes a bundle whose
 * endpoint table points production and test staging at those services. A test that loads feeds
 * notes the status count, makes a choice, waits for the count to rise and then reads the recorded
 * requests. The choices live in process-wide state, the user defaults and the routers, so the
 * static getters can check them without the screen. A custom host or a snapshot is first tried
 * with a fetch of its own, and a failure is undone by the OK of an alert.
 */
#include "debug/HVQBetaSettingsFeedsViewController.h"

#include "data/UpdateTestSupport.h"

#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Make.h"
#include "platform/core/PropertyList.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

using ui::testing::Alerts;

namespace {

// The screen on top of two content services of ours: production and test
// staging, each serving an edition of its own, so where the feeds came from
// shows in which server was asked.
class FeedsEnvironmentTest : public hvq::testing::UpdateTestBase {
protected:
    // The services start before the endpoint table is built, because their base URLs go into it.
    // The resource path is switched before the router is reset, so a router that starts anew finds
    // the new folder in place.
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        production = startService(1);
        testStaging = startService(2);
        std::string const resources = HVQ_RESOURCES_DIR;
        auto endpoints = core::PropertyList::read(*core::readFile(resources + "/HVQEndpoints.plist"));
        ASSERT_TRUE(endpoints.ok());
        // A copy of the shipped table is changed, and only its content entry, so the other keys
        // keep their values.
        core::Dictionary table = *endpoints->asDictionary();
        // Only the first and the last entry lead to a service of the test. The other two use hosts
        // under a reserved example domain and just fill their slots.
        table.set("content",
            core::Value::dictionary(
                { { "production", production->baseURL() }, { "staging", "https://content.staging.hovaquin.example" },
                    { "development", "https://content.dev.hovaquin.example" },
                    { "testStaging", testStaging->baseURL() } }));
        // The bundle is built inside the test's container, so the real resource directory is only
        // read.
        std::string const folder = container.root() + "/bundle";
        ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true).ok());
        auto written = core::PropertyList::write(core::Value(std::move(table)), core::PropertyListFormat::Xml);
        ASSERT_TRUE(core::writeFileAtomically(folder + "/HVQEndpoints.plist", *written).ok());
        // Once set, the folder takes the place of the whole resource directory, so what is looked
        // up there has to be brought along with the changed table.
        for (auto const* name : { "HVQFeatureFlags.plist", "Info.plist", "HVQDefaultsFeedToggleTableData.plist" })
            ASSERT_TRUE(core::writeFileAtomically(folder + "/" + name, *core::readFile(resources + "/" + name)).ok());
        // The faces the screens are drawn in.
        std::filesystem::create_directory_symlink(resources + "/fonts", folder + "/fonts");
        core::Bundle::setResourcePathForTesting(folder);
        HVQRouter::resetForTesting();
        // The callback captures the fixture, so its token is held in a member and dropped in
        // TearDown, while the fixture still exists.
        reloads = core::NotificationCenter::defaultCenter().addObserver(
            HVQReloadCurrentSectionNotification, nullptr, [this](core::Notification const&) { ++reloadCount; });
    }
    // Updates are cancelled and drained while the services still run, so that stopping them does
    // not cut off a fetch. The resource path and the router go back afterwards, for they are
    // shared by the whole process.
    void TearDown() override
    {
        store()->cancelAllUpdates();
        drain();
        production->stop();
        testStaging->stop();
        reloads = {};
        core::Bundle::resetForTesting();
        HVQRouter::resetForTesting();
        UpdateTestBase::TearDown();
    }
    // The empty request logger does not affect the checks, which read the requests the service
    // records itself. A failed start is reported with EXPECT, since ASSERT can't be used in a
    // function that returns a value.
    static std::unique_ptr<demo::Backend> startService(int edition)
    {
        demo::Backend::Options options;
        options.edition = edition;
        options.requestLogger = [](demo::RequestRecord const&) {};
        auto service = std::make_unique<demo::Backend>(std::move(options));
        EXPECT_TRUE(service->start(0).ok());
        return service;
    }

    // Puts a newly made screen in the window, replacing the one before, and lets it settle so that
    // the table has its cells on screen. Stored choices must be in place before the call if the
    // first display is to show them.
    std::shared_ptr<HVQBetaSettingsFeedsViewController> show()
    {
        auto screen = core::make<HVQBetaSettingsFeedsViewController>();
        harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
        harness.runUntilIdle();
        return screen;
    }
    // Asks the screen as data source directly, so the row is configured from the current state
    // whether or not it is visible. Use snapshotCell instead to operate the row the table really
    // shows; that one can be null and has to be checked.
    std::shared_ptr<ui::TableViewCell> cell(HVQBetaSettingsFeedsViewController& screen, long section, long row)
    {
        return screen.cellForRowAtIndexPath(screen.tableView(), ui::IndexPath::forRow(row, section));
    }
    // The row on screen.
    std::shared_ptr<HVQBetaSettingsFeedsSnapshotCell> snapshotCell(HVQBetaSettingsFeedsViewController& screen)
    {
        return std::dynamic_pointer_cast<HVQBetaSettingsFeedsSnapshotCell>(screen.tableView().cellForRowAtIndexPath(
            ui::IndexPath::forRow(0, HVQBetaSettingsFeedsViewController::SectionSnapshot)));
    }
    // Goes over the four rows of the host section and returns each checked one, so a test can
    // prove that exactly one row is marked, or none. Row numbers match the environment numbers:
    // environment 2 gives { 2 }.
    static std::vector<long> checkedHostRows(HVQBetaSettingsFeedsViewController& screen)
    {
        std::vector<long> rows;
        for (long row = 0; row < 4; ++row)
            if (screen.cellForRowAtIndexPath(screen.tableView(), ui::IndexPath::forRow(row, 0))->accessoryType()
                == ui::TableViewCellAccessoryType::Checkmark)
                rows.push_back(row);
        return rows;
    }
    // Calls the delegate method itself, without a simulated touch, so the row need not be scrolled
    // into view.
    void select(HVQBetaSettingsFeedsViewController& screen, long section, long row)
    {
        screen.didSelectRowAtIndexPath(screen.tableView(), ui::IndexPath::forRow(row, section));
    }
    // Waits for the reload of all sections a choice started.
    void waitForUpdate(std::size_t before)
    {
        // The count passed in must be read before the action that starts the update. Read later,
        // it could already include that update, and the wait would run to its limit. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > before; }, 120))
            << "no update ran";
        // The status rises before all work is necessarily over, so the rest is drained before a
        // test reads the request lists.
        drain();
    }
    // Section-list requests the service answered, by path.
    static std::vector<std::string> sectionListRequests(demo::Backend& service)
    {
        // Order and duplicates are kept, because the number of entries matters: two lists mean a
        // trial and an update, one means an update alone. The ending matches live and snapshot
        // paths alike.
        std::vector<std::string> paths;
        for (auto const& record : service.requests())
            if (record.path.ends_with("latestfeed.json"))
                paths.push_back(record.path);
        return paths;
    }
    // Leaves the state of a host entered earlier, without the dialog. Both the stored text and the
    // router's custom feed are set, since clearing the host is expected to undo both.
    void useCustomHost(std::string const& url)
    {
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(url));
        HVQRouter::setCustomFeedURLWithType(408);
    }
    // Builds the form in which a snapshot path is stored: 08:30 on 15 January 2027 becomes
    // 20270115/0830. Seconds are dropped, so two dates within one minute give the same stamp.
    static std::string stamp(core::Date date)
    {
        core::DateFormatter formatter;
        formatter.setDateFormat("yyyyMMdd/HHmm");
        return formatter.stringFromDate(date);
    }

    // The container belongs to the base class, so the harness must not set up one of its own.
    ui::testing::Harness harness { ui::testing::HarnessOptions { .freshContainer = false } };
    std::unique_ptr<demo::Backend> production;
    std::unique_ptr<demo::Backend> testStaging;
    core::ObserverToken reloads;
    // Counts the posts of the reload notification, which is separate from the recorder's count of
    // updates. It starts at zero for each test, as the framework builds a new fixture every time.
    int reloadCount = 0;
    core::UserDefaults& defaults = core::UserDefaults::standard();
};

}

// Shows the screen once for each stored state. A custom host or a snapshot takes the checkmark
// away from the host rows, even though an environment is still stored: environment 2 with a custom
// host gives no checked host row, and so does environment 3 with a snapshot.
TEST_F(FeedsEnvironmentTest, RowsShowTheStoredChoice)
{
    // An absent custom host and an empty one are separate cases, which is why the field is
    // optional: with environment 1 and an empty text, the custom row is checked and host row 1 is
    // not.
    struct Case {
        char const* name;
        std::uint64_t environment;
        std::optional<std::string> customHost;
        std::optional<std::string> snapshot;
        std::vector<long> checkedHosts;
        bool customChecked;
    } const cases[] = {
        { "nothing stored", 0, std::nullopt, std::nullopt, { 0 }, false },
        { "development", 2, std::nullopt, std::nullopt, { 2 }, false },
        { "custom host", 2, "http://127.0.0.1:9/", std::nullopt, {}, true },
        { "empty custom host counts", 1, "", std::nullopt, {}, true },
        { "snapshot", 3, std::nullopt, "20270115/0830", {}, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults outlast a turn of the loop, so the host of the case before has to be
        // removed. The environment and the snapshot path need no removal, because they are set in
        // every turn, the path to nothing where the case has none.
        defaults.remove(HVQDefaultsFeedEditableBaseURLKey);
        HVQNewsRouter::setKestovaEnvironment(c.environment);
        if (c.customHost)
            defaults.set(HVQDefaultsFeedEditableBaseURLKey, core::Value(*c.customHost));
        HVQNewsRouter::setKestovaSnapshotPath(c.snapshot);
        auto screen = show();
        auto& table = screen->tableView();
        ASSERT_EQ(screen->numberOfSectionsInTableView(table), 3);
        EXPECT_EQ(screen->titleForHeaderInSection(table, 0), "Host");
        EXPECT_EQ(screen->titleForHeaderInSection(table, 1), "Custom Host");
        EXPECT_EQ(screen->titleForHeaderInSection(table, 2), "Snapshot");
        // Section 3 is one past the last. The screen answers with no title and no rows instead of
        // failing.
        EXPECT_EQ(screen->titleForHeaderInSection(table, 3), std::nullopt);
        EXPECT_EQ(screen->numberOfRowsInSection(table, 3), 0);
        EXPECT_EQ(checkedHostRows(*screen), c.checkedHosts);
        auto custom = cell(*screen, 1, 0);
        EXPECT_EQ(custom->textLabel()->text(), "Custom Base URL");
        // No host and an empty host both read as an empty text here; only the checkmark below
        // tells them apart.
        EXPECT_EQ(custom->detailTextLabel()->text(), c.customHost.value_or(""));
        EXPECT_EQ(custom->accessoryType() == ui::TableViewCellAccessoryType::Checkmark, c.customChecked);
        auto snapshot = snapshotCell(*screen);
        ASSERT_TRUE(snapshot);
        // Only the presence of a date is compared, which shows that the stored path was read back
        // into the row.
        EXPECT_EQ(snapshot->snapshotDate().has_value(), c.snapshot.has_value());
    }
    auto screen = show();
    auto row = cell(*screen, 0, 3);
    EXPECT_EQ(row->textLabel()->text(), "Test Staging");
    EXPECT_EQ(row->detailTextLabel()->text(), "Data - Staging :: Kestova Code - Staging");
}

// A listed host takes effect at once: the environment and the saved base are checked before any
// waiting, and only then the update that follows. The way back to production shows that the first
// choice leaves nothing behind.
TEST_F(FeedsEnvironmentTest, ChoosingAHostLoadsTheFeedsFromThatEnvironment)
{
    auto screen = show();
    // A base that leads nowhere is saved first, so the comparison after the choice proves that it
    // was replaced.
    HVQDefaults::saveFeedBaseURL("http://127.0.0.1:9/stale");
    auto before = recorder.statusCount();
    select(*screen, 0, 3);
    EXPECT_EQ(HVQNewsRouter::kestovaEnvironment(), 3u);
    EXPECT_EQ(HVQDefaults::feedBaseURL(), testStaging->baseURL() + "/cms/mobile/v5/json/ipad");
    waitForUpdate(before);
    // One list and not two, because a listed host is used without a trial fetch.
    EXPECT_EQ(sectionListRequests(*testStaging).size(), 1u);
    EXPECT_TRUE(sectionListRequests(*production).empty());
    EXPECT_EQ(checkedHostRows(*screen), std::vector<long> { 3 });

    before = recorder.statusCount();
    // Only test staging needs clearing. Production was not asked for a list so far, so its count
    // of one belongs to the second choice.
    testStaging->clearRequests();
    select(*screen, 0, 0);
    waitForUpdate(before);
    EXPECT_EQ(sectionListRequests(*production).size(), 1u);
    EXPECT_TRUE(sectionListRequests(*testStaging).empty());
    // The hash list was dropped, so every section came again.
    EXPECT_GT(production->requests().size(), 2u);
}

// Goes through the dialog twice, first with a host that answers and then with one whose section
// list is not found. The host is stored and the reload notification posted on OK, before the trial
// has a result, so a failure has to take back what is already in place.
TEST_F(FeedsEnvironmentTest, ACustomHostIsTriedThenKeptOrUndone)
{
    auto screen = show();
    HVQDefaults::saveFeedBaseURL("http://127.0.0.1:9/stale");
    select(*screen, 1, 0);
    // The saved base goes before the dialog opens.
    EXPECT_EQ(HVQDefaults::feedBaseURL(), std::nullopt);
    harness.runUntilIdle();
    auto alert = Alerts::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Set Editable Base URL");
    EXPECT_EQ(alert->alertMessage(), "http[s]://<host>[:<port>][/]");
    EXPECT_EQ(alert->alertButtonTitles(), (std::vector<std::string> { "OK", "Clear" }));
    ASSERT_EQ(alert->alertTextFields().size(), 1u);
    // The closing slash is allowed by the message and stays in the stored text, as the row's
    // detail shows after the update.
    alert->alertTextFields()[0]->text = testStaging->baseURL() + "/";

    auto before = recorder.statusCount();
    ASSERT_TRUE(Alerts::tap("OK").ok());
    EXPECT_EQ(reloadCount, 1);
    // The custom feed is already active at this point, with the trial still to be waited for.
    EXPECT_EQ(HVQRouter::customFeedIdentifier(), std::string(HVQDevFeed));
    waitForUpdate(before);
    // The trial fetch, then the update's own.
    EXPECT_EQ(sectionListRequests(*testStaging).size(), 2u);
    EXPECT_TRUE(sectionListRequests(*production).empty());
    EXPECT_TRUE(checkedHostRows(*screen).empty());
    EXPECT_EQ(cell(*screen, 1, 0)->detailTextLabel()->text(), testStaging->baseURL() + "/");

    // A host whose section list fails is undone by the alert's OK, without another reload.
    production->setFault(demo::Fault::NotFound, "latestfeed.json");
    select(*screen, 1, 0);
    harness.runUntilIdle();
    Alerts::top()->alertTextFields()[0]->text = production->baseURL();
    // Taken before the OK and compared at the very end: neither the failed trial nor its undoing
    // may start an update.
    before = recorder.statusCount();
    ASSERT_TRUE(Alerts::tap("OK").ok());
    // The title is compared because the presence of an alert alone would not tell the failure from
    // the entry dialog.
    ASSERT_TRUE(harness.runUntil([&] {
        auto top = Alerts::top();
        return top && top->alertTitle() == "Failed to Load Data from Custom Host";
    }));
    EXPECT_EQ(Alerts::top()->alertButtonTitles(), std::vector<std::string> { "OK" });
    ASSERT_TRUE(Alerts::tap("OK").ok());
    harness.runUntilIdle();
    EXPECT_FALSE(HVQBetaSettingsFeedsViewController::isCustomHostEntered());
    EXPECT_FALSE(HVQRouter::hasCustomFeed());
    EXPECT_EQ(recorder.statusCount(), before);
    // The custom host left the stored environment alone, so after the undo the mark returns to row
    // 0, where it would be had no host been entered.
    EXPECT_EQ(checkedHostRows(*screen), std::vector<long> { 0 });
}

// OK on an untouched field and Clear both end without a custom host, and both post the reload
// notification, hence the counts 1 and 2. Clear must also remove the router's custom feed, not
// just the stored text.
TEST_F(FeedsEnvironmentTest, AnEmptyFieldStoresNothingAndClearForgetsTheHost)
{
    auto screen = show();
    select(*screen, 1, 0);
    harness.runUntilIdle();
    ASSERT_TRUE(Alerts::tap("OK").ok());
    EXPECT_FALSE(HVQBetaSettingsFeedsViewController::isCustomHostEntered());
    EXPECT_EQ(reloadCount, 1);

    useCustomHost(testStaging->baseURL());
    select(*screen, 1, 0);
    harness.runUntilIdle();
    // The dialog opens with the stored host in its field, ready to be edited.
    EXPECT_EQ(Alerts::top()->alertTextFields()[0]->text, testStaging->baseURL());
    auto before = recorder.statusCount();
    ASSERT_TRUE(Alerts::tap("Clear").ok());
    EXPECT_FALSE(HVQBetaSettingsFeedsViewController::isCustomHostEntered());
    EXPECT_FALSE(HVQRouter::hasCustomFeed());
    EXPECT_EQ(reloadCount, 2);
    waitForUpdate(before);
    // The requests are not cleared in this test, so the single list is the count from its start.
    // Clear loads from the stored environment, production, without a trial.
    EXPECT_EQ(sectionListRequests(*production).size(), 1u);
}

// Takes one snapshot that exists and one from before the service began. The path is stored as soon
// as Done is tapped, then tried, and removed again only when the failure alert is confirmed.
TEST_F(FeedsEnvironmentTest, ASnapshotLoadsTheFeedsOfItsTimeOrIsUndone)
{
    // The production service began edition 1 at the test's start; edition 3 an hour later.
    core::Date const began = core::Clock::now();
    // The clock moves on before the edition changes, so the two editions have different start
    // times and the earlier date asks for edition 1 while edition 3 is live.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(began.timeIntervalSince1970() + 3600));
    production->setEdition(3);
    // An environment other than the default, so that the mark coming back to row 2 at the end
    // shows it was kept and not reset to 0.
    HVQNewsRouter::setKestovaEnvironment(2);
    auto screen = show();
    auto snapshot = snapshotCell(*screen);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->snapshotDateTextField().placeholder(), "<select date>");

    // The picker is the field's input, in place of the keys.
    ASSERT_TRUE(snapshot->snapshotDateTextField().becomeFirstResponder());
    // The picker belongs to the cell and is used again for the second date. It has a window only
    // while the field is first responder.
    auto& picker = snapshot->datePickerView();
    ASSERT_TRUE(picker.window());
    EXPECT_EQ(picker.frame().height(), HVQBetaSettingsFeedsSnapshotCell::PickerHeight);
    picker.datePicker().setDate(began);
    picker.environmentPicker().setSelectedSegmentIndex(0);
    harness.runUntilIdle();
    // The table is at the end of its scroll range, which brings the last row above the picker.
    // That alone would also hold for a table too short to scroll, so the next check asks that it
    // has left its resting place at the top.
    EXPECT_EQ(screen->tableView().contentOffset().y, screen->tableView().maximumContentOffset().y);
    EXPECT_GT(screen->tableView().contentOffset().y, -screen->tableView().contentInset().top)
        << "the row moves up out of the picker's way";
    ASSERT_TRUE(harness.writePNG("feeds-snapshot-picker").ok());

    auto before = recorder.statusCount();
    picker.doneButtonTapped();
    EXPECT_FALSE(picker.window());
    // Path and environment are stored before the update is waited for.
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotPath(), stamp(began));
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotEnvironment(), 0u);
    waitForUpdate(before);
    // Edition 1's section list, from the snapshot.
    auto lists = sectionListRequests(*production);
    // Two lists, the trial and then the update. The second is the one examined, to show that the
    // update itself reads from the snapshot and not only the trial.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1], "/cms/mobile/snapshot/" + stamp(began) + "/v5/json/ipad/latestfeed.json");
    EXPECT_NE(snapshot->snapshotDateTextField().text().find("(Production)"), std::string::npos);
    EXPECT_TRUE(checkedHostRows(*screen).empty());

    // Before the service began there is no snapshot: the path goes, the environment stays.
    ASSERT_TRUE(snapshot->snapshotDateTextField().becomeFirstResponder());
    // One day, 86400 seconds, before the service began. Segment 1 is chosen so that the
    // environment kept after the failure differs from the 0 of the first snapshot.
    picker.datePicker().setDate(core::Date::fromTimeIntervalSince1970(began.timeIntervalSince1970() - 86400));
    picker.environmentPicker().setSelectedSegmentIndex(1);
    picker.doneButtonTapped();
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotEnvironment(), 1u);
    ASSERT_TRUE(harness.runUntil([&] {
        auto top = Alerts::top();
        return top && top->alertTitle() == "Failed to load snapshot";
    }));
    ASSERT_TRUE(Alerts::tap("OK").ok());
    harness.runUntilIdle();
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotPath(), std::nullopt);
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotEnvironment(), 1u);
    // Choosing snapshots never touched the stored host environment, so removing the path gives row
    // 2 its mark again.
    EXPECT_EQ(checkedHostRows(*screen), std::vector<long> { 2 });
}

// Starts from a stored snapshot, changes the host underneath it and then clears the snapshot. The
// live feeds must come from the host chosen in the meantime.
TEST_F(FeedsEnvironmentTest, ClearInThePickerGoesBackToLiveFeedsWithoutATrial)
{
    HVQNewsRouter::setKestovaSnapshotEnvironment(7);
    HVQNewsRouter::setKestovaSnapshotPath("20270115/0830");
    auto screen = show();
    auto snapshot = snapshotCell(*screen);
    ASSERT_TRUE(snapshot);
    // Any environment but 0 is staging.
    EXPECT_NE(snapshot->snapshotDateTextField().text().find("(Staging)"), std::string::npos);
    EXPECT_EQ(snapshot->datePickerView().environmentPicker().selectedSegmentIndex(), 1);
    ASSERT_TRUE(harness.writePNG("feeds-environment").ok());

    // A host chosen while a snapshot is stored: the environment changes, the snapshot stays.
    auto before = recorder.statusCount();
    select(*screen, 0, 3);
    EXPECT_EQ(HVQNewsRouter::kestovaEnvironment(), 3u);
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotPath(), "20270115/0830");
    // The stored snapshot still outranks the host, so the new environment is saved but its row
    // gets no mark yet.
    EXPECT_TRUE(checkedHostRows(*screen).empty());
    // The update of the host choice has to finish before the request lists are cleared, or its
    // late requests would be counted for Clear.
    waitForUpdate(before);
    production->clearRequests();
    testStaging->clearRequests();

    before = recorder.statusCount();
    // The row is fetched anew, in case the table replaced the cell during the update.
    snapshot = snapshotCell(*screen);
    ASSERT_TRUE(snapshot);
    snapshot->datePickerView().clearButtonTapped();
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotPath(), std::nullopt);
    // Clear sets the snapshot environment back to 0 as well, unlike a failed snapshot, which drops
    // only the path.
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotEnvironment(), 0u);
    EXPECT_EQ(snapshot->snapshotDateTextField().text(), "");
    waitForUpdate(before);
    // One section list: the update's, from the live feeds.
    EXPECT_EQ(
        sectionListRequests(*testStaging), std::vector<std::string> { "/cms/mobile/v5/json/ipad/latestfeed.json" });
    EXPECT_TRUE(sectionListRequests(*production).empty());
    EXPECT_EQ(checkedHostRows(*screen), std::vector<long> { 3 });
}

// The undo hangs on the alert's OK. Once the screen is gone there is no alert to confirm, so the
// failed snapshot path stays stored.
TEST_F(FeedsEnvironmentTest, AFailureAfterTheScreenHasGonePresentsNothingAndKeepsTheChoice)
{
    auto screen = show();
    auto before = core::Date::fromTimeIntervalSince1970(core::Clock::now().timeIntervalSince1970() - 86400);
    // The trial fetch waits at the server while the screen goes.
    production->setFault(demo::Fault::Hold, "/snapshot/");
    screen->snapshotValueChangedWithEnvironment(0, before);
    // The fetch must have reached the server before the screen is dropped; otherwise the test
    // would not cover a fetch outliving its screen.
    ASSERT_TRUE(production->waitForHeldRequests(1, 10));
    // The new root releases the window's hold on the navigation controller and its screen. After
    // the local pointer is reset as well, only a reference kept by the fetch could keep the screen
    // alive.
    harness.window().setRootViewController(core::make<ui::ViewController>());
    std::weak_ptr<HVQBetaSettingsFeedsViewController> gone = screen;
    screen.reset();
    // Not runUntilIdle: that would wait for the held fetch itself.
    EXPECT_TRUE(harness.runUntil([&] { return gone.expired(); }, 1)) << "the trial fetch keeps no screen";
    // The fault is removed before the release, so that no later snapshot request is held again.
    production->clearFaults();
    production->releaseHeldRequests();
    // Waits until nothing is held and a request is on record, so the check for an alert comes
    // after the answer and not before it.
    ASSERT_TRUE(
        harness.runUntil([&] { return production->heldRequestCount() == 0 && !production->requests().empty(); }));
    drain();
    harness.runUntilIdle();
    EXPECT_FALSE(Alerts::top());
    EXPECT_EQ(HVQNewsRouter::kestovaSnapshotPath(), stamp(before));
}

// Snapshot environment 1 leads to the test staging service, although the stored host environment
// is still the default, production.
TEST_F(FeedsEnvironmentTest, AStagingSnapshotComesFromTheTestStagingService)
{
    auto screen = show();
    auto before = recorder.statusCount();
    screen->snapshotValueChangedWithEnvironment(1, core::Clock::now());
    waitForUpdate(before);
    auto const path = "/cms/mobile/snapshot/" + stamp(core::Clock::now()) + "/v5/json/ipad/latestfeed.json";
    // The trial, then the update.
    EXPECT_EQ(sectionListRequests(*testStaging), (std::vector<std::string> { path, path }));
    EXPECT_TRUE(sectionListRequests(*production).empty());
    // The saved base includes the snapshot's folder, between the mobile path and the version,
    // where a live base goes straight from one to the other.
    EXPECT_EQ(HVQDefaults::feedBaseURL(),
        testStaging->baseURL() + "/cms/mobile/snapshot/" + stamp(core::Clock::now()) + "/v5/json/ipad");
}
