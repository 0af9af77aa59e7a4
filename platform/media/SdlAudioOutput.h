#pragma once

#include "platform/media/Player.h"

#include <memory>

namespace media {

// Sound through SDL's audio in the window: the library the window host
// loads, opened on the default device. Null when there is none (no library,
// no device); the player then drops its sound.
std::shared_ptr<AudioOutput> openSdlAudioOutput();

}
