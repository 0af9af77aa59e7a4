#pragma once

#include "platform/core/URL.h"

// File URLs of the app container's standard folders. Nothing is created here.
core::URL documentsDirectoryURL();
core::URL cachesDirectoryURL();
core::URL applicationSupportDirectoryURL();
// Caches/"assets", the downloaded images' folder; worked out once per process.
core::URL assetsDirectoryURL();
void resetAssetsDirectoryURLForTesting();
