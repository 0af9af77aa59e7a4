/*
 * Queues 16-bit stereo samples on an SDL audio device that is opened on demand and closed again
 * when idle. Playing scales the samples by the volume and appends them to SDL's queue, while
 * m_drainedAt tracks on the app's clock when that queue should run out. A delayed task on the main
 * run loop compares the clock with that estimate, then closes the device or schedules another
 * look. SDL is reached through function pointers resolved at run time, so a missing library only
 * means silence.
 */
#include "platform/media/SdlAudioOutput.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace media {

namespace {

    // Loaded as the window host loads it: only when a window opens, so headless
    // runs never pull the library in.
    struct SdlAudio {
        decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
        decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
        decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
        decltype(&::SDL_QueueAudio) QueueAudio = nullptr;
        decltype(&::SDL_ClearQueuedAudio) ClearQueuedAudio = nullptr;
        decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
        decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
        decltype(&::SDL_GetError) GetError = nullptr;
        bool loaded = false;

        template<typename F> static bool resolve(void* library, char const* name, F& function)
        {
            function = reinterpret_cast<F>(::dlsym(library, name));
            return function != nullptr;
        }
    };

    SdlAudio& sdl()
    {
        // A local static, so loading is tried once and its outcome kept. The chain stops at the
        // first missing function, so loaded is true only when each pointer is set. The library
        // stays open because the pointers lead into it.
        static SdlAudio functions = [] {
            SdlAudio made;
            void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
            made.loaded = library && SdlAudio::resolve(library, "SDL_InitSubSystem", made.InitSubSystem)
                && SdlAudio::resolve(library, "SDL_OpenAudioDevice", made.OpenAudioDevice)
                && SdlAudio::resolve(library, "SDL_PauseAudioDevice", made.PauseAudioDevice)
                && SdlAudio::resolve(library, "SDL_QueueAudio", made.QueueAudio)
                && SdlAudio::resolve(library, "SDL_ClearQueuedAudio", made.ClearQueuedAudio)
                && SdlAudio::resolve(library, "SDL_CloseAudioDevice", made.CloseAudioDevice)
                && SdlAudio::resolve(library, "SDL_QuitSubSystem", made.QuitSubSystem)
                && SdlAudio::resolve(library, "SDL_GetError", made.GetError);
            return made;
        }();
        return functions;
    }

    // How long the device stays open once what was queued has played: a
    // pause, a seek or the next clip comes back to it without reopening.
    constexpr double closeAfterSeconds = 2;
    constexpr int sampleRate = 44100;

    class SdlAudioOutput final : public DeviceAudioOutput, public std::enable_shared_from_this<SdlAudioOutput> {
    public:
        ~SdlAudioOutput() override { close(); }

        void play(std::span<std::int16_t const> samples, float volume) override
        {
            if (samples.empty() || !open())
                return;
            m_scaled.resize(samples.size());
            // The clamp keeps the product within 16 bits: 20000 at volume 0.5 becomes 10000, and
            // at 1.5 it stays 20000. SDL copies what is queued, so the buffer can be reused by the
            // next call.
            std::transform(samples.begin(), samples.end(), m_scaled.begin(),
                [volume](std::int16_t s) { return std::int16_t(float(s) * std::clamp(volume, 0.0f, 1.0f)); });
            // The device plays what is queued, in order, on its own thread.
            sdl().QueueAudio(m_device, m_scaled.data(), Uint32(m_scaled.size() * sizeof(std::int16_t)));
            m_played = true;
            double const now = core::Clock::nowSeconds();
            // Samples are interleaved in pairs: 8820 values are 4410 frames, or 0.1 s. Taking the
            // later of the two times appends to sound still playing, but starts from now when the
            // queue has already run dry.
            m_drainedAt = std::max(m_drainedAt, now) + double(samples.size() / 2) / sampleRate;
            // One pending look is enough, since it reads m_drainedAt afresh when it runs.
            if (!m_closeScheduled)
                closeOnceIdle();
        }

        void flush() override
        {
            // Nothing is left to play, so the idle time counts from now; the look scheduled below
            // replaces one that may be set for much later.
            m_drainedAt = core::Clock::nowSeconds();
            if (!m_device)
                return;
            sdl().ClearQueuedAudio(m_device);
            closeOnceIdle();
        }

        bool hasPlayed() const override { return m_played; }

    private:
        bool open()
        {
            if (m_device)
                return true;
            // A failure is remembered, so later sounds are dropped without trying the device
            // again.
            if (m_unavailable)
                return false;
            auto& functions = sdl();
            if (!functions.loaded || functions.InitSubSystem(SDL_INIT_AUDIO) != 0) {
                m_unavailable = true;
                return false;
            }
            SDL_AudioSpec wanted {};
            wanted.freq = sampleRate;
            wanted.format = AUDIO_S16SYS;
            wanted.channels = 2;
            wanted.samples = 1024;
            SDL_AudioSpec got {};
            // The last argument allows no deviation from the wanted format: SDL converts where the
            // hardware differs, and the samples can be queued as they are.
            m_device = functions.OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
            if (m_device == 0) {
                core::log::info("no sound: {}", functions.GetError());
                functions.QuitSubSystem(SDL_INIT_AUDIO);
                m_unavailable = true;
                return false;
            }
            // SDL opens a device paused; without this the queue would not play.
            functions.PauseAudioDevice(m_device, 0);
            return true;
        }

        // Does nothing without a device, so the destructor may follow an idle close. m_unavailable
        // stays false, which lets the next sound open the device again.
        void close()
        {
            if (!m_device)
                return;
            sdl().CloseAudioDevice(m_device);
            sdl().QuitSubSystem(SDL_INIT_AUDIO);
            m_device = 0;
        }

        // Looks again once the queue should have played, and closes the
        // device when no sound came since. A newer look replaces the one pending.
        void closeOnceIdle()
        {
            m_closeScheduled = true;
            // A posted task is not withdrawn; it carries its number and returns without effect if
            // a newer one has been issued.
            auto const generation = ++m_closeGeneration;
            double const wait = std::max(0.0, m_drainedAt + closeAfterSeconds - core::Clock::nowSeconds());
            // Held weakly, so a waiting task does not keep the output alive.
            std::weak_ptr<SdlAudioOutput> weak = weak_from_this();
            core::RunLoop::main().postAfter(wait, [weak, generation] {
                auto self = weak.lock();
                if (!self || generation != self->m_closeGeneration)
                    return;
                self->m_closeScheduled = false;
                // Sound queued meanwhile moves the estimate on. A look set for 12 s, with the
                // queue now lasting until 15 s, finds it too early and schedules the next for 17
                // s.
                if (core::Clock::nowSeconds() >= self->m_drainedAt + closeAfterSeconds)
                    self->close();
                else if (self->m_device)
                    self->closeOnceIdle();
            });
        }

        SDL_AudioDeviceID m_device = 0;
        bool m_unavailable = false;
        bool m_played = false;
        bool m_closeScheduled = false;
        std::uint64_t m_closeGeneration = 0;
        // When what is queued will have played, on the app's clock.
        double m_drainedAt = 0;
        std::vector<std::int16_t> m_scaled;
    };

}

std::shared_ptr<DeviceAudioOutput> makeSdlAudioOutput() { return std::make_shared<SdlAudioOutput>(); }

}
