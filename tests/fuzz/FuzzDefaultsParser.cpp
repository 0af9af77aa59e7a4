// Any JSON through the remote-configuration reader and the update rules:
// never a crash, and every copied key holds a value of its own type or none.
#include "config/HVQConfigHooks.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQUpdateItem.h"
#include "platform/core/Container.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Held at namespace scope because the exit handler below is a captureless lambda: it can reach
// this string, but not the local pattern.
std::string scratch;

void useScratchContainer()
{
    // A function-local static runs its initialiser once per process, so all inputs share one
    // directory and later calls cost almost nothing.
    static bool const ready = [] {
        char const* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hvq-fuzz-defaults-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters in place, so pattern is the
        // real path only after this call.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        scratch = pattern;
        std::atexit([] {
            // The error_code overload reports failure instead of throwing; an exception leaving an
            // exit handler would terminate the process.
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        });
        core::Container::setHomeForTesting(pattern + "/hovaquin");
        core::log::setLevel(core::log::Level::Off);
        return true;
    }();
    (void)ready;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    useScratchContainer();
    auto parsed = core::Json::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    // Only a dictionary goes on, since the pointer from asDictionary is dereferenced below.
    // Returning here needs no reset, as no hook is installed yet.
    if (!parsed.ok() || !parsed->isDictionary())
        return 0;
    // The update rules the reader hands the update manager are evaluated as it would.
    HVQConfigHooks::install([](HVQConfigHooks& hooks) {
        hooks.populateUpdatesWithUpdates = [](core::Array const& updates) {
            for (auto const& update : updates) {
                if (auto const* rule = update.asDictionary())
                    (void)HVQUpdateItem::updateItemWithDictionary(*rule)->matchesCurrentConfiguration();
            }
        };
    });
    HVQDefaultsParser::updateDefaultsFromDictionary(*parsed->asDictionary(), std::nullopt);
    for (auto const& copied : HVQDefaultsParser::copiedKeys()) {
        auto stored = core::UserDefaults::standard().objectForKey(copied.key);
        // A key with nothing stored reads as null and passes; only a stored value is put to the
        // key's own type test.
        if (!stored.isNull() && !copied.admits(stored))
            std::abort();
    }
    // Hooks and defaults are process-wide, so both are cleared before the next input; otherwise a
    // failure could depend on earlier inputs and not repeat from its own bytes.
    HVQConfigHooks::resetForTesting();
    core::UserDefaults::resetForTesting();
    return 0;
}
