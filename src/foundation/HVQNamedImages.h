#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace gfx {
class Image;
}
namespace text {
class Font;
}

// The app's artwork (UIImage's named images). A file of that name in the
// bundle wins; otherwise the artwork is drawn here in code at the screen's
// scale, once per name. Null for a name that is neither.
class HVQNamedImages {
public:
    static std::shared_ptr<gfx::Image> imageNamed(std::string_view name);
    // The names drawn in code.
    static std::vector<std::string_view> drawnNames();
    static void resetCacheForTesting();
    // The face the log-in nameplate is set in.
    static std::shared_ptr<text::Font> loginMastheadFont(double size = 24);

    static std::shared_ptr<gfx::Image> burgerImage() { return imageNamed("iPadNavBurger"); }
    static std::shared_ptr<gfx::Image> burgerBadgedImage() { return imageNamed("iPadNavBurgerBadged"); }
    static std::shared_ptr<gfx::Image> iPadSearchImage();
    static std::shared_ptr<gfx::Image> notificationBellImage() { return imageNamed("NotificationsBell"); }
    static std::shared_ptr<gfx::Image> enderImage() { return imageNamed("HVQEnder"); }
    static std::shared_ptr<gfx::Image> interactiveArrowImage() { return imageNamed("Icon_Interactive"); }
    static std::shared_ptr<gfx::Image> sectionFrontMoreInPlusImage() { return imageNamed("moreInPlus"); }
    static std::shared_ptr<gfx::Image> sectionFrontMoreInMinusImage() { return imageNamed("moreInMinus"); }
    static std::shared_ptr<gfx::Image> swipeReminderLeftArrowImage()
    {
        return imageNamed("HVQSwipeReminderViewLeftArrow");
    }
    static std::shared_ptr<gfx::Image> swipeReminderRightArrowImage()
    {
        return imageNamed("HVQSwipeReminderViewRightArrow");
    }
    static std::shared_ptr<gfx::Image> multimediaLogoImage() { return imageNamed("HVQMultimediaPlaceholderIcon"); }
    static std::shared_ptr<gfx::Image> multimediaSectionFrontPlayIcon()
    {
        return imageNamed("HVQMultimediaSectionFrontPlayIcon");
    }
    static std::shared_ptr<gfx::Image> multimediaSectionFrontShareIcon()
    {
        return imageNamed("HVQMultimediaSectionFrontShareIcon");
    }
    static std::shared_ptr<gfx::Image> companyPhotoImage() { return imageNamed("HVQBuildingForAboutScreen.jpg"); }
    // The names below are ours: the callers name only the getters.
    static std::shared_ptr<gfx::Image> multimediaInteractiveOverlayImage()
    {
        return imageNamed("HVQMultimediaInteractiveOverlay");
    }
    static std::shared_ptr<gfx::Image> navigationBarCloseXImage() { return imageNamed("HVQNavigationBarCloseX"); }
    static std::shared_ptr<gfx::Image> leftArrowImage() { return imageNamed("HVQBrowserLeftArrow"); }
    static std::shared_ptr<gfx::Image> leftArrowLandscapeImage() { return imageNamed("HVQBrowserLeftArrowLandscape"); }
    static std::shared_ptr<gfx::Image> rightArrowImage() { return imageNamed("HVQBrowserRightArrow"); }
    static std::shared_ptr<gfx::Image> rightArrowLandscapeImage()
    {
        return imageNamed("HVQBrowserRightArrowLandscape");
    }
    static std::shared_ptr<gfx::Image> loginMastheadImage() { return imageNamed("HVQLoginMasthead"); }
};
