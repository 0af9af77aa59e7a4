#include "platform/media/SdlAudioOutput.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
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
        static SdlAudio functions = [] {
            SdlAudio made;
            void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
            made.loaded = library && SdlAudio::resolve(library, "SDL_InitSubSystem", made.InitSubSystem)
                && SdlAudio::resolve(library, "SDL_OpenAudioDevice", made.OpenAudioDevice)
                && SdlAudio::resolve(library, "SDL_PauseAudioDevice", made.PauseAudioDevice)
                && SdlAudio::resolve(library, "SDL_QueueAudio", made.QueueAudio)
                && SdlAudio::resolve(library, "SDL_ClearQueuedAudio", made.ClearQueuedAudio)
                && SdlAudio::resolve(library, "SDL_CloseAudioDevice", made.CloseAudioDevice)
                && SdlAudio::resolve(library, "SDL_GetError", made.GetError);
            return made;
        }();
        return functions;
    }

    class SdlAudioOutput : public AudioOutput {
    public:
        explicit SdlAudioOutput(SDL_AudioDeviceID device)
            : m_device(device)
        {
        }
        ~SdlAudioOutput() override { sdl().CloseAudioDevice(m_device); }

        void play(std::span<std::int16_t const> samples, float volume) override
        {
            m_scaled.resize(samples.size());
            std::transform(samples.begin(), samples.end(), m_scaled.begin(),
                [volume](std::int16_t s) { return std::int16_t(float(s) * std::clamp(volume, 0.0f, 1.0f)); });
            // The device plays what is queued, in order, on its own thread.
            sdl().QueueAudio(m_device, m_scaled.data(), Uint32(m_scaled.size() * sizeof(std::int16_t)));
        }

        void flush() override { sdl().ClearQueuedAudio(m_device); }

    private:
        SDL_AudioDeviceID m_device;
        std::vector<std::int16_t> m_scaled;
    };

}

std::shared_ptr<AudioOutput> openSdlAudioOutput()
{
    auto& functions = sdl();
    if (!functions.loaded || functions.InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec wanted {};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec got {};
    SDL_AudioDeviceID device = functions.OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        core::log::info("no sound: {}", functions.GetError());
        return nullptr;
    }
    functions.PauseAudioDevice(device, 0);
    return std::make_shared<SdlAudioOutput>(device);
}

}
