/*
 * Declares an article interactive that also carries an address and a pair of widths, all three
 * archived after the inherited state.
 */
#pragma once

#include "model/HVQArticleInteractive.h"

// An article interactive embedded in an article's page.
class HVQArticleEmbeddedInteractive : public HVQArticleInteractive {
public:
    static constexpr std::string_view archiveName = "HVQArticleEmbeddedInteractive";

    HVQArticleEmbeddedInteractive() = default;
    // Fills an already constructed object in place: the inherited part first, then the three
    // members below, replacing what they held.
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& embeddedURL() const { return m_embeddedURL; }
    void setEmbeddedURL(std::string value) { m_embeddedURL = std::move(value); }
    double maximumWidth() const { return m_maximumWidth; }
    // The two widths are independent: setting one neither checks nor adjusts the other.
    void setMaximumWidth(double value) { m_maximumWidth = value; }
    double minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(double value) { m_minimumWidth = value; }

private:
    std::string m_embeddedURL;
    double m_maximumWidth = 0;
    double m_minimumWidth = 0;
};
