/*
 * Reads one template slot's dictionary into ready values. The constructor settles the dictionary
 * first, then takes type, insets, fields and special attributes out of it, and a key that is
 * missing or of the wrong kind leaves its member at the default. The static type check stands
 * apart and uses no slot state.
 */
#include "fronts/HVQiPadSectionFrontCellLayout.h"

#include "fronts/HVQCollectionViewAttributes.h"

#include <array>
#include <cmath>

namespace {

// A side given as a number replaces the default; one that is negative or not
// finite would give a cell a negative or unbounded size, so it is read as 0
// or kept at the default.
double insetSide(core::Dictionary const& insets, std::string_view key, double fallback)
{
    auto const* value = insets.find(key);
    if (!value || !value->isNumber())
        return fallback;
    // With a default of 10, -4 gives 0, infinity gives 10 and the string "12" gives 10.
    double side = value->doubleValue();
    if (!std::isfinite(side))
        return fallback;
    return std::max(0.0, side);
}

}

HVQiPadSectionFrontCellLayout::HVQiPadSectionFrontCellLayout(core::Value const* dictionary)
    : m_userInfo(dictionary && dictionary->isDictionary() ? *dictionary : core::Value(core::Dictionary {}))
    , m_insets(HVQSectionFrontDefaultInsets)
{
    // The initializer list has made this value a dictionary, so the dereference holds.
    auto const& slot = *m_userInfo.asDictionary();
    if (auto const* type = slot.find("type"); type && type->isString())
        m_type = type->stringView();
    if (auto const* insets = slot.find("insets"); insets && insets->isDictionary()) {
        auto const& sides = *insets->asDictionary();
        m_insets.top = insetSide(sides, "top", m_insets.top);
        m_insets.left = insetSide(sides, "left", m_insets.left);
        m_insets.bottom = insetSide(sides, "bottom", m_insets.bottom);
        m_insets.right = insetSide(sides, "right", m_insets.right);
    }
    if (auto const* fields = slot.find("fields"); fields && fields->isArray()) {
        std::vector<std::string> names;
        // Entries that are not strings are dropped; an empty array still gives a list, which
        // differs from giving none.
        for (auto const& field : *fields->asArray()) {
            if (field.isString())
                names.emplace_back(field.stringView());
        }
        m_fields = std::move(names);
    }
    if (auto const* attributes = slot.find("attributes"); attributes && attributes->isString())
        m_specialAttributes = attributes->stringView();
}

bool HVQiPadSectionFrontCellLayout::isKnownType(std::string_view type)
{
    // "layout" is left out because it names a nested template, not a cell or view.
    static constexpr std::array known { HVQSlotType::Cell, HVQSlotType::ThumbCell, HVQSlotType::FullMediaCell,
        HVQSlotType::FixedAspectCell, HVQSlotType::SplitCell, HVQSlotType::InteractiveCell, HVQSlotType::Media,
        HVQSlotType::FullBleedMedia, HVQSlotType::Interactive };
    for (auto name : known) {
        if (name == type)
            return true;
    }
    return false;
}
