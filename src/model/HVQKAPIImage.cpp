/*
 * Lets a picture stand as its own image and decides whether it may lead.
 */
#include "model/HVQKAPIImage.h"

std::shared_ptr<HVQKAPIImage> HVQKAPIImage::multimediaImage() const
{
    // lock() gives null unless a shared_ptr owns this picture.
    return std::const_pointer_cast<HVQKAPIImage>(std::static_pointer_cast<HVQKAPIImage const>(weak_from_this().lock()));
}

bool HVQKAPIImage::canBeHero() const
{
    // The cast drops the fraction: 639.9 counts as 639 and fails, 640.5 passes. An unset width
    // counts as 0.
    if (static_cast<long long>(m_width.value_or(0)) < 640)
        return false;
    return !isTall();
}
