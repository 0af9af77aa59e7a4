/*
 * Keeps one table of builders by name and runs a builder on request to make fresh views. A name
 * must be registered before it is looked up.
 */
#include "platform/ui/Nib.h"

#include "platform/core/Log.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/View.h"

namespace ui {

namespace {
    std::map<std::string, std::shared_ptr<Nib>, std::less<>>& nibs()
    {
        // Built on first use, so registration also works from static initializers in other files.
        static std::map<std::string, std::shared_ptr<Nib>, std::less<>> table;
        return table;
    }

    void awake(View& view)
    {
        view.awakeFromNib();
        // Copied after the view itself woke: subviews it added then are woken too, and a child
        // changing the list does not disturb the loop.
        auto children = view.subviews();
        for (auto const& child : children)
            awake(*child);
    }
}

std::shared_ptr<View> NibContents::outlet(std::string_view name) const
{
    auto it = outlets.find(name);
    return it == outlets.end() ? nullptr : it->second;
}

Nib::Nib(std::string name, Builder builder)
    : m_name(std::move(name))
    , m_builder(std::move(builder))
{
}

void Nib::registerNib(std::string name, Builder builder)
{
    if (name.empty() || !builder)
        return;
    // The name is copied here because the next line moves it into the key.
    auto nib = std::make_shared<Nib>(name, std::move(builder));
    nibs()[std::move(name)] = std::move(nib);
}

std::shared_ptr<Nib> Nib::nibWithName(std::string_view name)
{
    auto it = nibs().find(name);
    return it == nibs().end() ? nullptr : it->second;
}

bool Nib::exists(std::string_view name) { return nibs().find(name) != nibs().end(); }

void Nib::resetForTesting() { nibs().clear(); }

NibContents Nib::instantiate() const
{
    UI_MAIN_THREAD();
    NibContents contents;
    m_builder(contents);
    // Must come before the loop, which dereferences each entry.
    std::erase(contents.topLevelViews, nullptr);
    for (auto const& view : contents.topLevelViews)
        awake(*view);
    return contents;
}

}
