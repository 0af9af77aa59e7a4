#include "platform/core/Module.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__has_feature)
#    if __has_feature(address_sanitizer)
#        define HVQ_MODULE_ADDRESS_SANITIZER 1
#    endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HVQ_MODULE_ADDRESS_SANITIZER)
// The leak checker of GCC 12 crashes at exit (its tracer takes a SIGSEGV)
// when it scans the dynamic thread-local storage of libraries loaded with
// dlopen, which the modules are: it leaves that storage alone. (One
// definition per process: it lives with the loader.)
extern "C" char const* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace core {

namespace {

    std::vector<std::filesystem::path> placesOf(std::string_view fileName)
    {
        std::vector<std::filesystem::path> places;
        std::error_code error;
        auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error)
            places.push_back(executable.parent_path() / fileName);
#ifdef HVQ_MODULE_BUILD_DIR
        places.push_back(std::filesystem::path(HVQ_MODULE_BUILD_DIR) / fileName);
#endif
        return places;
    }

    LoadedModule load(std::string_view fileName)
    {
        LoadedModule loaded;
        for (auto const& place : placesOf(fileName)) {
            std::error_code error;
            if (!std::filesystem::exists(place, error))
                continue;
            // Its symbols stay its own: nothing it brings can take the place of ours.
            loaded.handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!loaded.handle) {
                char const* reason = ::dlerror();
                loaded.error = reason ? reason : place.string();
            }
            return loaded;
        }
        loaded.error = std::string("no ") + std::string(fileName) + " beside the program or in its build";
        return loaded;
    }

}

LoadedModule loadModule(std::string_view fileName)
{
    static std::mutex mutex;
    // Never destroyed: modules stay mapped until the process ends.
    static auto* loaded = new std::map<std::string, LoadedModule, std::less<>>;
    std::lock_guard lock(mutex);
    auto found = loaded->find(fileName);
    if (found == loaded->end())
        found = loaded->emplace(std::string(fileName), load(fileName)).first;
    return found->second;
}

void* moduleSymbol(LoadedModule const& module, char const* name, std::string* error)
{
    if (!module.handle) {
        if (error)
            *error = module.error;
        return nullptr;
    }
    void* symbol = ::dlsym(module.handle, name);
    if (!symbol && error)
        *error = std::string("the module has no ") + name;
    return symbol;
}

std::string helperProgramPath(std::string_view fileName)
{
    for (auto const& place : placesOf(fileName)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error))
            return place.string();
    }
    return {};
}

}
