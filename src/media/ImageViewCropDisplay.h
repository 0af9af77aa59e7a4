#pragma once

namespace ui {
class ImageView;
}

#include <string_view>

// UIImageView(CropDisplay): the testers' overlay that names the crop an image
// view shows, its pixel size and the view's size. Active only outside store
// builds while "HVQDefaultsUIModeEnabled" is on; otherwise nothing happens.
inline constexpr std::string_view HVQDefaultsUIModeEnabled = "HVQDefaultsUIModeEnabled";

// Adds one yellow label with the text; each call adds one more.
void setupCropLabelWithText(ui::ImageView& imageView, std::string_view text);
// Appends the view size to every label not yet placed and places it.
void displayViewSizeForCrop(ui::ImageView& imageView);
// Removes the placed labels.
void hideCrop(ui::ImageView& imageView);
int viewWidth(ui::ImageView const& imageView);
int viewHeight(ui::ImageView const& imageView);
