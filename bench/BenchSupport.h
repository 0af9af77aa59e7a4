#pragma once

#include "app/HVQApplicationHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/Backend.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "model/HVQModelArchive.h"
#include "model/HVQModelHooks.h"
#include "network/HVQNetworkSettings.h"
#include "support/VirtualDisplay.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace benchsupport {

// A fresh folder under $TMPDIR (or /tmp) with the app's container inside it;
// gives the folder, which the caller removes.
inline std::string makeTemporaryContainer()
{
    char const* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hvq-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    core::Container::setHomeForTesting(pattern + "/hovaquin");
    return pattern;
}

// A section of the stored newspaper: articles with a picture each.
inline std::shared_ptr<HVQSection> makeSection(int index, int articlesPerSection, int topSectionCount)
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(fmt::format("section-{:02}", index));
    section->setTitle(fmt::format("Section {}", index));
    section->setCurrentUniqueID(fmt::format("hash-{}", index));
    section->setHvqRank(index);
    section->setUserSelected(true);
    section->setInTopSections(index < topSectionCount);
    for (int a = 0; a < articlesPerSection; ++a) {
        auto article = std::make_shared<HVQArticle>();
        article->setUrl(fmt::format("https://news.example/{}/2026/12/26/article-{}.html", index, a));
        article->setHeadline(fmt::format("A headline of some length for article {} of section {}", a, index));
        article->setSummary("A summary of two sentences, as the feeds carry them. It says what the article is about.");
        article->setByline("By A. Writer and B. Reporter");
        article->setKicker("Kicker");
        article->setRank(a);
        auto image = std::make_shared<HVQImage>();
        image->setUrl(fmt::format("https://img.example/{}/{}/large.jpg", index, a));
        image->setCaption("A caption under the picture, with a credit after it.");
        image->setCredit("Photographer for the paper");
        image->setRank(0);
        article->addMultimedia(image);
        section->addArticle(article);
    }
    return section;
}

// Archives count sections and their hash list into the container, as the
// store keeps them; gives the archives' paths.
inline std::vector<std::string> writeStoredSections(int count, int articlesPerSection, int topSectionCount)
{
    registerModelArchiveClasses();
    HVQModelHooks::install([](HVQModelHooks& model) {
        model.isPadUserInterface = [] { return true; };
        model.isPhoneUserInterface = [] { return false; };
    });
    auto folder = HVQDataManager::cachesSectionsDirectoryPath();
    (void)core::FileManager::defaultManager().createDirectory(folder, true);
    core::Dictionary list;
    std::vector<std::string> paths;
    for (int index = 0; index < count; ++index) {
        auto section = makeSection(index, articlesPerSection, topSectionCount);
        auto path = HVQDataManager::archivePathForFeedName(section->uniqueFeedName());
        if (!core::KeyedArchiver::archiveRootObject(section, path).ok())
            std::abort();
        paths.push_back(path);
        list.set(section->uniqueFeedName(), section->metadataDictionary());
    }
    auto bytes = core::PropertyList::write(core::Value(std::move(list)), core::PropertyListFormat::Xml);
    if (!bytes || !core::writeFileAtomically(HVQDataManager::sectionHashListPath(), *bytes).ok())
        std::abort();
    return paths;
}

struct DemoPaperOptions {
    std::string harnessName;
    // Animations take their time, as in the reader's window.
    bool timedAnimations = false;
    // The clock stands at this time; without one it is the reader's clock,
    // every delay the app takes waited for.
    std::optional<double> fixedNow;
    // Runs before the backend starts serving.
    std::function<void()> beforeServing;
};

// The demo newspaper served in process on loopback and downloaded once into
// the container, as the launch's load does, beside a UI harness.
class DemoPaper {
public:
    explicit DemoPaper(DemoPaperOptions const& options)
    {
        ui::testing::HarnessOptions harnessOptions;
        harnessOptions.name = options.harnessName;
        if (options.timedAnimations)
            harnessOptions.animationMode = ui::AnimationMode::Timed;
        m_harness = std::make_unique<ui::testing::Harness>(harnessOptions);
        if (options.fixedNow)
            core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(*options.fixedNow));
        else
            core::Clock::resetForTesting();
        installApplicationHooks();
        // The development feed is honoured outside store builds only.
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQDefaults::setCurrentEdition(HVQDefaults::EditionUS);
        if (options.beforeServing)
            options.beforeServing();
        demo::Backend::Options backendOptions;
        backendOptions.requestLogger = [](demo::RequestRecord const&) {};
        m_backend = std::make_unique<demo::Backend>(std::move(backendOptions));
        if (!m_backend->start(0).ok())
            std::abort();
        HVQRouter::setCustomFeedURLWithType(408);
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(m_backend->baseURL()));
        loadSections();
    }

    ui::testing::Harness& harness() { return *m_harness; }
    demo::Backend& backend() { return *m_backend; }

    // A new front in the window, as the launch makes it: in the side
    // panel's centre, a list on the left.
    std::shared_ptr<HVQiPadSectionFrontViewController> putFrontInWindow()
    {
        auto front = core::make<HVQiPadSectionFrontViewController>();
        auto navigation = core::make<ui::NavigationController>(front);
        navigation->setNavigationBarHidden(true);
        auto panel = core::make<sdk::SidePanelController>();
        panel->setLeftFixedWidth(320);
        panel->setLeftPanel(core::make<ui::NavigationController>(core::make<ui::ViewController>()));
        panel->setCenterPanel(navigation);
        m_harness->window().setRootViewController(panel);
        m_harness->window().commit();
        return front;
    }

private:
    // The launch's load: an empty container starts an update of all sections.
    static void loadSections()
    {
        bool finished = false;
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            HVQSectionsDidFinishLoadingNotification, nullptr, [&](core::Notification const&) { finished = true; });
        HVQDataManager::sharedDataManager()->loadSections();
        if (!core::RunLoop::main().runUntil([&] { return finished; }, 600, 120))
            std::abort();
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        core::RunLoop::main().runUntilIdle();
        auto shown = HVQDataManager::sharedDataManager()->maskedSectionsFromSections(
            HVQDataManager::sharedDataManager()->sectionsSortedByRankAscending(true), HVQSectionFrontSectionMask);
        if (shown.empty()) {
            std::fprintf(stderr, "the demo newspaper left no sections for the front (%zu in the store)\n",
                HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections {}).size());
            std::abort();
        }
    }

    std::unique_ptr<ui::testing::Harness> m_harness;
    std::unique_ptr<demo::Backend> m_backend;
};

// Counts the pages a web view finished.
struct FinishedNavigations : web::NavigationDelegate {
    int finished = 0;
    void didFinishNavigation(web::WebView&) override { ++finished; }
};

// What a web page bench runs on: a virtual display of its own, the demo
// backend serving its pages and a UI harness; or why one did not start.
struct WebPageScene {
    std::unique_ptr<demo::Backend> backend;
    std::unique_ptr<ui::testing::Harness> harness;
    std::optional<std::string> failure;

    explicit WebPageScene(std::string harnessName)
    {
        failure = hvq::testing::startVirtualDisplay();
        if (failure)
            return;
        demo::Backend::Options options;
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(options);
        if (!backend->start()) {
            failure = "the demo backend did not start";
            return;
        }
        harness
            = std::make_unique<ui::testing::Harness>(ui::testing::HarnessOptions { .name = std::move(harnessName) });
    }
};

}
