/*
 * Turns the bundle's template dictionary into layout objects, and can list what is wrong with such
 * a dictionary. A lookup by identifier takes the root from a store shared by the process, then
 * builds rows and columns from the entry, skipping columns that do not fit. A BuildPath travels
 * with the build, so that nested templates can neither recurse into themselves nor multiply
 * without end. The problems check runs the same column test as the builder, then walks the nested
 * references for cycles.
 */
#include "fronts/HVQSectionFrontLayout.h"

#include "config/BundlePropertyList.h"
#include "fronts/HVQiPadSectionFrontColumnLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>

namespace {

// The root dictionary is read once per process; tests may swap it.
struct LayoutsStore {
    // Guards loaded and root.
    std::mutex mutex;
    // True after the first attempt even when it failed, so a missing file is not read again on
    // every lookup.
    bool loaded = false;
    // Null when nothing usable was read. Callers get a shared pointer, so a dictionary in use
    // outlives a swap.
    std::shared_ptr<core::Value const> root;
};

LayoutsStore& layoutsStore()
{
    static LayoutsStore store;
    return store;
}

// Fractions of a row that a column may take. A column must be inside the
// row and clear of the columns kept before it; one that is not would put
// cells over each other or outside the section.
constexpr double fractionTolerance = 1e-6;

struct ColumnSpan {
    double offset;
    double width;
};

core::Array const& arrayOrEmpty(core::Value const& value)
{
    // Static, because a reference to it is returned.
    static core::Array const none;
    auto const* array = value.asArray();
    return array ? *array : none;
}

// Columns that merely touch do not overlap, and rounding in the file is forgiven up to the
// tolerance: one from 0 to 0.3333335 and one starting at 0.333333 share 5e-7, less than 1e-6, and
// both stay.
bool spansOverlap(ColumnSpan a, ColumnSpan b)
{
    return a.offset + fractionTolerance < b.offset + b.width && b.offset + fractionTolerance < a.offset + a.width;
}

// Why a column dictionary is left out of its row, or none when it is kept.
std::optional<std::string> reasonToDropColumn(core::Value const& column, std::vector<ColumnSpan> const& kept)
{
    if (!column.isDictionary())
        return "is no dictionary";
    double width = column["width"].doubleValue();
    double offset = column["offset"].doubleValue();
    if (!std::isfinite(width) || !std::isfinite(offset))
        return "has a width or offset that is not a finite number";
    if (!(width > 0))
        return "has no positive width";
    // Callers dereference the rows array of a kept column without testing it again; they rely on
    // this check.
    auto const* rows = column.asDictionary()->find("rows");
    if (!rows || !rows->isArray())
        return "has no rows";
    // Offset 0.7 with width 0.4 ends at 1.1 and is dropped; 0.5 with 0.5 ends at 1 and stays.
    if (offset < -fractionTolerance || offset + width > 1 + fractionTolerance)
        return fmt::format("reaches outside its row (offset {}, width {})", offset, width);
    for (auto const& other : kept) {
        if (spansOverlap({ offset, width }, other))
            return fmt::format("overlaps another column (offset {}, width {})", offset, width);
    }
    return std::nullopt;
}

}

HVQSectionFrontLayout::HVQSectionFrontLayout(core::Value const& dictionary)
{
    BuildPath path;
    *this = HVQSectionFrontLayout(dictionary, path);
}

HVQSectionFrontLayout::HVQSectionFrontLayout(core::Value const& dictionary, BuildPath& path)
{
    if (auto const* rows = dictionary["rows"].asArray()) {
        m_rows.reserve(rows->size());
        for (auto const& rowDictionary : *rows) {
            Row row;
            std::vector<ColumnSpan> kept;
            if (auto const* columns = rowDictionary["columns"].asArray()) {
                for (auto const& column : *columns) {
                    // Judged in file order against the columns already kept, so of two that
                    // overlap the earlier one stays.
                    if (reasonToDropColumn(column, kept))
                        continue;
                    double offset = column["offset"].doubleValue();
                    double width = column["width"].doubleValue();
                    kept.push_back({ offset, width });
                    row.push_back(HVQiPadSectionFrontColumnLayout::columnWithOffset(
                        offset, width, *column["rows"].asArray(), column["isPackage"].boolValue(), path));
                }
            }
            // Added even when no column was kept, so row numbers match the dictionary's.
            m_rows.push_back(std::move(row));
        }
    }
    if (auto const* alternates = dictionary["alternates"].asArray()) {
        for (auto const& alternate : *alternates) {
            if (alternate.isString())
                m_alternateLayoutIdentifiers.emplace_back(alternate.stringView());
        }
    }
}

std::shared_ptr<core::Value const> HVQSectionFrontLayout::layoutsDictionary()
{
    auto& store = layoutsStore();
    std::lock_guard lock(store.mutex);
    if (!store.loaded) {
        // Set before reading, so a failure counts as loaded too. The lock is held through the
        // read; a second thread waits and then gets the same root.
        store.loaded = true;
        if (auto root = bundlePropertyListDictionary(HVQiPadSectionFrontLayoutsResourceName))
            store.root = std::make_shared<core::Value const>(std::move(*root));
    }
    return store.root;
}

void HVQSectionFrontLayout::setLayoutsDictionaryForTesting(std::shared_ptr<core::Value const> root)
{
    auto& store = layoutsStore();
    std::lock_guard lock(store.mutex);
    store.loaded = true;
    // Anything but a dictionary is stored as null, since lookups call find on the root without
    // testing its type.
    store.root = root && root->isDictionary() ? std::move(root) : nullptr;
}

void HVQSectionFrontLayout::resetForTesting()
{
    auto& store = layoutsStore();
    std::lock_guard lock(store.mutex);
    // The next lookup reads the bundle again.
    store.loaded = false;
    store.root = nullptr;
}

std::shared_ptr<HVQSectionFrontLayout> HVQSectionFrontLayout::layoutCollectionWithIdentifier(
    std::string_view identifier)
{
    BuildPath path;
    return layoutCollectionWithIdentifier(identifier, path);
}

std::shared_ptr<HVQSectionFrontLayout> HVQSectionFrontLayout::layoutCollectionWithIdentifier(
    std::string_view identifier, BuildPath& path)
{
    if (identifier.empty())
        return nullptr;
    auto root = layoutsDictionary();
    if (!root)
        return nullptr;
    auto const* entry = root->asDictionary()->find(identifier);
    if (!entry || !entry->isDictionary())
        return nullptr;
    // A template that reaches itself again is dropped there: the
    // reference would otherwise never end.
    if (std::find(path.identifiers.begin(), path.identifiers.end(), identifier) != path.identifiers.end())
        return nullptr;
    // The outermost template is free; each nested one takes one from the budget and nothing gives
    // it back, so the total is bounded and not just the depth. Even without a cycle, a chain of
    // templates that each name the next one twice doubles the work at every level.
    if (!path.identifiers.empty() && path.nestedBudget-- <= 0)
        return nullptr;
    // On the path only while its own build runs, so a template may appear twice side by side but
    // not inside itself.
    path.identifiers.emplace_back(identifier);
    // make_shared cannot reach the private constructor.
    auto layout = std::shared_ptr<HVQSectionFrontLayout>(new HVQSectionFrontLayout(*entry, path));
    path.identifiers.pop_back();
    layout->setIdentifier(std::string(identifier));
    return layout;
}

std::vector<std::shared_ptr<HVQSectionFrontLayout>> HVQSectionFrontLayout::layoutCollectionsWithIdentifiers(
    std::vector<std::string> const& identifiers)
{
    std::vector<std::shared_ptr<HVQSectionFrontLayout>> layouts;
    layouts.reserve(identifiers.size());
    for (auto const& identifier : identifiers) {
        // Each identifier starts with its own path and a full budget.
        if (auto layout = layoutCollectionWithIdentifier(identifier))
            layouts.push_back(std::move(layout));
    }
    return layouts;
}

std::shared_ptr<HVQiPadSectionFrontColumnLayout> HVQSectionFrontLayout::columnLayoutFromDict(
    core::Value const& dictionary)
{
    // Builds the column as given, without the fit test of reasonToDropColumn; missing rows count
    // as an empty list.
    return HVQiPadSectionFrontColumnLayout::columnWithOffset(dictionary["offset"].doubleValue(),
        dictionary["width"].doubleValue(), arrayOrEmpty(dictionary["rows"]), dictionary["isPackage"].boolValue());
}

std::vector<std::string> HVQSectionFrontLayout::problemsInLayoutsDictionary(core::Value const& root)
{
    std::vector<std::string> problems;
    auto const* templates = root.asDictionary();
    if (!templates)
        return { "the root is no dictionary" };

    auto checkSlot = [&](std::string const& where, core::Value const& entry) {
        HVQiPadSectionFrontCellLayout slot(&entry);
        if (!HVQiPadSectionFrontCellLayout::isKnownType(slot.type()))
            problems.push_back(fmt::format("{}: unknown slot type \"{}\"", where, slot.type()));
        if (auto const* insets = entry["insets"].asDictionary()) {
            for (auto side : { "top", "left", "bottom", "right" }) {
                // Written as a negated >= so that NaN is reported too.
                if ((*insets)[side].isNumber() && !((*insets)[side].doubleValue() >= 0))
                    problems.push_back(fmt::format("{}: negative or invalid {} inset", where, side));
            }
        }
    };

    for (auto const& [identifier, layout] : *templates) {
        std::string name(identifier);
        if (!layout.isDictionary()) {
            problems.push_back(fmt::format("{}: is no dictionary", name));
            continue;
        }
        auto const* rows = layout["rows"].asArray();
        for (std::size_t r = 0; rows && r < rows->size(); ++r) {
            std::vector<ColumnSpan> kept;
            auto const* columns = (*rows)[r]["columns"].asArray();
            for (std::size_t c = 0; columns && c < columns->size(); ++c) {
                auto const& column = (*columns)[c];
                std::string where = fmt::format("{} row {} column {}", name, r, c);
                // The same test and the same kept list as in the builder, so the report names the
                // columns that a build leaves out.
                if (auto reason = reasonToDropColumn(column, kept)) {
                    problems.push_back(fmt::format("{}: {}", where, *reason));
                    continue;
                }
                kept.push_back({ column["offset"].doubleValue(), column["width"].doubleValue() });
                auto const& entries = *column["rows"].asArray();
                for (std::size_t e = 0; e < entries.size(); ++e) {
                    auto const& entry = entries[e];
                    std::string at = fmt::format("{} entry {}", where, e);
                    // An entry of this type refers to another template and has no slot of its own
                    // to check.
                    if (entry["type"].stringView() == HVQSlotType::Layout) {
                        auto target = entry["id"].stringView();
                        if (!templates->find(target))
                            problems.push_back(fmt::format("{}: names the missing template \"{}\"", at, target));
                    } else {
                        checkSlot(at, entry);
                    }
                }
            }
        }
        if (auto const* alternates = layout["alternates"].asArray()) {
            for (auto const& alternate : *alternates) {
                if (!templates->find(alternate.stringView()))
                    problems.push_back(
                        fmt::format("{}: names the missing alternate \"{}\"", name, alternate.stringView()));
            }
        }
    }

    // Cycles through nested references, each reported at the reference
    // that closes it.
    std::vector<std::string> path;
    // Depth-first walk with path as the chain from the starting template. If A nests B and B nests
    // A, the walk from A reports B's reference to A, and the walk from B reports A's reference to
    // B.
    std::function<void(std::string_view)> visit = [&](std::string_view identifier) {
        path.emplace_back(identifier);
        auto const& layout = (*templates)[identifier];
        for (auto const& row : arrayOrEmpty(layout["rows"])) {
            for (auto const& column : arrayOrEmpty(row["columns"])) {
                for (auto const& entry : arrayOrEmpty(column["rows"])) {
                    if (entry["type"].stringView() != HVQSlotType::Layout)
                        continue;
                    auto target = entry["id"].stringView();
                    if (!templates->find(target))
                        continue;
                    if (std::find(path.begin(), path.end(), target) != path.end()) {
                        problems.push_back(
                            fmt::format("{}: nested reference to \"{}\" forms a cycle", path.back(), target));
                        continue;
                    }
                    // Bounds the recursion depth at 64 templates.
                    if (path.size() < 64)
                        visit(target);
                }
            }
        }
        path.pop_back();
    };
    for (auto const& [identifier, layout] : *templates)
        visit(identifier);
    // Walks from different templates can meet the same cycle, and unique drops only neighbours, so
    // sorting comes first.
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}
