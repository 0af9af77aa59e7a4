#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

// Where the app's static folder keeps the team list, below the server's root.
inline constexpr std::string_view staticAppFolderPath = "/apps/news";
inline constexpr std::string_view teamDocumentPath = "/apps/news/about/team.json";

// The people who make the app, grouped by team, made up from the seed.
std::string teamDocumentJSON(std::uint64_t seed);

}
