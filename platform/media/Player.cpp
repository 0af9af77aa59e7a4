/*
 * Steps a queue of media items along core::Clock, showing each decoded frame once its time is
 * reached and handing sound to one process-wide output. An item owns its decoder, whose change
 * callback is posted to the main run loop and passed on to the player when the item is the current
 * one. A repeating timer drives the ticks, and media time is worked out from an anchor pair (media
 * time, clock time) that is taken again after a seek, a stall or a rate change. State is put in
 * order before callbacks run, because observers may change the queue or seek from inside them.
 */
#include "platform/media/Player.h"

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Timer.h"
#include "platform/core/Value.h"
#include "platform/gfx/Image.h"
#include "platform/media/Decoder.h"
#include "platform/ui/MainThread.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace media {

namespace {
    // Guards theAudioOutput.
    std::mutex audioMutex;
    std::shared_ptr<AudioOutput> theAudioOutput;

    // Copies the callbacks first: a callback may add or remove others.
    template<typename Map, typename Fn> void forEach(Map const& map, Fn&& fn)
    {
        // Walking the copy keeps the iterators valid when a callback edits the real map. An entry
        // removed during the round is still called, since it is still in the copy.
        auto copy = map;
        for (auto const& [id, value] : copy)
            fn(value);
    }
}

// Whether sound is decoded is settled when an item starts loading, so an output set later does not
// change an item whose decoder already exists.
void setAudioOutput(std::shared_ptr<AudioOutput> output)
{
    std::lock_guard lock(audioMutex);
    theAudioOutput = std::move(output);
}

// Hands back a shared owner, so a caller can go on using the output after the lock is released,
// even if another one replaces it meanwhile.
std::shared_ptr<AudioOutput> audioOutput()
{
    std::lock_guard lock(audioMutex);
    return theAudioOutput;
}

std::shared_ptr<AudioOutput> makeDroppingAudioOutput()
{
    struct Dropping : AudioOutput {
        void play(std::span<std::int16_t const>, float) override { }
        void flush() override { }
    };
    return std::make_shared<Dropping>();
}

namespace {
    PlaybackCounts counts;
}

// One tally for all players of the process. The reference is live, so a caller that wants the
// growth over a stretch has to copy the values first.
PlaybackCounts const& playbackCounts() { return counts; }

// MARK: - PlayerItem

std::shared_ptr<PlayerItem> PlayerItem::make(std::string url, StreamOptions options)
{
    // The constructor is protected, which std::make_shared cannot reach, hence the plain new.
    return std::shared_ptr<PlayerItem>(new PlayerItem(std::move(url), std::move(options)));
}

PlayerItem::PlayerItem(std::string url, StreamOptions options)
    : m_url(std::move(url))
    , m_options(std::move(options))
{
}

PlayerItem::~PlayerItem() = default;

// A duration that is not finite is reported as indefinite, so callers test isNumeric() before
// doing arithmetic with it.
Time PlayerItem::duration() const
{
    if (m_status != ItemStatus::ReadyToPlay || !m_decoder)
        return Time::indefinite();
    auto info = m_decoder->info();
    return info && std::isfinite(info->durationSeconds) ? Time::seconds(info->durationSeconds) : Time::indefinite();
}

gfx::Size PlayerItem::presentationSize() const
{
    auto info = m_decoder ? m_decoder->info() : std::nullopt;
    return info && m_status == ItemStatus::ReadyToPlay ? gfx::Size { double(info->width), double(info->height) }
                                                       : gfx::Size {};
}

std::optional<std::pair<double, double>> PlayerItem::loadedTimeRange() const
{
    if (m_status != ItemStatus::ReadyToPlay || !m_decoder)
        return std::nullopt;
    // The range begins at the time shown, not at 0. The max keeps it from running backwards: shown
    // 5.0 with 4.9 buffered gives 5.0 to 5.0.
    return std::make_pair(m_time, std::max(m_time, m_decoder->bufferedUntil()));
}

double PlayerItem::indicatedBitRate() const
{
    auto info = m_decoder ? m_decoder->info() : std::nullopt;
    return info ? info->bitRate : 0;
}

PlayerItem::ObserverId PlayerItem::addObserver(Observer observer)
{
    UI_MAIN_THREAD();
    auto id = m_nextObserver++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void PlayerItem::removeObserver(ObserverId id) { m_observers.erase(id); }

void PlayerItem::notify(Property property)
{
    // Holds the item for the whole round, as an observer may drop the last other reference to it.
    auto self = shared_from_this();
    forEach(m_observers, [&](Observer const& observer) { observer(*self, property); });
}

void PlayerItem::startLoading(bool wantsAudio)
{
    // An item loads at most once at a time, and a failed one is not tried again.
    if (m_decoder || m_status == ItemStatus::Failed)
        return;
    Decoder::Options options;
    options.stream = m_options;
    options.wantsAudio = wantsAudio;
    // The bit rate is copied here, so a preference set after loading has begun counts only for a
    // later load.
    options.preferredPeakBitRate = m_peakBitRate;
    // The item owns the decoder, so the callback holds the item weakly and does not keep it alive.
    // The inner lock() runs on the main loop, where the item may be gone by then.
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    m_decoder = std::make_shared<Decoder>(m_url, options, [weak] {
        core::RunLoop::main().post([weak] {
            if (auto self = weak.lock())
                self->decoderChanged();
        });
    });
}

// Dropping the decoder also gives up its buffered frames. Observers are not told of the return to
// Unknown, and a failed item stays failed.
void PlayerItem::stopLoading()
{
    m_decoder.reset();
    if (m_status == ItemStatus::ReadyToPlay) {
        // Taken again later, it loads again from where it was.
        m_status = ItemStatus::Unknown;
    }
    m_likelyToKeepUp = false;
}

void PlayerItem::setStatus(ItemStatus status, std::optional<core::Error> error)
{
    // Repeating the current status is ignored, and an error passed along with it is dropped.
    if (m_status == status)
        return;
    m_status = status;
    // Stored before notify(), so an observer told of Failed can read the reason at once.
    m_error = std::move(error);
    notify(Property::Status);
}

void PlayerItem::decoderChanged()
{
    // A posted change can arrive after stopLoading() has let the decoder go.
    if (!m_decoder)
        return;
    auto self = shared_from_this();
    if (auto failure = m_decoder->error()) {
        // Read before setStatus() overwrites it: the notification below is for an item that had
        // become ready, while one that failed during loading reports through its status alone.
        bool wasReady = m_status == ItemStatus::ReadyToPlay;
        m_decoder.reset();
        setStatus(ItemStatus::Failed, failure);
        if (wasReady) {
            core::NotificationCenter::defaultCenter().post(PlayerItemFailedToPlayToEndTimeNotification, this,
                core::Value::dictionary({ { std::string(PlayerItemFailedToPlayToEndTimeErrorKey),
                    core::Value(failure->localizedDescription()) } }));
        }
        if (auto player = m_player.lock())
            player->itemChanged(*this);
        return;
    }
    // Happens once per load, when the decoder first has its info. The keep-up flag is set first so
    // that status observers already see it true.
    if (m_status == ItemStatus::Unknown && m_decoder->info()) {
        m_likelyToKeepUp = true;
        setStatus(ItemStatus::ReadyToPlay);
        notify(Property::Duration);
        notify(Property::PlaybackLikelyToKeepUp);
    }
    if (m_status == ItemStatus::ReadyToPlay)
        notify(Property::LoadedTimeRanges);
    if (auto player = m_player.lock())
        player->itemChanged(*this);
}

// MARK: - Player

std::shared_ptr<Player> Player::make(std::vector<std::shared_ptr<PlayerItem>> items)
{
    // A shared_ptr must own the player before the first insert(), which stores weak_from_this() in
    // the item.
    auto player = std::shared_ptr<Player>(new Player());
    for (auto& item : items)
        player->insert(std::move(item));
    return player;
}

Player::~Player()
{
    // The items may be held by others and outlive the player, so their decoders are stopped here
    // instead of being left to run.
    if (m_ticker)
        m_ticker->invalidate();
    for (auto const& item : m_items)
        item->stopLoading();
}

// An item belongs to one player at a time and appears once in its queue. One whose player has been
// destroyed counts as free, because the weak pointer no longer locks.
bool Player::canInsert(PlayerItem const& item, PlayerItem const* after) const
{
    auto owner = item.m_player.lock();
    if (owner && owner.get() != this)
        return false;
    if (std::any_of(m_items.begin(), m_items.end(), [&](auto const& i) { return i.get() == &item; }))
        return false;
    return !after || std::any_of(m_items.begin(), m_items.end(), [&](auto const& i) { return i.get() == after; });
}

void Player::insert(std::shared_ptr<PlayerItem> item, PlayerItem const* after)
{
    UI_MAIN_THREAD();
    if (!item || !canInsert(*item, after))
        return;
    item->m_player = weak_from_this();
    auto at = m_items.end();
    // canInsert() has shown that `after` is in the queue, so the search cannot give end() and the
    // + 1 stays in range.
    if (after)
        at = std::find_if(m_items.begin(), m_items.end(), [&](auto const& i) { return i.get() == after; }) + 1;
    bool wasEmpty = m_items.empty();
    m_items.insert(at, std::move(item));
    // Only the front item is loaded. One inserted behind it waits until it becomes current.
    if (wasEmpty)
        currentItemChanged();
}

void Player::remove(PlayerItem const& item)
{
    UI_MAIN_THREAD();
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](auto const& i) { return i.get() == &item; });
    if (it == m_items.end())
        return;
    bool wasCurrent = it == m_items.begin();
    // Takes its own reference before the erase: the queue may hold the last one, and `item` refers
    // to the same object.
    auto removed = *it;
    m_items.erase(it);
    removed->stopLoading();
    removed->m_player.reset();
    if (wasCurrent)
        currentItemChanged();
}

void Player::removeAllItems()
{
    UI_MAIN_THREAD();
    if (m_items.empty())
        return;
    // The queue is emptied and the items detached before anyone is told, so callbacks see an empty
    // queue and one change of item, however many were removed.
    auto items = std::move(m_items);
    m_items.clear();
    for (auto const& item : items) {
        item->stopLoading();
        item->m_player.reset();
    }
    currentItemChanged();
}

void Player::advanceToNextItem()
{
    UI_MAIN_THREAD();
    // The local reference keeps the item alive while remove() works with it.
    if (auto current = currentItem())
        remove(*current);
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    UI_MAIN_THREAD();
    removeAllItems();
    // A null item simply leaves the queue empty, as insert() ignores it.
    insert(std::move(item));
}

void Player::currentItemChanged()
{
    // With no frame, scheduleTicks() keeps the timer going even at rate 0, which is how a paused
    // player gets its first picture.
    m_frame.reset();
    m_stalled = false;
    if (m_seek) {
        // Moved out and cleared before the call, so the completion finds no seek pending and may
        // start one of its own.
        auto completion = std::move(m_seek->completion);
        m_seek.reset();
        if (completion)
            completion(false);
    }
    auto item = currentItem();
    if (item) {
        item->m_time = 0;
        item->m_ended = false;
        item->startLoading(audioOutput() != nullptr);
    }
    anchor();
    m_lastObserved = 0;
    // Listeners get a null picture here, so views stop showing the previous item.
    forEach(m_frameListeners, [&](FrameListener const& listener) { listener(m_frame); });
    notify(Property::CurrentItem);
    // When the queue runs empty the rate falls to 0, so an item inserted afterwards does not play
    // until the rate is set again.
    if (!item && m_rate != 0) {
        m_rate = 0;
        notify(Property::Rate);
    }
    fireTimeObservers(0, 0, true);
    scheduleTicks();
    if (item)
        tick();
}

ItemStatus Player::status() const
{
    auto item = currentItem();
    return item ? item->status() : ItemStatus::Unknown;
}

void Player::setRate(float rate)
{
    UI_MAIN_THREAD();
    // Negative rates become 0; there is no playing backwards.
    rate = std::max(0.0f, rate);
    if (rate == m_rate)
        return;
    // Starts the new rate from the time shown. Without a fresh anchor, the clock time already
    // spent would be multiplied by the new rate and the picture would jump.
    if (auto item = currentItem())
        m_anchorMedia = item->m_time;
    m_anchorClock = core::Clock::nowSeconds();
    m_rate = rate;
    if (rate == 0) {
        if (auto output = audioOutput())
            output->flush();
    }
    notify(Property::Rate);
    double now = currentTime().isNumeric() ? currentTime().toSeconds() : 0;
    fireTimeObservers(now, now, true);
    scheduleTicks();
}

void Player::setVolume(float volume) { m_volume = std::clamp(volume, 0.0f, 1.0f); }

Time Player::currentTime() const
{
    auto item = currentItem();
    if (!item)
        return Time::invalid();
    return Time::seconds(item->m_time);
}

void Player::anchor()
{
    auto item = currentItem();
    m_anchorMedia = item ? item->m_time : 0;
    m_anchorClock = core::Clock::nowSeconds();
}

// With the anchor at media 10 and clock 100, rate 2 and the clock at 101.5, this gives 10 + 1.5 *
// 2 = 13. At rate 0 it stays at the anchor.
double Player::clockMediaTime() const
{
    return m_anchorMedia + (core::Clock::nowSeconds() - m_anchorClock) * double(m_rate);
}

void Player::seek(Time time, std::function<void(bool)> completion)
{
    UI_MAIN_THREAD();
    auto item = currentItem();
    if (!item || !item->m_decoder || !time.isNumeric()) {
        // Posted instead of called, so the completion does not run inside the caller's seek().
        if (completion)
            core::RunLoop::main().post([completion] { completion(false); });
        return;
    }
    if (m_seek && m_seek->completion) {
        auto superseded = std::move(m_seek->completion);
        m_seek.reset();
        superseded(false);
    }
    // Kept between 0 and the duration where that is known: in a 60 second item, a seek to 75 goes
    // to 60.
    double seconds = std::max(0.0, time.toSeconds());
    if (auto duration = item->duration(); duration.isNumeric())
        seconds = std::min(seconds, duration.toSeconds());
    m_seek = PendingSeek { item->m_decoder->seek(seconds), seconds, std::move(completion) };
    // The target becomes the current time at once, although the decoder has yet to get there;
    // tick() calls the completion when it has.
    item->m_time = seconds;
    // Lets an item that had played to its end be ticked again.
    item->m_ended = false;
    m_stalled = false;
    anchor();
    if (auto output = audioOutput())
        output->flush();
    fireTimeObservers(seconds, seconds, true);
    scheduleTicks();
    tick();
}

std::uint64_t Player::addFrameListener(FrameListener listener)
{
    // Listeners, time observers and player observers draw ids from one counter that starts at 1,
    // so 0 is free to mean none.
    UI_MAIN_THREAD();
    auto id = m_nextId++;
    m_frameListeners.emplace(id, std::move(listener));
    return id;
}

void Player::removeFrameListener(std::uint64_t id) { m_frameListeners.erase(id); }

Player::TimeObserverId Player::addPeriodicTimeObserver(double intervalSeconds, std::function<void(Time)> block)
{
    UI_MAIN_THREAD();
    auto id = m_nextId++;
    TimeObserver observer;
    observer.interval = intervalSeconds > 0 ? intervalSeconds : 0.5;
    observer.periodic = std::move(block);
    m_timeObservers.emplace(id, std::move(observer));
    return id;
}

Player::TimeObserverId Player::addBoundaryTimeObserver(std::vector<Time> times, std::function<void()> block)
{
    UI_MAIN_THREAD();
    auto id = m_nextId++;
    TimeObserver observer;
    for (auto const& t : times) {
        if (t.isNumeric())
            observer.boundaries.push_back(t.toSeconds());
    }
    // Sorted so that a tick crossing several times reports them in order.
    std::sort(observer.boundaries.begin(), observer.boundaries.end());
    observer.boundary = std::move(block);
    m_timeObservers.emplace(id, std::move(observer));
    return id;
}

void Player::removeTimeObserver(TimeObserverId id) { m_timeObservers.erase(id); }

std::uint64_t Player::addObserver(Observer observer)
{
    UI_MAIN_THREAD();
    auto id = m_nextId++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void Player::removeObserver(std::uint64_t id) { m_observers.erase(id); }

void Player::notify(Property property)
{
    auto self = shared_from_this();
    forEach(m_observers, [&](Observer const& observer) { observer(*self, property); });
}

// Covers the media time from `from` to `to`. A jump calls the periodic observers regardless and
// skips the boundaries, as those times were not played through.
void Player::fireTimeObservers(double from, double to, bool jumped)
{
    auto copy = m_timeObservers;
    for (auto const& [id, observer] : copy) {
        // Removed by an earlier callback of this round.
        if (!m_timeObservers.contains(id))
            continue;
        if (observer.periodic) {
            // With an interval of 0.5, going from 0.98 to 1.01 passes from step 1 to step 2 and
            // calls once. A move over several multiples still makes a single call, with the new
            // time.
            if (jumped || std::floor(to / observer.interval) > std::floor(from / observer.interval))
                observer.periodic(Time::seconds(to));
        } else if (observer.boundary && !jumped) {
            for (double b : observer.boundaries) {
                // The start is left out and the end included, so a boundary exactly on a tick is
                // reported by that tick and not again by the next. Contains is asked each time
                // because the block may remove its own observer.
                if (b > from && b <= to && m_timeObservers.contains(id))
                    observer.boundary();
            }
        }
    }
}

void Player::scheduleTicks()
{
    auto item = currentItem();
    // A paused player that has its picture and no seek under way needs no timer.
    bool needed = item && item->status() != ItemStatus::Failed && (m_rate > 0 || m_seek || !m_frame);
    if (needed && !m_ticker) {
        std::weak_ptr<Player> weak = weak_from_this();
        m_ticker = core::Timer::scheduled(tickSeconds, true, [weak](core::Timer&) {
            if (auto self = weak.lock())
                self->tick();
        });
    } else if (!needed && m_ticker) {
        m_ticker->invalidate();
        m_ticker.reset();
    }
}

void Player::itemChanged(PlayerItem& item)
{
    if (&item != currentItem().get())
        return;
    // The queue is not advanced past a failed item; it stays current, with the ticks stopped,
    // until the caller changes the queue.
    if (item.status() == ItemStatus::Failed) {
        m_stalled = false;
        scheduleTicks();
        return;
    }
    tick();
}

void Player::tick()
{
    // Callbacks below may release the last outside reference to the player.
    auto keep = shared_from_this();
    auto item = currentItem();
    if (!item || item->status() != ItemStatus::ReadyToPlay || !item->m_decoder || item->m_ended) {
        scheduleTicks();
        return;
    }
    auto& decoder = *item->m_decoder;
    if (m_seek) {
        // The timer keeps running while a seek is pending, so the question is asked again on the
        // next tick.
        if (!decoder.seekDone(m_seek->decoderSeek))
            return;
        auto completion = std::move(m_seek->completion);
        m_seek.reset();
        // The clock ran on while the decoder was seeking. Anchoring again keeps that wait out of
        // the media time.
        anchor();
        if (completion)
            completion(true);
        // The completion may have changed the queue, and the rest of this tick belongs to the old
        // item.
        if (currentItem() != item)
            return;
    }
    double previous = item->m_time;
    double duration = item->duration().isNumeric() ? item->duration().toSeconds() : INFINITY;
    double t = previous;
    if (m_rate > 0) {
        if (m_stalled) {
            // A stall lasts until a frame is ready or the end is known.
            if (!decoder.nextFrameSeconds() && !decoder.reachedEnd())
                return;
            m_stalled = false;
            anchor();
            item->m_likelyToKeepUp = true;
            item->notify(PlayerItem::Property::PlaybackLikelyToKeepUp);
        }
        t = clockMediaTime();
    }
    // At rate 0, t is the time shown, so a seek made while paused still brings its picture.
    if (auto frame = decoder.takeFrameDueBy(t)) {
        m_frame = frame->image;
        if (!m_frameListeners.empty())
            ++counts.framesShown;
        forEach(m_frameListeners, [&](FrameListener const& listener) { listener(m_frame); });
    }
    if (m_rate == 0) {
        scheduleTicks();
        return;
    }
    // Sound is taken 0.05 seconds ahead, about five ticks at rate 1, so the output has some in
    // hand between ticks. It is taken while muted too, and dropped, so unmuting does not play old
    // sound.
    auto chunks = decoder.takeAudioDueBy(t + 0.05);
    if (auto output = audioOutput(); output && !m_muted) {
        for (auto const& chunk : chunks) {
            output->play(chunk.samples, m_volume);
            if (m_volume <= 0)
                continue;
            // Samples are interleaved stereo, so 882 of them count as 441 pairs.
            counts.soundFrames += chunk.samples.size() / 2;
            // Dividing by 32768 brings the lowest 16-bit value to 1. A sample of -16384 at volume
            // 0.5 counts as 0.25.
            for (auto sample : chunk.samples)
                counts.peakLevel = std::max(counts.peakLevel, std::abs(double(sample)) / 32768 * m_volume);
        }
    }
    if (decoder.isDrained() && (t >= duration || !std::isfinite(duration) || !decoder.nextFrameSeconds())) {
        // Without a finite duration, the end is the furthest point shown or decoded.
        double end = std::isfinite(duration) ? duration : std::max(previous, decoder.bufferedUntil());
        item->m_time = end;
        // Fired before itemEnded(), so a boundary at the very end is reported before the item can
        // be replaced.
        fireTimeObservers(previous, end, false);
        itemEnded();
        return;
    }
    if (!decoder.nextFrameSeconds() && !decoder.reachedEnd() && t > decoder.bufferedUntil()) {
        if (core::Clock::isManual()) {
            // The clock moved by hand past what is decoded (runUntil waits for
            // the decoder, so only a jump does that): no stall, whatever the
            // machine's speed; the frames the clock has passed are shown as
            // they come, and the time reaches the clock's with them.
            item->m_time = std::max(previous, std::min(t, decoder.bufferedUntil()));
            fireTimeObservers(previous, item->m_time, false);
            return;
        }
        // Out of frames before the end: hold the time until more come.
        m_stalled = true;
        // Holds at the last decoded moment and does not go back: shown 4.98, decoded to 5.00 and
        // clock at 5.02 gives 5.00. The anchor has to follow, as it reads this time.
        item->m_time = std::max(previous, decoder.bufferedUntil());
        anchor();
        ++item->m_stalls;
        item->m_likelyToKeepUp = false;
        item->notify(PlayerItem::Property::PlaybackLikelyToKeepUp);
        fireTimeObservers(previous, item->m_time, false);
        core::NotificationCenter::defaultCenter().post(PlayerItemPlaybackStalledNotification, item.get());
        return;
    }
    // The duration is infinite here when unknown, which leaves t as it is.
    item->m_time = std::min(t, duration);
    // Limits this to quarter-second steps: 1.24 to 1.26 crosses one, 1.26 to 1.27 does not.
    if (std::floor(item->m_time / 0.25) != std::floor(previous / 0.25))
        item->notify(PlayerItem::Property::LoadedTimeRanges);
    fireTimeObservers(previous, item->m_time, false);
}

void Player::itemEnded()
{
    auto item = currentItem();
    // Makes later ticks return early, so the end is announced once until a seek or a new turn as
    // current item clears the flag.
    item->m_ended = true;
    core::NotificationCenter::defaultCenter().post(PlayerItemDidPlayToEndTimeNotification, item.get());
    // A handler may have changed the queue already.
    if (currentItem() != item)
        return;
    switch (m_actionAtItemEnd) {
    // Advancing removes the finished item and loads the next; Pause and None keep it in place with
    // its last picture, None leaving the rate as it was.
    case ActionAtItemEnd::Advance:
        advanceToNextItem();
        break;
    case ActionAtItemEnd::Pause:
        setRate(0);
        break;
    case ActionAtItemEnd::None:
        break;
    }
    scheduleTicks();
}

}
