#pragma once

#include <string>
#include <string_view>

namespace core {

// A shared module of the app (a library it loads when first needed instead
// of linking it: the web engine, FFmpeg), found beside the executable when
// the app is installed, else where the build wrote it. Loaded once per
// process and kept until it ends. Any thread.
struct LoadedModule {
    void* handle = nullptr;
    std::string error; // why it could not be loaded, when handle is null
};
LoadedModule loadModule(std::string_view fileName);

// The module's function of that name, or null (with the reason in error).
void* moduleSymbol(LoadedModule const& module, char const* name, std::string* error = nullptr);

// A helper program of the app, found where its modules are; empty when
// there is none.
std::string helperProgramPath(std::string_view fileName);

}
