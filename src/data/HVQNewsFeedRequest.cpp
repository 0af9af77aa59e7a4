/*
 * Builds the address of a section's JSON feed and archives the request that asks for it. URL()
 * takes the router's base at the moment of the call and hands it to URLForBaseFeedURLPath(), so
 * the address itself is neither stored nor archived. Only the section and its metadata go through
 * the coder, under the same two keys in both directions.
 */
#include "data/HVQNewsFeedRequest.h"

#include "config/HVQNewsRouter.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "model/HVQSectionMetadata.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

HVQNewsFeedRequest::HVQNewsFeedRequest(
    std::shared_ptr<HVQSection> section, std::shared_ptr<HVQSectionMetadata> sectionMetadata)
    : m_section(std::move(section))
    , m_sectionMetadata(std::move(sectionMetadata))
{
}

std::optional<core::URL> HVQNewsFeedRequest::URL() const
{
    return URLForBaseFeedURLPath(HVQNewsRouter::feedBaseURLString());
}

std::optional<core::URL> HVQNewsFeedRequest::URLForBaseFeedURLPath(std::string_view base) const
{
    // Checked first, since the feed name and the blog flag are both read through m_section.
    if (!m_section)
        return std::nullopt;
    std::string const& name = m_section->uniqueFeedName();
    return core::URL::parse(
        m_section->isBlog() ? fmt::format("{}/blogs/{}.json", base, name) : fmt::format("{}/{}.json", base, name));
}

std::string HVQNewsFeedRequest::description() const
{
    // The object's address tells two requests for the same feed apart in a log.
    return fmt::format("<{}: {}>, {}", archiveName, static_cast<void const*>(this),
        m_section ? m_section->uniqueFeedName() : std::string("(null)"));
}

void HVQNewsFeedRequest::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeObject(HVQNewsFeedRequestSectionCoderKey, m_section);
    coder.encodeObject(HVQNewsFeedRequestSectionMetadataCoderKey, m_sectionMetadata);
}

void HVQNewsFeedRequest::initWithCoder(core::KeyedUnarchiver& coder)
{
    m_section = coder.decodeOwnedObject<HVQSection>(HVQNewsFeedRequestSectionCoderKey);
    m_sectionMetadata = coder.decodeOwnedObject<HVQSectionMetadata>(HVQNewsFeedRequestSectionMetadataCoderKey);
}

void HVQNewsFeedRequest::registerArchiveClass()
{
    // The archive nests model objects inside the request, so their classes are registered along
    // with its own.
    registerModelArchiveClasses();
    core::ArchiveClassRegistry::registerClass<HVQNewsFeedRequest>(std::string(archiveName));
}
