#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum ContainerErrorCode : std::int64_t {
    ContainerErrorHeldByAnotherProcess = 1,
    ContainerErrorNotWritable = 2,
    ContainerErrorNotLockable = 3, // the file system takes no lock
};

// The app's sandbox: one folder (HVQ_HOME, else $XDG_DATA_HOME/hovaquin,
// else ~/.local/share/hovaquin) holding Documents/, Library/Caches/,
// Library/Application Support/, Library/Preferences/ and tmp/. The folders
// exist as soon as the home is first asked for, as they do on the device.
// App-group containers sit beside the home, in "<home>-groups/<group id>".
// Paths carry no trailing "/". Safe from any thread.
class Container {
public:
    static std::string home();
    static std::string documentsPath();
    static std::string libraryPath();
    static std::string cachesPath();
    static std::string applicationSupportPath();
    static std::string preferencesPath();
    static std::string temporaryPath();

    // The shared container of an app group, made on first use; none for an
    // identifier that cannot name a folder, or while groups are switched off
    // (a process without the entitlement).
    static std::optional<std::string> applicationGroupPath(std::string_view groupIdentifier);

    // Takes the home for this process alone, for the rest of its life: an
    // exclusive lock on "<home>/.container-lock". Fails at once, without
    // waiting, while another process holds it (HeldByAnotherProcess). A lock
    // file that is a folder, a link, a special file or one that cannot be
    // opened is moved aside ("<lock>.damaged-<time>-<pid>") and made anew; a
    // home where no file can be made fails with NotWritable. Calling it again
    // is a no-op.
    static constexpr std::string_view errorDomain = "com.hovaquin.container";
    static Result<void> lockHomeExclusively();
    // The folder of the app-group containers ("<home>-groups").
    static std::string applicationGroupsFolder();

    static void setHomeForTesting(std::string home);
    static void setApplicationGroupsAvailableForTesting(bool available);
    static void resetForTesting();
};

}
