/*
 * Declares an interactive that stands for an article, with its own label text and an image taken
 * from promotional media or the article.
 */
#pragma once

#include "model/HVQInteractive.h"

// An article shown as an interactive.
class HVQArticleInteractive : public HVQInteractive {
public:
    static constexpr std::string_view archiveName = "HVQArticleInteractive";

    HVQArticleInteractive() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& multimediaLabelText() const { return m_multimediaLabelText; }
    void setMultimediaLabelText(std::string value) { m_multimediaLabelText = std::move(value); }
    // Null when there is neither a "promo" image nor an article, so callers must check.
    std::shared_ptr<HVQImage> multimediaImage() const override;
    // HVQArticleEmbeddedInteractive does not override this, so it reports the same string.
    std::string_view analyticsType() const override { return "Article Tap to Launch"; }

private:
    std::string m_multimediaLabelText;
};
