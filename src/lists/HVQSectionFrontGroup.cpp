/*
 * Holds the rows shown under one header and derives the header's localized title from the group
 * type.
 */
#include "lists/HVQSectionFrontGroup.h"

#include "platform/core/Bundle.h"
#include "platform/ui/Device.h"

HVQSectionFrontGroup::HVQSectionFrontGroup(std::int32_t type, Items items)
    : m_type(type)
    , m_items(std::move(items))
{
}

HVQSectionFrontGroup::HVQSectionFrontGroup(std::int32_t type, std::shared_ptr<HVQSectionFrontItem> item)
    : HVQSectionFrontGroup(type, Items { std::move(item) })
{
}

std::optional<std::string> HVQSectionFrontGroup::title() const
{
    auto& bundle = core::Bundle::main();
    switch (m_type) {
    case 4:
        return bundle.localizedString("On the Blogs");
    case 5: {
        std::string format = bundle.localizedString("On my %@");
        // With "iPhone" as the model name, "On my %@" becomes "On my iPhone". A translation
        // without the placeholder is used as it is.
        if (auto at = format.find("%@"); at != std::string::npos)
            format.replace(at, 2, ui::Device::current().localizedModel());
        return format;
    }
    case 6:
        return bundle.localizedString("On") + " " + websiteName();
    default:
        return std::nullopt;
    }
}
