/*
 * Keeps one process-wide list of configure functions and runs them over a view in the order they
 * were added, so the later one wins where two set the same property.
 */
#include "platform/ui/Appearance.h"

#include "platform/ui/MainThread.h"

namespace ui {

namespace {
    std::vector<std::function<void(View&)>>& configurators()
    {
        static std::vector<std::function<void(View&)>> list;
        return list;
    }
}

void Appearance::add(std::function<void(View&)> configure)
{
    UI_MAIN_THREAD();
    configurators().push_back(std::move(configure));
}

void Appearance::apply(View& view)
{
    for (auto const& configure : configurators())
        configure(view);
}

std::size_t Appearance::count() { return configurators().size(); }

void Appearance::resetForTesting() { configurators().clear(); }

}
