#pragma once

#include "platform/core/Error.h"
#include "platform/gfx/Geometry.h"
#include "platform/media/NetByteStream.h"
#include "platform/media/Time.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class Timer;
}
namespace gfx {
class Image;
}

namespace media {

class Decoder;
class Player;

// Posted on the default centre with the item as object.
inline constexpr std::string_view PlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";
inline constexpr std::string_view PlayerItemFailedToPlayToEndTimeNotification
    = "PlayerItemFailedToPlayToEndTimeNotification";
inline constexpr std::string_view PlayerItemPlaybackStalledNotification = "PlayerItemPlaybackStalledNotification";
// The user-info key of the failure's error text.
inline constexpr std::string_view PlayerItemFailedToPlayToEndTimeErrorKey = "PlayerItemFailedToPlayToEndTimeErrorKey";

enum class ItemStatus : int { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

// Where decoded sound goes. Headless runs have none and the sound is dropped.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Interleaved 16-bit stereo at 44.1 kHz, at this volume (0...1).
    virtual void play(std::span<std::int16_t const> samples, float volume) = 0;
    // Drops what is queued (a pause, a seek).
    virtual void flush() = 0;
};
void setAudioOutput(std::shared_ptr<AudioOutput>);
std::shared_ptr<AudioOutput> audioOutput();
// An output that takes the sound and drops it: with it the players decode
// their sound where nothing can play it, so a headless run counts it.
std::shared_ptr<AudioOutput> makeDroppingAudioOutput();

// What the players of the process have presented: frames handed to the
// views that show them, and sound handed to the output at a volume above 0
// (stereo sample pairs at 44.1 kHz, and the loudest of them, 0...1).
struct PlaybackCounts {
    std::uint64_t framesShown = 0;
    std::uint64_t soundFrames = 0;
    double peakLevel = 0;
};
// Main thread only, as the players are.
PlaybackCounts const& playbackCounts();

// One piece of media at a URL. It loads once a player takes it; every
// callback and notification comes on the main thread.
class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    static std::shared_ptr<PlayerItem> make(std::string url, StreamOptions options = {});
    virtual ~PlayerItem();

    std::string const& url() const { return m_url; }
    ItemStatus status() const { return m_status; }
    std::optional<core::Error> const& error() const { return m_error; }
    // Indefinite until loaded, and for a live stream.
    Time duration() const;
    gfx::Size presentationSize() const;
    // Seconds from the start that are decoded ahead, as one range.
    std::optional<std::pair<double, double>> loadedTimeRange() const;
    bool isPlaybackLikelyToKeepUp() const { return m_likelyToKeepUp; }
    double preferredPeakBitRate() const { return m_peakBitRate; }
    void setPreferredPeakBitRate(double bitsPerSecond) { m_peakBitRate = bitsPerSecond; }
    // Bits per second of the rendition playing (0 until loaded).
    double indicatedBitRate() const;
    Time currentTime() const { return Time::seconds(m_time); }
    // Stalls so far, for the access log.
    int numberOfStalls() const { return m_stalls; }

    enum class Property { Status, Duration, LoadedTimeRanges, PlaybackLikelyToKeepUp };
    using Observer = std::function<void(PlayerItem&, Property)>;
    using ObserverId = std::uint64_t;
    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId);

protected:
    PlayerItem(std::string url, StreamOptions options);

private:
    friend class Player;
    void startLoading(bool wantsAudio);
    void stopLoading();
    void notify(Property);
    void setStatus(ItemStatus, std::optional<core::Error> = {});
    void decoderChanged();

    std::string const m_url;
    StreamOptions const m_options;
    ItemStatus m_status = ItemStatus::Unknown;
    std::optional<core::Error> m_error;
    std::shared_ptr<Decoder> m_decoder;
    std::weak_ptr<Player> m_player;
    double m_peakBitRate = 0;
    double m_time = 0; // seconds shown
    bool m_likelyToKeepUp = false;
    bool m_ended = false;
    int m_stalls = 0;
    std::map<ObserverId, Observer> m_observers;
    ObserverId m_nextObserver = 1;
};

// Plays a queue of items one after the other, presenting each frame when
// core::Clock reaches it: on the virtual clock, tests move video time by
// hand. Main thread only.
class Player : public std::enable_shared_from_this<Player> {
public:
    enum class ActionAtItemEnd : int { Advance = 0, Pause = 1, None = 2 };

    static std::shared_ptr<Player> make(std::vector<std::shared_ptr<PlayerItem>> items = {});
    virtual ~Player();

    // The queue. The first item is the current one.
    std::vector<std::shared_ptr<PlayerItem>> const& items() const { return m_items; }
    std::shared_ptr<PlayerItem> currentItem() const { return m_items.empty() ? nullptr : m_items.front(); }
    bool canInsert(PlayerItem const& item, PlayerItem const* after) const;
    // Appends when `after` is null.
    void insert(std::shared_ptr<PlayerItem> item, PlayerItem const* after = nullptr);
    void remove(PlayerItem const& item);
    void removeAllItems();
    void advanceToNextItem();
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);
    ActionAtItemEnd actionAtItemEnd() const { return m_actionAtItemEnd; }
    void setActionAtItemEnd(ActionAtItemEnd action) { m_actionAtItemEnd = action; }

    float rate() const { return m_rate; }
    void setRate(float rate);
    void play() { setRate(1); }
    void pause() { setRate(0); }
    float volume() const { return m_volume; }
    void setVolume(float volume);
    bool isMuted() const { return m_muted; }
    void setMuted(bool muted) { m_muted = muted; }
    // Ready once its current item is.
    ItemStatus status() const;

    Time currentTime() const;
    // Completion: true when the seek finished, false when another seek or a
    // change of item came first.
    void seek(Time time, std::function<void(bool finished)> completion = {});

    // The picture of the current item at the current time.
    std::shared_ptr<gfx::Image> const& currentFrame() const { return m_frame; }
    // Called whenever the picture changes.
    using FrameListener = std::function<void(std::shared_ptr<gfx::Image> const&)>;
    std::uint64_t addFrameListener(FrameListener);
    void removeFrameListener(std::uint64_t);

    using TimeObserverId = std::uint64_t;
    // At every multiple of interval crossed while playing, and on seeks,
    // rate changes and item changes.
    TimeObserverId addPeriodicTimeObserver(double intervalSeconds, std::function<void(Time)> block);
    // Once for each of the times crossed while playing, in order.
    TimeObserverId addBoundaryTimeObserver(std::vector<Time> times, std::function<void()> block);
    void removeTimeObserver(TimeObserverId);

    enum class Property { Rate, CurrentItem };
    using Observer = std::function<void(Player&, Property)>;
    std::uint64_t addObserver(Observer);
    void removeObserver(std::uint64_t);

    // Seconds between presentation ticks.
    static constexpr double tickSeconds = 0.01;

protected:
    Player() = default;

private:
    friend class PlayerItem;
    void tick();
    void itemChanged(PlayerItem&);
    void currentItemChanged();
    void scheduleTicks();
    void anchor();
    double clockMediaTime() const;
    void fireTimeObservers(double from, double to, bool jumped);
    void notify(Property);
    void itemEnded();

    std::vector<std::shared_ptr<PlayerItem>> m_items;
    ActionAtItemEnd m_actionAtItemEnd = ActionAtItemEnd::Advance;
    float m_rate = 0;
    float m_volume = 1;
    bool m_muted = false;
    // Media time at the anchor, and the clock then.
    double m_anchorMedia = 0;
    double m_anchorClock = 0;
    bool m_stalled = false;
    double m_lastObserved = 0;
    std::shared_ptr<gfx::Image> m_frame;
    std::shared_ptr<core::Timer> m_ticker;
    struct PendingSeek {
        std::uint64_t decoderSeek = 0;
        double seconds = 0;
        std::function<void(bool)> completion;
    };
    std::optional<PendingSeek> m_seek;

    struct TimeObserver {
        double interval = 0;
        std::vector<double> boundaries;
        std::function<void(Time)> periodic;
        std::function<void()> boundary;
    };
    std::map<TimeObserverId, TimeObserver> m_timeObservers;
    std::map<std::uint64_t, Observer> m_observers;
    std::map<std::uint64_t, FrameListener> m_frameListeners;
    std::uint64_t m_nextId = 1;
};

using QueuePlayer = Player;

}
