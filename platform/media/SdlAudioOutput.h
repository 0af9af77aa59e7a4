#pragma once

#include "platform/media/Player.h"

#include <memory>

namespace media {

// Sound through SDL's audio in the window, on the default device: the
// library the window host loads. The device opens at the first sound and
// closes a little after the last has played, with SDL's audio: an open
// device's thread wakes every period, paused or not, and SDL's audio polls
// for devices while it runs, so an idle window keeps neither. Where there
// is no library or no device the sound is dropped. Main thread only, as the
// players are.
class DeviceAudioOutput : public AudioOutput {
public:
    // Whether a device has taken sound so far.
    virtual bool hasPlayed() const = 0;
};
std::shared_ptr<DeviceAudioOutput> makeSdlAudioOutput();

}
