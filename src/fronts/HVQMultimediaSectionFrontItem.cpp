/*
 * Holds the data one multimedia cell shows, with each accessor copying its value in or out under a
 * single mutex. The title and the image are not stored but asked of the multimedia object at each
 * call, so they follow a replaced object. The kicker is a stored copy taken at construction, which
 * the video variant overwrites with the channel.
 */
#include "fronts/HVQMultimediaSectionFrontItem.h"

#include "model/HVQImage.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"

HVQMultimediaSectionFrontItem::HVQMultimediaSectionFrontItem(std::shared_ptr<HVQMultimedia> multimedia)
    : m_multimedia(std::move(multimedia))
{
    // Without a multimedia object the kicker stays empty. The copy is taken once: a later
    // setMultimedia does not refresh it.
    if (m_multimedia)
        m_kicker = m_multimedia->parentSectionName();
}

// Returns a copy, since a reference would be read after the lock is released.
std::string HVQMultimediaSectionFrontItem::kicker() const
{
    std::lock_guard lock(m_mutex);
    return m_kicker;
}

void HVQMultimediaSectionFrontItem::setKicker(std::string value)
{
    std::lock_guard lock(m_mutex);
    m_kicker = std::move(value);
}

std::string HVQMultimediaSectionFrontItem::headlineTitle() const
{
    std::lock_guard lock(m_mutex);
    return m_headlineTitle;
}

void HVQMultimediaSectionFrontItem::setHeadlineTitle(std::string value)
{
    std::lock_guard lock(m_mutex);
    m_headlineTitle = std::move(value);
}

std::shared_ptr<HVQMultimedia> HVQMultimediaSectionFrontItem::multimedia() const
{
    std::lock_guard lock(m_mutex);
    return m_multimedia;
}

void HVQMultimediaSectionFrontItem::setMultimedia(std::shared_ptr<HVQMultimedia> value)
{
    std::lock_guard lock(m_mutex);
    m_multimedia = std::move(value);
}

double HVQMultimediaSectionFrontItem::imageHeight() const
{
    std::lock_guard lock(m_mutex);
    return m_imageHeight;
}

void HVQMultimediaSectionFrontItem::setImageHeight(double value)
{
    std::lock_guard lock(m_mutex);
    m_imageHeight = value;
}

double HVQMultimediaSectionFrontItem::maximumWidth() const
{
    std::lock_guard lock(m_mutex);
    return m_maximumWidth;
}

void HVQMultimediaSectionFrontItem::setMaximumWidth(double value)
{
    std::lock_guard lock(m_mutex);
    m_maximumWidth = value;
}

std::string HVQMultimediaSectionFrontItem::title() const
{
    // The accessor locks, copies the pointer and unlocks. Taking the lock here as well would
    // deadlock, as the mutex is not recursive; the copy also keeps the object alive during the
    // call, even if another thread replaces it.
    auto media = multimedia();
    return media ? media->title() : std::string();
}

std::shared_ptr<HVQImage> HVQMultimediaSectionFrontItem::image() const
{
    auto media = multimedia();
    return media ? media->multimediaImage() : nullptr;
}

std::shared_ptr<HVQModelObject> HVQMultimediaSectionFrontItem::activityItemProvider() const { return multimedia(); }

// The base constructor has already set the kicker from the parent section name; the channel then
// replaces it. A null video leaves every text empty.
HVQMultimediaSectionFrontVideoItem::HVQMultimediaSectionFrontVideoItem(std::shared_ptr<HVQNewsVideo> const& video)
    : HVQMultimediaSectionFrontItem(video)
{
    if (!video)
        return;
    m_channelTitle = video->channel();
    m_showTitle = video->show();
    // Locks the mutex itself, so it must not be called with the lock held.
    setKicker(m_channelTitle);
}

std::string HVQMultimediaSectionFrontVideoItem::channelTitle() const
{
    std::lock_guard lock(m_mutex);
    return m_channelTitle;
}

// Changes the channel title only; the kicker copied from it at construction keeps its value.
void HVQMultimediaSectionFrontVideoItem::setChannelTitle(std::string value)
{
    std::lock_guard lock(m_mutex);
    m_channelTitle = std::move(value);
}

std::string HVQMultimediaSectionFrontVideoItem::showTitle() const
{
    std::lock_guard lock(m_mutex);
    return m_showTitle;
}

void HVQMultimediaSectionFrontVideoItem::setShowTitle(std::string value)
{
    std::lock_guard lock(m_mutex);
    m_showTitle = std::move(value);
}
