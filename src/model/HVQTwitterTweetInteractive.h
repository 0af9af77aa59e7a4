/*
 * Represents a tweet embedded in an article. Its own fields can be read but not set after
 * construction, while the inherited setters remain available.
 */
#pragma once

#include "model/HVQSocialMediaEmbeddedInteractive.h"

class HVQTwitterTweetInteractive : public HVQSocialMediaEmbeddedInteractive {
public:
    // Used both by archiveClassName() and as the first entry of the archive hierarchy, so the two
    // agree.
    static constexpr std::string_view archiveName = "HVQTwitterTweetInteractive";

    // The name goes to the interactive's name.
    HVQTwitterTweetInteractive(
        std::string postingID, std::string screenName, std::string name, std::string text, bool shouldShowMedia);
    explicit HVQTwitterTweetInteractive(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // Distinct from the name passed to the constructor, which is not kept in this class.
    std::string const& screenName() const { return m_screenName; }
    std::string const& text() const { return m_text; }
    bool shouldShowMedia() const { return m_shouldShowMedia; }
    // A fixed label for the kind of content, independent of the tweet's fields and of the archive
    // name.
    std::string_view analyticsType() const override { return "Tweet"; }

private:
    std::string m_screenName;
    std::string m_text;
    bool m_shouldShowMedia = false;
};
