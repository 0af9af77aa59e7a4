/*
 * Opens the article pager through a maker installed at run time, so the screens need no link to
 * the pager's code. The installed table lives in HVQHookStore; current() copies it and fills an
 * empty maker from the atomic fallback, and articlePagerWithRequest calls the maker it finds
 * there.
 */
#include "fronts/HVQArticlePagerPresentation.h"

#include "foundation/HVQHookStore.h"

#include <atomic>

namespace {

using MakePager = std::shared_ptr<ui::ViewController> (*)(HVQArticlePagerRequest const&);

std::atomic<MakePager>& fallback()
{
    static std::atomic<MakePager> make { nullptr };
    return make;
}

}

void HVQArticlePagerHooks::setFallbackForTesting(MakePager make) { fallback().store(make); }

HVQArticlePagerHooks HVQArticlePagerHooks::current()
{
    auto hooks = HVQHookStore<HVQArticlePagerHooks>::copy();
    // The fallback goes into the copy alone, so installedForTesting still shows the slot as empty.
    if (auto make = fallback().load(); make && !hooks.makeArticlePager)
        hooks.makeArticlePager = make;
    return hooks;
}

void HVQArticlePagerHooks::install(std::function<void(HVQArticlePagerHooks&)> const& change)
{
    HVQHookStore<HVQArticlePagerHooks>::install(change);
}

void HVQArticlePagerHooks::resetForTesting() { HVQHookStore<HVQArticlePagerHooks>::reset(); }

HVQArticlePagerHooks HVQArticlePagerHooks::installedForTesting() { return HVQHookStore<HVQArticlePagerHooks>::copy(); }

std::shared_ptr<ui::ViewController> articlePagerWithRequest(HVQArticlePagerRequest const& request)
{
    // Without a target the pager opens at the first article of the list.
    if (!request.targetAsset && request.assets.empty())
        return nullptr;
    auto make = HVQArticlePagerHooks::current().makeArticlePager;
    return make ? make(request) : nullptr;
}
