/*
 * Builds the front's layout records and edits their extras by key.
 */
#include "fronts/HVQCollectionViewAttributes.h"

bool HVQUserInfo::remove(std::string_view key)
{
    // The map's std::less<> compares a string_view directly, so the lookup builds no std::string.
    auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

std::vector<std::string> HVQUserInfo::keys() const
{
    std::vector<std::string> result;
    result.reserve(m_values.size());
    for (auto const& [key, value] : m_values)
        result.push_back(key);
    return result;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQCollectionViewAttributes::forCell(ui::IndexPath indexPath)
{
    auto a = std::make_shared<HVQCollectionViewAttributes>();
    // The category stays at the base class's default here; the supplementary maker below sets its
    // own.
    a->indexPath = indexPath;
    return a;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQCollectionViewAttributes::forSupplementaryView(
    std::string kind, ui::IndexPath indexPath)
{
    auto a = std::make_shared<HVQCollectionViewAttributes>();
    a->indexPath = indexPath;
    a->category = ui::CollectionElementCategory::SupplementaryView;
    a->representedElementKind = std::move(kind);
    return a;
}
