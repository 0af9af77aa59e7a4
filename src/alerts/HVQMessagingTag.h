#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Result.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One notification channel: a topic tag of the push subscription service.
class HVQMessagingTag : public core::Coding {
public:
    HVQMessagingTag(std::string title, std::string tag, bool isDefaultTag, std::optional<std::string> tagDescription,
        std::optional<core::URL> iconImageURL);
    // The decoded channel; none when the title or the tag is empty.
    static std::shared_ptr<HVQMessagingTag> decode(core::KeyedUnarchiver& coder);
    // A channel of the downloaded list; none without a non-empty title and tag.
    static std::shared_ptr<HVQMessagingTag> parseTagFromDictionary(core::Value const& dictionary);

    std::string_view archiveClassName() const override { return "HVQMessagingTag"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClass();

    std::string const& title() const { return m_title; }
    std::string const& tag() const { return m_tag; }
    std::optional<std::string> const& tagDescription() const { return m_tagDescription; }
    std::optional<core::URL> const& iconImageURL() const { return m_iconImageURL; }
    bool isDefaultTag() const { return m_defaultTag; }
    std::string description() const;

    // The list kept in a keyed archive; none when the file is missing or
    // damaged. Channels that decode empty are dropped.
    static std::optional<std::vector<std::shared_ptr<HVQMessagingTag>>> unarchiveList(std::string const& path);
    static core::Result<void> archiveList(
        std::vector<std::shared_ptr<HVQMessagingTag>> const& tags, std::string const& path);

private:
    std::string m_title;
    std::string m_tag;
    std::optional<std::string> m_tagDescription;
    std::optional<core::URL> m_iconImageURL;
    bool m_defaultTag = false;
};
