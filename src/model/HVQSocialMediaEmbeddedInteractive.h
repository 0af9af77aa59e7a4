/*
 * Shared base for embedded posts, holding the id that derived classes pass in or decode.
 */
#pragma once

#include "model/HVQInteractive.h"

// A post of a social network embedded in an article.
class HVQSocialMediaEmbeddedInteractive : public HVQInteractive {
public:
    static constexpr std::string_view archiveName = "HVQSocialMediaEmbeddedInteractive";

    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& postingID() const { return m_postingID; }

protected:
    // Both constructors are protected, so a post exists just as part of a derived class. The id is
    // fixed at construction, as there is no setter.
    explicit HVQSocialMediaEmbeddedInteractive(std::string postingID);
    explicit HVQSocialMediaEmbeddedInteractive(core::KeyedUnarchiver&);

private:
    std::string m_postingID;
};
