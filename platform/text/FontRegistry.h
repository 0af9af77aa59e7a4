#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace text {

class Font;
class FontFace;

// The font manager's error domain and codes, as callers test them.
inline constexpr std::string_view FontManagerErrorDomain = "FontManagerErrorDomain";
enum class FontManagerError : std::int64_t {
    FileNotFound = 101,
    InsufficientPermissions = 102,
    UnrecognizedFormat = 103,
    InvalidFontData = 104,
    AlreadyRegistered = 105,
};

enum class SystemFontStyle { Regular, Bold, Italic };

// Every face the process can name, found in this order:
//   1. faces registered from files (registerFontFile), by PostScript name;
//   2. for a name of the font map, a file "<name>.otf" or "<name>.ttf" in the
//      bundle's fonts folder (a real face replaces its substitute), then in
//      fonts/generated (the renamed free faces tools/fonts/make_fonts.py builds);
//   3. the font map (the bundle's fonts/FontMap.json): brand and system names
//      answered by an installed free face of the same role;
//   4. any installed face of that PostScript name (fontconfig's catalogue).
// Fallback faces for characters a face lacks come from the map's fallback list,
// then from fontconfig, and are kept per code point (and run faces per
// language): fontconfig sorts its whole catalogue for each, and asked every
// time it makes BenchTextLayout's 100 KB of mixed scripts take 11.1 G
// instructions to lay out the first time against 0.29 G (callgrind). All
// members are safe to call from any thread; one lock guards the tables.
class FontRegistry {
public:
    // One way of finding an installed face in the font map: every field given must match.
    struct Candidate {
        std::string postScriptName;
        std::string family;
        std::string style;
        std::string file; // file name, without folders
    };

    static FontRegistry& shared();
    // Drops registrations, caches and the loaded map, and sets the content
    // size category back to Large, so each test starts fresh.
    static void resetForTesting();
    // Closes the faces the registry found and opened itself and drops the
    // fonts made of them, so the next use of each face opens and reads it
    // afresh; registered faces, the font map and fontconfig's catalogue stay,
    // as a process reads them once.
    static void closeFacesForTesting();

    // Registers every face of the file for this process and returns their
    // PostScript names. A file whose faces are all known already fails with
    // AlreadyRegistered; callers that only need the face treat that as success.
    core::Result<std::vector<std::string>> registerFontFile(std::string const& path);
    bool isRegistered(std::string_view postScriptName) const;

    // The face answering a PostScript name, or null when none does.
    std::shared_ptr<FontFace const> face(std::string_view postScriptName);
    // The family name the platform reports for a mapped name ("HVQOrvane"),
    // or nullopt when the name is answered by its own face.
    std::optional<std::string> mappedFamilyName(std::string_view postScriptName);
    std::shared_ptr<FontFace const> systemFace(SystemFontStyle);

    // A face that has a glyph for the code point, the base face first; the base
    // face itself when nothing installed has one. Same answer every time.
    std::shared_ptr<FontFace const> fallbackFace(char32_t codePoint, std::shared_ptr<FontFace const> const& base);

    // The face fontconfig prefers for text in a language (an ISO 639 code,
    // with a territory where it picks the face: "ja", "zh-cn", "he"), or for emoji in colour when color;
    // null when nothing installed supports it. A run of that script takes
    // this one face for every character it has, so punctuation shared by
    // several scripts comes from the face of the text around it. Same
    // answer every time.
    std::shared_ptr<FontFace const> runFace(std::string_view language, bool color);

    // Fonts by (name, size), the same object each time: the typesetter's
    // caches know a font by its address.
    std::shared_ptr<Font> font(std::string_view postScriptName, double pointSize);
    std::shared_ptr<Font> systemFont(SystemFontStyle, double pointSize);
    // A face under its own names at a size (fallback fonts), cached like the rest.
    std::shared_ptr<Font> fontForFace(std::shared_ptr<FontFace const> const& face, double pointSize);

    // Reads the font map and fontconfig's catalogue and opens the system
    // faces now, so the first text drawn need not: a launch starts it on a
    // worker while its own thread reads and writes settings.
    void preload();

    // The PostScript names the font map answers (brand and system aliases).
    std::vector<std::string> mappedPostScriptNames();
    // The bundle's folder searched for the map and for real brand files.
    std::string fontsResourcePath() const;

private:
    FontRegistry() = default;
    struct Catalogue;
    struct FontMap;
    void loadMapLocked();
    void loadCatalogueLocked();
    std::shared_ptr<FontFace const> faceLocked(std::string const& name);
    std::shared_ptr<FontFace const> resolveCandidatesLocked(std::vector<Candidate> const&);
    std::shared_ptr<FontFace const> loadFaceLocked(std::string const& path, int index);
    std::shared_ptr<FontFace const> fallbackLocked(char32_t codePoint);

    mutable std::recursive_mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<FontFace const>> m_registered;
    std::vector<std::string> m_registeredPaths;
    std::unordered_map<std::string, std::shared_ptr<FontFace const>> m_resolved; // null = known absent
    std::unordered_map<std::string, std::shared_ptr<FontFace const>> m_loadedFiles; // "path#index"
    std::unordered_map<char32_t, std::shared_ptr<FontFace const>> m_fallbacks; // null = none installed
    std::unordered_map<std::string, std::shared_ptr<FontFace const>> m_runFaces; // null = none installed
    // Looked up by a key made on the stack: the text front asks for a font per field per cell.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, std::shared_ptr<Font>, KeyHash, std::equal_to<>> m_fonts;
    std::shared_ptr<FontMap> m_map;
    std::shared_ptr<Catalogue> m_catalogue;
};

}
