/*
 * Fills the hook sets of the app services, the background media code and the data manager with
 * calls to the extension helpers, and connects the Watch channel to the application delegate. The
 * lambdas fetch shared helpers when they are called, not when they are installed; the Today
 * widget's writer is the exception and is made during installation. Where a helper reports a
 * result or an error and the hook's completion takes no argument, the adapter drops it.
 */
#include "app/HVQExtensionServices.h"

#include "app/HVQAppDelegate.h"
#include "app/HVQAppServices.h"
#include "data/HVQBackgroundMediaHooks.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "extensions/HVQAirdropHelper.h"
#include "extensions/HVQAppExtensionDefaults.h"
#include "extensions/HVQNewsstandHelper.h"
#include "extensions/HVQSpotlightSearchManager.h"
#include "extensions/HVQTodaySections.h"
#include "extensions/HVQWatchArticle.h"
#include "extensions/HVQWatchArticleUpdate.h"
#include "network/HVQNetworkClient.h"

#include "platform/system/WatchChannel.h"
#include "platform/ui/Application.h"

void installExtensionServices()
{
    // Runs before the hooks that lead to the Watch code are installed, so none of them can be
    // called ahead of the registration.
    registerWatchArchiveClasses();
    HVQAppServices::install([](HVQAppServices& s) {
        s.newsstandDownloadCausedLaunch
            = [](core::Value const& options) { return HVQNewsstandHelper::newsstandDownloadCausedLaunch(options); };
        s.resumeAllNewsstandDownloads = [] { HVQNewsstandHelper::sharedHelper().resumeAllDownloads(); };
        s.isUpdatingFromPush = [] { return HVQNewsstandHelper::sharedHelper().isUpdatingFromPush(); };
        s.purgeAllIssues = [] { HVQNewsstandHelper::sharedHelper().purgeAllIssues(); };
        s.showNewsstandDisabledAlertIfNecessary
            = [] { HVQNewsstandHelper::sharedHelper().showNewsstandDisabledAlertIfNecessary(); };
        // With auto the lambda takes the completion in whatever type the hook's signature
        // declares, and the helper's return value goes straight back to the caller.
        s.handleSharedArticleViaAirdrop = [](std::string const& url, auto completion) {
            return HVQAirdropHelper::handleSharedArticleViaAirdrop(url, completion);
        };
        s.APSPayloadForSimulatedPush = [] { return HVQAppExtensionDefaults::APSPayloadForSimulatedPush(); };
        s.updateWatchArticlesFromFeed = [] { HVQDataManager::sharedDataManager()->updateWatchArticlesFromFeed(); };
    });
    HVQBackgroundMediaHooks::install([](HVQBackgroundMediaHooks& hooks) {
        // The same flag is installed in the app services above; both read the one shared helper,
        // so they agree.
        hooks.isUpdatingFromPush = [] { return HVQNewsstandHelper::sharedHelper().isUpdatingFromPush(); };
        hooks.currentIssue = [] { return HVQNewsstandHelper::sharedHelper().currentIssue(); };
    });
    registerTodayArchiveClasses();
    HVQDataHooks::install([](HVQDataHooks& hooks) {
        // The data manager's one writer of the Today widget's file.
        // It outlives the static destructors: a write may still be queued at exit.
        static auto const* writer = new std::shared_ptr<HVQTodaySectionsWriter>(HVQTodaySectionsWriter::make());
        // The static pointer needs no capture, and a repeated installation would reuse the same
        // writer rather than make a second one for the file.
        hooks.writeSections = [](HVQDataHooks::Sections const& sections, std::function<void()> completion) {
            (*writer)->writeSections(sections, [completion](core::Error const*) {
                // The error is ignored: the caller learns that the write has ended, not whether it
                // succeeded.
                if (completion)
                    completion();
            });
        };
        hooks.widgetArticlesForSection = [](std::shared_ptr<HVQSection> const& section) {
            // The writer takes the section by reference, so a null one must be answered here, with
            // an empty list.
            return section ? HVQTodaySectionsWriter::widgetArticlesForSection(*section)
                           : std::vector<std::shared_ptr<HVQArticle>> {};
        };
        hooks.indexAssets = [](std::vector<std::shared_ptr<HVQAsset>> const& assets, std::string const& domain) {
            HVQSpotlightSearchManager::indexAssets(assets, domain, nullptr);
        };
        hooks.shouldDownloadWatchFeed = [] { return HVQWatchArticleUpdateController::shouldDownloadWatchFeed(); };
        hooks.downloadAndUpdateWatchArticles = [](std::function<void()> completion) {
            auto controller = std::make_shared<HVQWatchArticleUpdateController>(HVQNetworkClient::sharedClient());
            // The controller lives until its update has ended.
            controller->downloadAndUpdateArticlesWithCompletion(
                [controller, completion](std::optional<HVQWatchArticles> const&, core::Error const*) {
                    // The captured controller is not used in this body, but it is what keeps the
                    // object alive, since the local pointer goes when the hook returns.
                    if (completion)
                        completion();
                });
        };
    });
    // The Watch extension's requests reach the application delegate.
    sys::WatchChannel::shared().setParentApplicationHandler(
        [](core::Value const& request, sys::WatchChannel::Reply reply) {
            // The delegate is looked up at each request, so the handler holds no reference to it.
            auto& application = ui::Application::shared();
            auto delegate = std::dynamic_pointer_cast<HVQAppDelegate>(application.delegate());
            // With no delegate, or one of another type, the request is still answered, with an
            // empty value, so the sender is not left waiting.
            if (!delegate) {
                if (reply)
                    reply(core::Value());
                return;
            }
            // The inner lambda has its own copy of reply, so the delegate may answer after this
            // handler has returned.
            delegate->handleWatchKitExtensionRequest(application, request, [reply](core::Value answer) {
                if (reply)
                    reply(answer);
            });
        });
}
