#include "model/HVQModelHooks.h"

#include "foundation/DeviceAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Serialises installs; readers take no lock.
std::mutex mutex;

std::string formatted(core::Date date, core::DateFormatterStyle dateStyle, core::DateFormatterStyle timeStyle)
{
    core::DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.stringFromDate(date);
}

template<typename Function, typename Default> void fill(Function& hook, Default&& neutral)
{
    if (!hook)
        hook = std::forward<Default>(neutral);
}

void fillDefaults(HVQModelHooks& hooks)
{
    fill(hooks.isPhoneUserInterface, [] { return ::isiPhoneUserInterface(); });
    fill(hooks.isPadUserInterface, [] { return ::isiPadUserInterface(); });
    fill(hooks.isStoreConfiguration, [] { return false; });
    fill(hooks.currentEdition, [] { return 0; });
    fill(hooks.isOnline, [] { return true; });
    fill(hooks.isOnCellular, [] { return false; });
    fill(hooks.defaultsObjectForKey, [](std::string const&) { return core::Value(); });

    fill(hooks.articleIsRead, [](HVQArticle const&) { return false; });
    fill(hooks.setArticleRead, [](HVQArticle const&, bool) {});
    fill(hooks.articleIsDismissed, [](HVQArticle const&) { return false; });
    fill(hooks.setArticleDismissed, [](HVQArticle const&, bool) {});

    fill(hooks.sectionByFeedName, [](std::string const&) { return std::shared_ptr<HVQSection>(); });
    fill(hooks.topNewsSectionForCurrentEdition, [] { return std::shared_ptr<HVQSection>(); });
    fill(hooks.saveSection, [](std::shared_ptr<HVQSection> const&) {});

    fill(hooks.multimediaFileIsAvailable, [](HVQMultimedia const&) { return false; });
    fill(hooks.multimediaImageData, [](HVQMultimedia const&) { return std::optional<core::Data>(); });

    fill(hooks.shortTimeString, [](core::Date date) {
        return formatted(date, core::DateFormatterStyle::None, core::DateFormatterStyle::Short);
    });
    fill(hooks.dateString, [](core::Date date) {
        return formatted(date, core::DateFormatterStyle::Medium, core::DateFormatterStyle::None);
    });
    fill(hooks.attributedImageCaption, [](HVQImage const&) { return std::optional<text::AttributedString>(); });

    fill(hooks.preferredFontForCaption, [] { return std::shared_ptr<text::Font>(); });
    fill(hooks.preferredBoldFontForCaption, [] { return std::shared_ptr<text::Font>(); });
    fill(hooks.preferredFontForArticleCredit, [] { return std::shared_ptr<text::Font>(); });

    fill(hooks.activeAlertForArticle, [](HVQArticle const&) { return std::shared_ptr<void>(); });
    fill(hooks.logArticleShare,
        [](std::string const&, std::string const&, std::string const&, std::string const&,
            std::optional<std::string> const&, bool) {});
    fill(hooks.bundleImageExists,
        [](std::string const& name) { return core::Bundle::main().pathForResource(name, "png").has_value(); });
    fill(hooks.newlySavedArticleCount, [] { return 0L; });

    fill(hooks.isPackageTestingEnabled, [] { return false; });
    fill(hooks.synthesizedPackageForTesting, [](HVQSection const&) { return std::shared_ptr<HVQPackage>(); });
    fill(hooks.testablePackageHasLiveResults, [] { return false; });
    fill(hooks.randomArticleArray, [](HVQSection const&, int) { return std::vector<std::shared_ptr<HVQArticle>>(); });
}

// The defaults are filled in as hooks are installed rather than on every
// read: the model asks often, from feed parsing among others. A table is
// never changed once published, so readers on any queue take it without a
// lock; install publishes a changed copy. Replaced tables stay alive (a
// caller may be inside one of their hooks) until a test resets them.
struct Tables {
    std::vector<std::unique_ptr<HVQModelHooks const>> all;
    // What was installed, without the defaults, for the launch test.
    HVQModelHooks installed;
    std::atomic<HVQModelHooks const*> published { nullptr };
    void publish(HVQModelHooks hooks)
    {
        fillDefaults(hooks);
        all.push_back(std::make_unique<HVQModelHooks const>(std::move(hooks)));
        published.store(all.back().get(), std::memory_order_release);
    }
};

Tables& tables()
{
    static Tables* made = [] {
        auto* t = new Tables;
        t->publish(HVQModelHooks());
        return t;
    }();
    return *made;
}

}

HVQModelHooks const& HVQModelHooks::current() { return *tables().published.load(std::memory_order_acquire); }

void HVQModelHooks::install(std::function<void(HVQModelHooks&)> const& change)
{
    std::lock_guard lock(mutex);
    auto& t = tables();
    HVQModelHooks next = *t.published.load(std::memory_order_relaxed);
    change(next);
    t.publish(std::move(next));
    // The same assignments on the bare table: a hook that wraps the one it
    // replaces wraps nothing there, so the table shows only what was installed.
    change(t.installed);
}

void HVQModelHooks::resetForTesting()
{
    std::vector<std::unique_ptr<HVQModelHooks const>> replaced; // freed after the lock is let go
    std::lock_guard lock(mutex);
    auto& t = tables();
    replaced.swap(t.all);
    t.installed = HVQModelHooks();
    t.publish(HVQModelHooks());
}

HVQModelHooks HVQModelHooks::installedForTesting()
{
    std::lock_guard lock(mutex);
    return tables().installed;
}
