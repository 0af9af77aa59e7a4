/*
 * Carries what the media items of the feed have in common and keeps them cheap to copy. An item is
 * split in three: small fields held inline, texts in a block shared between copies until one is
 * written, and rarer links in a block made on the first write and cloned with the item. Getters on
 * either block fall back to static empty values while it is absent, and setters go through
 * mutableTexts() or rare(), which make it. kapi_kind::as() turns a base pointer into the concrete
 * class by comparing kinds.
 */
#pragma once

#include "model/HVQKAPIAsset.h"

#include <atomic>

// Declared, not included: HVQKAPIImage.h includes this header, and shared and weak pointers may
// refer to classes that are not yet complete.
class HVQKAPIArticle;
class HVQKAPIImage;
class HVQKAPISection;

// A media item as the content API gives it.
class HVQKAPIMultimedia : public HVQKAPIAsset, public std::enable_shared_from_this<HVQKAPIMultimedia> {
public:
    // The texts of the item's document. The renditions of one picture read
    // from one document share them (a copy of an item shares them too) until
    // one of them is changed; none until one is set.
    struct Texts {
        std::string title;
        std::string kicker;
        std::string credit;
        std::string captionFull;
        std::string captionFullHTML;
        std::string captionShort;
        std::string parentSectionName;
        std::string tinyShareURL;
        std::string lowBitrateURLString;
        std::string highBitrateURLString;
    };
    // The block is const, so a holder can't alter the texts of the items sharing it. With no
    // setter for the whole block, an item comes to share one by being copied or assigned from
    // another.
    std::shared_ptr<Texts const> const& texts() const { return m_texts.share(); }

    // The text getters return references into the block. Don't keep one across a text setter on
    // the same item, which may change the string or move the item to a block of its own.
    std::string const& title() const { return textsOrNone().title; }
    void setTitle(std::string value) { mutableTexts().title = std::move(value); }
    std::string const& kicker() const { return textsOrNone().kicker; }
    void setKicker(std::string value) { mutableTexts().kicker = std::move(value); }
    std::string const& credit() const { return textsOrNone().credit; }
    void setCredit(std::string value) { mutableTexts().credit = std::move(value); }
    std::string const& captionFull() const { return textsOrNone().captionFull; }
    void setCaptionFull(std::string value) { mutableTexts().captionFull = std::move(value); }
    std::string const& captionFullHTML() const { return textsOrNone().captionFullHTML; }
    void setCaptionFullHTML(std::string value) { mutableTexts().captionFullHTML = std::move(value); }
    std::string const& captionShort() const { return textsOrNone().captionShort; }
    void setCaptionShort(std::string value) { mutableTexts().captionShort = std::move(value); }
    // Held by the item itself, not in Texts, so giving a copy another crop leaves its texts
    // shared.
    std::string const& crop() const { return m_crop; }
    void setCrop(std::string value) { m_crop = std::move(value); }
    std::string const& parentSectionName() const { return textsOrNone().parentSectionName; }
    void setParentSectionName(std::string value) { mutableTexts().parentSectionName = std::move(value); }
    std::string const& tinyShareURL() const { return textsOrNone().tinyShareURL; }
    void setTinyShareURL(std::string value) { mutableTexts().tinyShareURL = std::move(value); }
    std::string const& lowBitrateURLString() const { return textsOrNone().lowBitrateURLString; }
    void setLowBitrateURLString(std::string value) { mutableTexts().lowBitrateURLString = std::move(value); }
    std::string const& highBitrateURLString() const { return textsOrNone().highBitrateURLString; }
    void setHighBitrateURLString(std::string value) { mutableTexts().highBitrateURLString = std::move(value); }
    core::Value const& kruxProperties() const { return m_rare ? m_rare->kruxProperties : core::Value::null(); }
    void setKruxProperties(core::Value value)
    {
        // Null on an item without the rare block would store what the getter already reports, so
        // nothing is made. If the block exists, null must still go in to clear the old value.
        if (m_rare || !value.isNull())
            rare().kruxProperties = std::move(value);
    }
    void setRank(std::int64_t value) { m_rank = value; }
    unsigned displaySize() const { return m_displaySize; }
    void setDisplaySize(unsigned value) { m_displaySize = value; }
    bool adsDisabled() const { return m_adsDisabled; }
    void setAdsDisabled(bool value) { m_adsDisabled = value; }
    // Three states: no value means that it was not set, which differs from false.
    std::optional<bool> isThumbnail() const { return m_isThumbnail; }
    void setIsThumbnail(std::optional<bool> value) { m_isThumbnail = value; }
    std::shared_ptr<HVQKAPIMultimedia> const& promotionalMedia() const
    {
        return m_rare ? m_rare->promotionalMedia : none<HVQKAPIMultimedia>();
    }
    void setPromotionalMedia(std::shared_ptr<HVQKAPIMultimedia> value)
    {
        setRare(&Rare::promotionalMedia, std::move(value));
    }
    std::shared_ptr<HVQKAPIImage> const& squareThumbnailImage() const { return slot(&Rare::squareThumbnailImage); }
    void setSquareThumbnailImage(std::shared_ptr<HVQKAPIImage> value)
    {
        setRare(&Rare::squareThumbnailImage, std::move(value));
    }
    std::shared_ptr<HVQKAPIImage> const& wideThumbnailImage() const { return slot(&Rare::wideThumbnailImage); }
    void setWideThumbnailImage(std::shared_ptr<HVQKAPIImage> value)
    {
        setRare(&Rare::wideThumbnailImage, std::move(value));
    }
    std::shared_ptr<HVQKAPIImage> const& mediumFullFrameImage() const { return slot(&Rare::mediumFullFrameImage); }
    void setMediumFullFrameImage(std::shared_ptr<HVQKAPIImage> value)
    {
        setRare(&Rare::mediumFullFrameImage, std::move(value));
    }
    std::shared_ptr<HVQKAPIImage> const& largeWideImage() const { return slot(&Rare::largeWideImage); }
    void setLargeWideImage(std::shared_ptr<HVQKAPIImage> value) { setRare(&Rare::largeWideImage, std::move(value)); }
    std::shared_ptr<HVQKAPIImage> const& largeFullFrameImage() const { return slot(&Rare::largeFullFrameImage); }
    void setLargeFullFrameImage(std::shared_ptr<HVQKAPIImage> value)
    {
        setRare(&Rare::largeFullFrameImage, std::move(value));
    }
    std::shared_ptr<HVQKAPIImage> const& largeSixteenByNineImage() const
    {
        return slot(&Rare::largeSixteenByNineImage);
    }
    void setLargeSixteenByNineImage(std::shared_ptr<HVQKAPIImage> value)
    {
        setRare(&Rare::largeSixteenByNineImage, std::move(value));
    }
    // Held weakly: the sections and articles own their items.
    std::vector<std::shared_ptr<HVQKAPISection>> sections() const
    {
        // Locking gives owning pointers in a new vector, so the caller can use the sections
        // without the item itself keeping them alive.
        return m_rare ? model_set::lock(m_rare->sections) : std::vector<std::shared_ptr<HVQKAPISection>>();
    }
    void setSections(std::vector<std::shared_ptr<HVQKAPISection>> const& value)
    {
        // The new list replaces the old one. An empty list clears existing links but makes no
        // block for an item without one.
        if (m_rare || !value.empty())
            rare().sections = model_set::weaken(value);
    }
    std::vector<std::shared_ptr<HVQKAPIArticle>> articles() const
    {
        return m_rare ? model_set::lock(m_rare->articles) : std::vector<std::shared_ptr<HVQKAPIArticle>>();
    }
    void setArticles(std::vector<std::shared_ptr<HVQKAPIArticle>> const& value)
    {
        if (m_rare || !value.empty())
            rare().articles = model_set::weaken(value);
    }

    // Which of the item classes this is: the readers and translators branch
    // on it for every item, where a chain of casts costs more.
    enum class Kind { Plain, Image, Slideshow, NewsVideo, Interactive };
    // A subclass overrides this together with a matching itemKind; as() can't find one that stays
    // Plain.
    virtual Kind kind() const { return Kind::Plain; }

    int KAPIAssetType() const override { return 1; }
    // kapi_set::sortedByRank() goes upwards, so the initial 0 puts an item before those with
    // positive ranks.
    std::int64_t rank() const override { return m_rank; }
    virtual std::shared_ptr<HVQKAPIImage> multimediaImage() const { return nullptr; }
    virtual bool isTall() const { return false; }
    // Calls the virtual isTall(), so a subclass that overrides just isTall() changes this answer
    // too.
    virtual bool canBeHero() const { return !isTall(); }

private:
    // A static object, because the text getters return references into it that must outlive the
    // call.
    static Texts const& noTexts()
    {
        static Texts const none;
        return none;
    }
    Texts const& textsOrNone() const { return m_texts ? *m_texts : noTexts(); }
    Texts& mutableTexts() { return m_texts.write(); }

    // What a rendition never has: its picture's renditions, a promotional
    // medium, the sections and articles showing it, the krux properties.
    // Kept out of line and made on the first write, so that a rendition is
    // small and quick to make, copy and drop.
    struct Rare {
        std::shared_ptr<HVQKAPIMultimedia> promotionalMedia;
        std::shared_ptr<HVQKAPIImage> squareThumbnailImage;
        std::shared_ptr<HVQKAPIImage> wideThumbnailImage;
        std::shared_ptr<HVQKAPIImage> mediumFullFrameImage;
        std::shared_ptr<HVQKAPIImage> largeWideImage;
        std::shared_ptr<HVQKAPIImage> largeFullFrameImage;
        std::shared_ptr<HVQKAPIImage> largeSixteenByNineImage;
        std::vector<std::weak_ptr<HVQKAPISection>> sections;
        std::vector<std::weak_ptr<HVQKAPIArticle>> articles;
        core::Value kruxProperties;
    };
    // Owns its fields: a copy of the item copies them.
    class RareFields {
    public:
        RareFields() = default;
        // A unique_ptr can't be copied, so the block is cloned. The copy gets slots of its own,
        // but they point to the same images and media.
        RareFields(RareFields const& other)
            : m_fields(other.m_fields ? std::make_unique<Rare>(*other.m_fields) : nullptr)
        {
        }
        RareFields& operator=(RareFields const& other)
        {
            // Without this check a self-assignment would replace the block and leave references
            // from the getters dangling.
            if (this != &other)
                m_fields = other.m_fields ? std::make_unique<Rare>(*other.m_fields) : nullptr;
            return *this;
        }
        // A move hands over the block and leaves the source without one, so its getters report
        // none.
        RareFields(RareFields&&) noexcept = default;
        RareFields& operator=(RareFields&&) noexcept = default;

        explicit operator bool() const { return m_fields != nullptr; }
        // Null while there is no block: test the object as a bool first, as the getters do.
        Rare const* operator->() const { return m_fields.get(); }
        Rare& write()
        {
            // Once made, the block stays: clearing its fields does not free it.
            if (!m_fields)
                m_fields = std::make_unique<Rare>();
            return *m_fields;
        }

    private:
        std::unique_ptr<Rare> m_fields;
    };

    template<typename T> static std::shared_ptr<T> const& none()
    {
        static std::shared_ptr<T> const nothing;
        return nothing;
    }
    std::shared_ptr<HVQKAPIImage> const& slot(std::shared_ptr<HVQKAPIImage> Rare::*field) const
    {
        // Both branches must be lvalues of the same type. A plain nullptr here would make a
        // temporary, and the returned reference would dangle.
        return m_rare ? (*m_rare.operator->()).*field : none<HVQKAPIImage>();
    }
    // Setting none where nothing is set makes nothing.
    template<typename T> void setRare(std::shared_ptr<T> Rare::*field, std::shared_ptr<T> value)
    {
        // For example, setLargeWideImage(nullptr) on a fresh rendition allocates nothing, but on
        // an item that has the block it empties that slot.
        if (m_rare || value)
            rare().*field = std::move(value);
    }
    Rare& rare() { return m_rare.write(); }

    // Made on the first write: most renditions share their picture's.
    HVQSharedBlock<Texts> m_texts;
    std::string m_crop;
    std::int64_t m_rank = 0;
    unsigned m_displaySize = 0;
    bool m_adsDisabled = false;
    std::optional<bool> m_isThumbnail;
    RareFields m_rare;
};

// The item as the class T (HVQKAPIImage, HVQKAPISlideshow...), none when it
// is of another kind.
namespace kapi_kind {

// The match is exact, not by inheritance: an item of a class derived from T that reports another
// kind gives null, as does a null item. T needs an itemKind, which HVQKAPIMultimedia itself lacks.
template<typename T> T const* as(HVQKAPIMultimedia const* item)
{
    return item && item->kind() == T::itemKind ? static_cast<T const*>(item) : nullptr;
}

template<typename T> T* as(HVQKAPIMultimedia* item)
{
    return item && item->kind() == T::itemKind ? static_cast<T*>(item) : nullptr;
}

template<typename T> std::shared_ptr<T> as(std::shared_ptr<HVQKAPIMultimedia> const& item)
{
    // The result shares ownership with the pointer passed in, so it keeps the item alive by
    // itself.
    return item && item->kind() == T::itemKind ? std::static_pointer_cast<T>(item) : nullptr;
}

}
