/*
 * Declares a supplementary view around a single image view, with string constants for its element
 * kind, identifier and image name key.
 */
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

inline constexpr std::string_view HVQCollectionElementKindImageView = "HVQCollectionElementKindImageView";
inline constexpr std::string_view HVQReusableImageViewIdentifier = "HVQReusableImageViewIdentifier";
inline constexpr std::string_view HVQReusableImageViewLocalImageNameKey = "HVQReusableImageViewLocalImageNameKey";

// A supplementary view showing one centred image.
class HVQReusableImageView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    // Creates the image view, so imageView() is null until this has run.
    void didInit();

    std::shared_ptr<ui::ImageView> const& imageView() const { return m_imageView; }

private:
    std::shared_ptr<ui::ImageView> m_imageView;
};
