/*
 * Archives a category as its name and its list of blogs, and reads both back under the same two
 * keys.
 */
#include "model/HVQBlogCategory.h"

#include "model/HVQSection.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view categoryNameKey = "categoryName";
inline constexpr std::string_view blogsKey = "blogs";

}

void HVQBlogCategory::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(categoryNameKey, m_categoryName);
    coder.encodeObjects(blogsKey, m_blogs);
}

void HVQBlogCategory::initWithCoder(core::KeyedUnarchiver& coder)
{
    m_categoryName = model_coding::decodeString(coder, categoryNameKey);
    // The decoded list replaces the current one; it is not appended to it.
    m_blogs = coder.decodeOwnedObjects<HVQSection>(blogsKey);
}
