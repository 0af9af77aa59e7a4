/*
 * Picks one image to stand for the whole slide show, and answers the shape and hero questions from
 * that same image.
 */
#include "model/HVQKAPISlideshow.h"

std::shared_ptr<HVQKAPIImage> HVQKAPISlideshow::multimediaImage() const
{
    if (largeWideImage())
        return largeWideImage();
    // With slides sorted as tall, wide, wide, the second is chosen; if all are tall, the first.
    auto slides = kapi_set::sortedByRank(m_slides);
    for (auto const& slide : slides) {
        if (!slide->isTall())
            return slide;
    }
    return slides.empty() ? nullptr : slides.front();
}

bool HVQKAPISlideshow::isTall() const
{
    auto image = multimediaImage();
    return image && image->isTall();
}

bool HVQKAPISlideshow::canBeHero() const
{
    auto image = multimediaImage();
    return image && image->canBeHero();
}
