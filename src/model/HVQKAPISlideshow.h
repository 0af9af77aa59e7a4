#pragma once

#include "model/HVQKAPIImage.h"

// A slide show as the content API gives it.
class HVQKAPISlideshow : public HVQKAPIMultimedia {
public:
    static constexpr Kind itemKind = Kind::Slideshow;
    Kind kind() const override { return itemKind; }

    std::string const& introduction() const { return m_introduction; }
    void setIntroduction(std::string value) { m_introduction = std::move(value); }
    std::vector<std::shared_ptr<HVQKAPIImage>> const& slides() const { return m_slides; }
    void setSlides(std::vector<std::shared_ptr<HVQKAPIImage>> value) { m_slides = std::move(value); }
    std::shared_ptr<HVQKAPIImage> const& shareThumbnail() const { return m_shareThumbnail; }
    void setShareThumbnail(std::shared_ptr<HVQKAPIImage> value) { m_shareThumbnail = std::move(value); }

    // The large wide crop, else the first landscape slide, else the first slide by rank.
    std::shared_ptr<HVQKAPIImage> multimediaImage() const override;
    bool isTall() const override;
    bool canBeHero() const override;

private:
    std::string m_introduction;
    std::vector<std::shared_ptr<HVQKAPIImage>> m_slides;
    std::shared_ptr<HVQKAPIImage> m_shareThumbnail;
};
