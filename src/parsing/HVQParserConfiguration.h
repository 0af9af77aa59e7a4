/*
 * Holds the settings that steer feed parsing, together with the static functions that compute them
 * for a device. An instance starts with every package rule off and every crop list empty, and is
 * then filled through its setters. The setters take no lock, so filling must be finished before
 * the object is shared between threads. HVQPackageParser reads the package rules. The crop lists
 * are plain ordered names, and their order alone carries the preference.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Crop names of the content service's image renditions.
inline constexpr std::string_view HVQCropSmallSquare168 = "smallSquare168";
inline constexpr std::string_view HVQCropSmallSquare252 = "smallSquare252";
inline constexpr std::string_view HVQCropMediumThreeByTwo252 = "mediumThreeByTwo252";
inline constexpr std::string_view HVQCropMediumThreeByTwo378 = "mediumThreeByTwo378";
// Counts as the largest of the three-by-two family, although its name does not show it:
// threeByTwoCrops() lists it last.
inline constexpr std::string_view HVQCropVideoLarge = "videoLarge";
inline constexpr std::string_view HVQCropJumbo = "jumbo";
inline constexpr std::string_view HVQCropSuperJumbo = "superJumbo";
// The sole name in the sixteen-by-nine list, so that slot has no second crop to fall back on.
inline constexpr std::string_view HVQCropVideoSixteenByNine1050 = "videoSixteenByNine1050";
// This and square320 are used only for 360 video images; squareCrops() leaves them out.
inline constexpr std::string_view HVQCropSquare640 = "square640";
inline constexpr std::string_view HVQCropSquare320 = "square320";

// What the feed readers must know of the device they read for: its idiom,
// the larger-phone test, the package rules and, per display slot, the crop
// names to try, most preferred first. Readers never change the one they get,
// so one instance may serve any number of parses on any thread.
class HVQParserConfiguration {
public:
    // The values are compared whole, not tested as bits: 3 would count as neither phone nor iPad.
    enum UserInterfaceIdiom : std::uint32_t { IdiomNone = 0, IdiomPhone = 1, IdiomPad = 2 };

    // The device answers vestralConfiguration() is built from.
    struct Device {
        // Decides the idiom and all the package rules, and affects the thumb-wide, large
        // full-frame and slideshow crops.
        bool isiPadUserInterface = false;
        // Chooses between the 252 and 168 squares for thumbnails and author images, and is copied
        // into the configuration.
        bool isiPhone6OrAboveSize = false;
        // Affects crop lists only; a finished configuration has no getter for it.
        bool isiPhone6PlusSize = false;
    };

    // Delegates because the idiom and size members have no initializers of their own, so every
    // constructor must set both.
    HVQParserConfiguration()
        : HVQParserConfiguration(IdiomNone, false)
    {
    }
    HVQParserConfiguration(std::uint32_t userInterfaceIdiom, bool iPhone6OrAboveSize)
        : m_userInterfaceIdiom(userInterfaceIdiom)
        , m_iPhone6OrAboveSize(iPhone6OrAboveSize)
    {
    }
    // Each call makes a new object, so changing one result does not touch another.
    static std::shared_ptr<HVQParserConfiguration> defaultParserConfiguration();

    std::uint32_t userInterfaceIdiom() const { return m_userInterfaceIdiom; }
    void setUserInterfaceIdiom(std::uint32_t idiom) { m_userInterfaceIdiom = idiom; }
    bool isiPhone6OrAboveSize() const { return m_iPhone6OrAboveSize; }
    void setIPhone6OrAboveSize(bool value) { m_iPhone6OrAboveSize = value; }
    // Not the opposite of isiPad(): with IdiomNone both are false.
    bool isiPhoneOriPod() const { return m_userInterfaceIdiom == IdiomPhone; }
    bool isiPad() const { return m_userInterfaceIdiom == IdiomPad; }

    // When true, the package parser passes over a "PhotoSpot" group even if there is no "Lede".
    bool packageRequiresLedePackageType() const { return m_packageRequiresLedePackageType; }
    void setPackageRequiresLedePackageType(bool value) { m_packageRequiresLedePackageType = value; }
    // When true, only the aspect "wide" can span; when false, "standard" can too.
    bool packageRequiresWideAspectRatioForSpanMultimedia() const
    {
        return m_packageRequiresWideAspectRatioForSpanMultimedia;
    }
    void setPackageRequiresWideAspectRatioForSpanMultimedia(bool value)
    {
        m_packageRequiresWideAspectRatioForSpanMultimedia = value;
    }
    // Comes on top of the aspect test and the ban on tall media. Media that fails it is kept as
    // primary, not dropped.
    bool packageRequiresCanBeHeroForSpanMultimedia() const { return m_packageRequiresCanBeHeroForSpanMultimedia; }
    void setPackageRequiresCanBeHeroForSpanMultimedia(bool value)
    {
        m_packageRequiresCanBeHeroForSpanMultimedia = value;
    }
    // When true, a package with neither span nor primary media is refused.
    bool packageRequiresLedeMultimedia() const { return m_packageRequiresLedeMultimedia; }
    void setPackageRequiresLedeMultimedia(bool value) { m_packageRequiresLedeMultimedia = value; }
    // When true, the media's multimediaImage() replaces it, and media without one counts as
    // missing. Together with packageRequiresLedeMultimedia() that would refuse the whole package.
    bool packageLedeMultimediaMustBeImage() const { return m_packageLedeMultimediaMustBeImage; }
    void setPackageLedeMultimediaMustBeImage(bool value) { m_packageLedeMultimediaMustBeImage = value; }

    using CropList = std::vector<std::string>;
    // The list getters return references to members, valid only while the configuration lives and
    // its list is not replaced. A caller that outlives it must copy.
    CropList const& preferredCropsForThumbSquare() const { return m_thumbSquare; }
    // The list is stored as given, with no sorting and no removal of duplicates, so the caller
    // must supply it in order of preference.
    void setPreferredCropsForThumbSquare(CropList list) { m_thumbSquare = std::move(list); }
    CropList const& preferredCropsForThumbWide() const { return m_thumbWide; }
    void setPreferredCropsForThumbWide(CropList list) { m_thumbWide = std::move(list); }
    CropList const& preferredCropsForLargeWide() const { return m_largeWide; }
    void setPreferredCropsForLargeWide(CropList list) { m_largeWide = std::move(list); }
    CropList const& preferredCropsForMediumFullFrame() const { return m_mediumFullFrame; }
    void setPreferredCropsForMediumFullFrame(CropList list) { m_mediumFullFrame = std::move(list); }
    CropList const& preferredCropsForLargeFullFrame() const { return m_largeFullFrame; }
    void setPreferredCropsForLargeFullFrame(CropList list) { m_largeFullFrame = std::move(list); }
    CropList const& preferredCropsForLargeSixteenByNine() const { return m_largeSixteenByNine; }
    void setPreferredCropsForLargeSixteenByNine(CropList list) { m_largeSixteenByNine = std::move(list); }
    // A list of its own, not a view of the full-frame and wide lists: setting those later leaves
    // it unchanged.
    CropList const& preferredCropsForSlideshow() const { return m_slideshow; }
    void setPreferredCropsForSlideshow(CropList list) { m_slideshow = std::move(list); }
    // Starts as the same names as the square thumbnails but is stored apart, so each can be
    // changed alone.
    CropList const& preferredCropsForAuthorImages() const { return m_authorImages; }
    void setPreferredCropsForAuthorImages(CropList list) { m_authorImages = std::move(list); }
    CropList const& preferredCropsFor360VideoImages() const { return m_360VideoImages; }
    void setPreferredCropsFor360VideoImages(CropList list) { m_360VideoImages = std::move(list); }

    // The app's configuration for the running device (HVQParsingHooks), or
    // for a given one.
    static std::shared_ptr<HVQParserConfiguration> vestralConfiguration();
    // Depends on the argument alone and reads no hooks, so it gives the same settings for the same
    // device.
    static std::shared_ptr<HVQParserConfiguration> vestralConfiguration(Device const& device);

    // The app's list for each slot, for the running device on every call.
    static CropList vestralPreferredCropsForThumbSquare();
    static CropList vestralPreferredCropsForThumbWide();
    static CropList vestralPreferredCropsForLargeWide();
    static CropList vestralPreferredCropsForMediumFullFrame();
    static CropList vestralPreferredCropsForLargeFullFrame();
    static CropList vestralPreferredCropsForLargeSixteenByNine();
    static CropList vestralPreferredCropsForSlideshow();
    static CropList vestralPreferredCropsForAuthorImages();
    static CropList vestralPreferredCropsFor360VideoImages();
    // The same for a given device.
    static CropList preferredCropsForThumbSquare(Device const& device);
    static CropList preferredCropsForThumbWide(Device const& device);
    // Ignores the device, as do the medium full-frame, sixteen-by-nine and 360 versions; the
    // parameter keeps all the slots callable alike.
    static CropList preferredCropsForLargeWide(Device const& device);
    static CropList preferredCropsForMediumFullFrame(Device const& device);
    static CropList preferredCropsForLargeFullFrame(Device const& device);
    static CropList preferredCropsForLargeSixteenByNine(Device const& device);
    static CropList preferredCropsForSlideshow(Device const& device);
    static CropList preferredCropsForAuthorImages(Device const& device);
    static CropList preferredCropsFor360VideoImages(Device const& device);

    // The base families, smallest rendition first.
    static CropList squareCrops();
    // The position in a family is what orderedPreferredCropsForCropName() takes for size. It does
    // not read the numbers in the names, so a new crop must go in at its proper place.
    static CropList threeByTwoCrops();
    static CropList fullFrameCrops();
    // The named crop, then the larger ones ascending, then the smaller ones
    // nearest first; a name not in the list gives the list reversed.
    static CropList orderedPreferredCropsForCropName(std::string_view cropName, CropList const& orderedCrops);

    // What the running device answers.
    static Device currentDevice();

private:
    // Has no default here; the constructor with two parameters sets it.
    std::uint32_t m_userInterfaceIdiom;
    bool m_iPhone6OrAboveSize;
    // With all five rules false, either group type is accepted, media is optional and of any kind,
    // and "standard" as well as "wide" may span.
    bool m_packageRequiresLedePackageType = false;
    bool m_packageRequiresWideAspectRatioForSpanMultimedia = false;
    bool m_packageRequiresCanBeHeroForSpanMultimedia = false;
    bool m_packageRequiresLedeMultimedia = false;
    bool m_packageLedeMultimediaMustBeImage = false;
    // Empty until set, so a default configuration names no crop for any slot.
    CropList m_thumbSquare;
    CropList m_thumbWide;
    CropList m_largeWide;
    CropList m_mediumFullFrame;
    CropList m_largeFullFrame;
    CropList m_largeSixteenByNine;
    CropList m_slideshow;
    CropList m_authorImages;
    CropList m_360VideoImages;
};
