/*
 * Pairs a category name with an ordered list of shared sections and makes the pair archivable.
 */
#pragma once

#include "model/HVQModelObject.h"

class HVQSection;

// A named list of blogs, each a placeholder section.
class HVQBlogCategory : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQBlogCategory";

    HVQBlogCategory() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& categoryName() const { return m_categoryName; }
    void setCategoryName(std::string value) { m_categoryName = std::move(value); }
    // Gives the list itself, not a copy: callers add and remove blogs in place, and a reference or
    // iterator into it can be invalidated by such a change.
    std::vector<std::shared_ptr<HVQSection>>& blogs() { return m_blogs; }
    std::vector<std::shared_ptr<HVQSection>> const& blogs() const { return m_blogs; }

private:
    std::string m_categoryName;
    std::vector<std::shared_ptr<HVQSection>> m_blogs;
};
