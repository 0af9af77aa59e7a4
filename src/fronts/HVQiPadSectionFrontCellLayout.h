#pragma once

#include "platform/core/Value.h"
#include "platform/gfx/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Slot types of the templates: cell identifiers and supplementary kinds.
namespace HVQSlotType {
inline constexpr std::string_view Cell = "cell";
inline constexpr std::string_view ThumbCell = "thumbCell";
inline constexpr std::string_view FullMediaCell = "fullMediaCell";
inline constexpr std::string_view FixedAspectCell = "fixedAspectCell";
inline constexpr std::string_view SplitCell = "splitCell";
inline constexpr std::string_view InteractiveCell = "interactiveCell";
inline constexpr std::string_view Media = "media";
inline constexpr std::string_view FullBleedMedia = "fullBleedMedia";
inline constexpr std::string_view Interactive = "interactive";
inline constexpr std::string_view Layout = "layout";
}

// Special treatments of a slot ("attributes").
namespace HVQSlotAttributes {
inline constexpr std::string_view Lede = "lede";
inline constexpr std::string_view SmallLede = "smallLede";
inline constexpr std::string_view CenteredLede = "centeredLede";
}

// One cell slot of a layout template. The slot's dictionary is kept as it
// stands; what the front reads of it is read once, since a slot does not
// change after it is built.
class HVQiPadSectionFrontCellLayout {
public:
    // From the slot's dictionary; null or a value of another kind gives an
    // empty dictionary.
    explicit HVQiPadSectionFrontCellLayout(core::Value const* dictionary = nullptr);

    core::Value const& userInfo() const { return m_userInfo; }
    bool isPackageCell() const { return m_packageCell; }
    void setPackageCell(bool value) { m_packageCell = value; }

    // Empty when the slot names none.
    std::string_view type() const { return m_type; }
    gfx::EdgeInsets insets() const { return m_insets; }
    // None when the slot gives no array of fields.
    std::optional<std::vector<std::string>> const& fields() const { return m_fields; }
    // Empty for ordinary treatment.
    std::string_view specialAttributes() const { return m_specialAttributes; }
    bool isFullMediaCell() const { return m_type == HVQSlotType::FullMediaCell; }

    // Whether the front has a cell or view for the type.
    static bool isKnownType(std::string_view type);

private:
    core::Value m_userInfo;
    std::string m_type;
    gfx::EdgeInsets m_insets;
    std::optional<std::vector<std::string>> m_fields;
    std::string m_specialAttributes;
    bool m_packageCell = false;
};
