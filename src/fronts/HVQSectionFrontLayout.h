#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HVQiPadSectionFrontColumnLayout;

inline constexpr std::string_view HVQiPadSectionFrontLayoutsResourceName = "HVQiPadSectionFrontLayouts";

// One layout template of the tablet front: rows of columns placed by
// fractions of the width they are laid out in. Built fresh from the bundle's
// templates for every request, so each caller owns its graph.
class HVQSectionFrontLayout {
public:
    using Row = std::vector<std::shared_ptr<HVQiPadSectionFrontColumnLayout>>;

    HVQSectionFrontLayout() = default;
    explicit HVQSectionFrontLayout(core::Value const& dictionary);

    std::string const& identifier() const { return m_identifier; }
    void setIdentifier(std::string value) { m_identifier = std::move(value); }
    std::vector<Row> const& rows() const { return m_rows; }
    void setRows(std::vector<Row> value) { m_rows = std::move(value); }
    std::vector<std::string> const& alternateLayoutIdentifiers() const { return m_alternateLayoutIdentifiers; }
    void setAlternateLayoutIdentifiers(std::vector<std::string> value)
    {
        m_alternateLayoutIdentifiers = std::move(value);
    }
    bool hasAlternateLayouts() const { return !m_alternateLayoutIdentifiers.empty(); }
    double relativeOffset() const { return m_relativeOffset; }
    void setRelativeOffset(double value) { m_relativeOffset = value; }
    double relativeWidth() const { return m_relativeWidth; }
    void setRelativeWidth(double value) { m_relativeWidth = value; }

    // The templates' root dictionary, read once; null when the file is
    // missing, damaged or holds no dictionary.
    static std::shared_ptr<core::Value const> layoutsDictionary();
    // Null for an identifier the file lacks.
    static std::shared_ptr<HVQSectionFrontLayout> layoutCollectionWithIdentifier(std::string_view identifier);
    // In the order given; unknown identifiers are skipped.
    static std::vector<std::shared_ptr<HVQSectionFrontLayout>> layoutCollectionsWithIdentifiers(
        std::vector<std::string> const& identifiers);
    static std::shared_ptr<HVQiPadSectionFrontColumnLayout> columnLayoutFromDict(core::Value const& dictionary);

    // Problems of a templates dictionary that the builder quietly skips:
    // references to missing templates, cycles, dropped or overlapping
    // columns, unknown slot types, negative insets. One line each.
    static std::vector<std::string> problemsInLayoutsDictionary(core::Value const& root);

    // Tests give their own file; null reads as a missing file.
    static void setLayoutsDictionaryForTesting(std::shared_ptr<core::Value const> root);
    static void resetForTesting();

    // How a build of nested templates is bounded: the identifiers on the
    // current path (a reference to one of them would recurse forever) and
    // a budget of nested templates for one request.
    struct BuildPath {
        std::vector<std::string> identifiers;
        int nestedBudget = 2048;
    };
    static std::shared_ptr<HVQSectionFrontLayout> layoutCollectionWithIdentifier(
        std::string_view identifier, BuildPath& path);

private:
    HVQSectionFrontLayout(core::Value const& dictionary, BuildPath& path);

    std::string m_identifier;
    std::vector<Row> m_rows;
    std::vector<std::string> m_alternateLayoutIdentifiers;
    double m_relativeOffset = 0;
    double m_relativeWidth = 1.0;
};
