/*
 * Finds a face for a PostScript name, a system style, a language or a single character, and makes
 * the Font objects built on it. A name is looked for among registered files first, then in the
 * bundle's font map with its resource files and substitutes, or, if the map does not list it,
 * among the faces fontconfig reports. The map and the list of installed faces are read on first
 * need, and results are cached, in many cases failures too. One mutex guards this state: methods
 * ending in Locked expect it to be held, and some public methods call others while holding it, so
 * it must allow the same thread to lock it again.
 */
#include "platform/text/FontRegistry.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>

namespace text {

namespace fs = std::filesystem;

// What fontconfig reports as installed, copied out so that searches need no fontconfig objects. A
// face can have several family and style names, and a search may match any of them. The PostScript
// name stays empty when none is reported.
struct FontRegistry::Catalogue {
    struct Installed {
        std::string path;
        int index = 0;
        std::vector<std::string> families;
        std::vector<std::string> styles;
        std::string postScriptName;
    };
    std::vector<Installed> faces; // sorted by path and index, so every search is deterministic
};

// The parsed FontMap.json. A PostScript name leads to a family and a role, and the role to an
// ordered list of candidates that can stand in for the face.
struct FontRegistry::FontMap {
    struct Face {
        std::string family;
        std::string role;
    };
    std::map<std::string, std::vector<Candidate>> roles;
    std::map<std::string, Face, std::less<>> faces;
    // Indexed by the integer value of SystemFontStyle, and filled in the order regular, bold,
    // italic, so the enum must keep that order.
    std::string systemRoles[3];
    std::vector<Candidate> fallback;
};

namespace {

    // The families taken for the platform's system face when no map is found.
    constexpr char const* builtInSystemFamilies[] = { "Noto Sans", "DejaVu Sans", "Liberation Sans" };

    std::string faceKey(std::string const& path, int index) { return path + "#" + std::to_string(index); }

    // The name, a NUL and the raw bytes of the size, so "Foo" at 12 points makes 3 + 1 + 8 = 12
    // bytes. Sizes match by bit pattern, without rounding. The NUL marks where the name ends,
    // which registerFontFile relies on to drop the fonts of one name.
    std::string fontKey(std::string_view name, double size)
    {
        std::string key(name);
        key.push_back('\0');
        key.append(reinterpret_cast<char const*>(&size), sizeof size);
        return key;
    }

    std::vector<std::string> fcStrings(FcPattern* pattern, char const* object)
    {
        std::vector<std::string> values;
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
            values.emplace_back(reinterpret_cast<char const*>(value));
        // The values are copies, as fontconfig owns the strings and frees them with the pattern.
        return values;
    }

    bool contains(std::vector<std::string> const& list, std::string const& value)
    {
        return std::find(list.begin(), list.end(), value) != list.end();
    }

    // Declared ahead because loadMapLocked uses it before its definition.
    std::vector<FontRegistry::Candidate> parseCandidates(simdjson::dom::element list);

}

// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__has_feature)
#    if __has_feature(address_sanitizer)
#        define HVQ_ADDRESS_SANITIZER 1
#    endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HVQ_ADDRESS_SANITIZER)
// fontconfig 2.14 drops a few blocks of its parsed configuration without
// freeing them; the leak checker should not charge them to the caller. The
// web engine and its toolkit (platform/web) keep process-wide caches until
// exit by design, the same way. (One definition per process: it lives here.)
extern "C" char const* __lsan_default_suppressions()
{
    // The leak checker drops a leak when a frame of its allocation stack matches one of these
    // substrings. A pattern without a suffix covers more: libGL also matches libGLX.
    return "leak:libfontconfig.so\n"
           "leak:libwebkit2gtk-4.1.so\nleak:libjavascriptcoregtk-4.1.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n"
           "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libpango\nleak:libharfbuzz.so\n"
           "leak:libatk\nleak:libX11.so\nleak:libEGL\nleak:libGL\nleak:libgallium\nleak:swrast_dri.so\n"
           "leak:libsoup-3.0.so\nleak:libcairo.so\nleak:libgdk_pixbuf\nleak:libdbus-1.so\n";
}
#endif

FontRegistry& FontRegistry::shared()
{
    static FontRegistry* instance = new FontRegistry; // lives to the end of the process
    return *instance;
}

// Forgets everything, registrations, map and catalogue included, so the next lookup reads both
// again. Fonts already handed out stay usable, since they share ownership of their face.
void FontRegistry::resetForTesting()
{
    auto& registry = shared();
    std::lock_guard lock(registry.m_mutex);
    registry.m_registered.clear();
    registry.m_registeredPaths.clear();
    registry.m_resolved.clear();
    registry.m_loadedFiles.clear();
    registry.m_fallbacks.clear();
    registry.m_runFaces.clear();
    registry.m_fonts.clear();
    registry.m_map.reset();
    registry.m_catalogue.reset();
    setPreferredContentSizeCategory(ContentSizeCategory::Large);
}

// Drops the cached faces and fonts but keeps the registrations, the map and the catalogue. A face
// closes when its last owner lets go, so registered faces, and those of fonts still in use, stay
// open.
void FontRegistry::closeFacesForTesting()
{
    auto& registry = shared();
    std::lock_guard lock(registry.m_mutex);
    registry.m_resolved.clear();
    registry.m_loadedFiles.clear();
    registry.m_fallbacks.clear();
    registry.m_runFaces.clear();
    registry.m_fonts.clear();
}

std::string FontRegistry::fontsResourcePath() const
{
    return (fs::path(core::Bundle::main().resourcePath()) / "fonts").string();
}

core::Result<std::vector<std::string>> FontRegistry::registerFontFile(std::string const& path)
{
    std::error_code error;
    // The canonical path gives one file one entry, whether it is named through a symlink or a
    // relative path. If it cannot be worked out, the path is used as given.
    std::string canonical = fs::weakly_canonical(path, error).string();
    if (error || canonical.empty())
        canonical = path;

    std::lock_guard lock(m_mutex);
    if (contains(m_registeredPaths, canonical))
        return core::Error(std::string(FontManagerErrorDomain),
            static_cast<std::int64_t>(FontManagerError::AlreadyRegistered),
            fmt::format("The font file \"{}\" is already registered.", path));

    auto loaded = FontFace::load(canonical);
    if (!loaded)
        return loaded.error();
    std::vector<std::string> names;
    for (auto& face : loaded.value()) {
        // A name that is already registered keeps its first face. From a collection of four faces
        // with one name taken, the other three are registered and returned; with all four taken,
        // the call fails below and the path is not recorded.
        if (m_registered.contains(face->postScriptName()))
            continue;
        // The name has to be copied before the face is moved from two lines down.
        names.push_back(face->postScriptName());
        // Also filed by path and index, so loadFaceLocked finds this face instead of opening the
        // file a second time.
        m_loadedFiles[faceKey(face->path(), face->faceIndex())] = face;
        m_registered[face->postScriptName()] = std::move(face);
    }
    if (names.empty())
        return core::Error(std::string(FontManagerErrorDomain),
            static_cast<std::int64_t>(FontManagerError::AlreadyRegistered),
            fmt::format("The faces of \"{}\" are already registered.", path));
    m_registeredPaths.push_back(canonical);
    // A registration can answer names that were looked up and not found, or
    // that a substitute face answered; fonts made before keep their face.
    for (auto const& name : names) {
        m_resolved.erase(name);
        for (auto it = m_fonts.begin(); it != m_fonts.end();) {
            // The NUL is part of the comparison: for "Foo" four characters are compared, so "Foo"
            // goes at every size while "Foo-Bold" stays.
            if (it->first.compare(0, name.size() + 1, name + '\0') == 0)
                it = m_fonts.erase(it);
            else
                ++it;
        }
    }
    return names;
}

// True for faces added through registerFontFile; a mapped or installed face does not count.
bool FontRegistry::isRegistered(std::string_view postScriptName) const
{
    std::lock_guard lock(m_mutex);
    return m_registered.contains(std::string(postScriptName));
}

void FontRegistry::loadMapLocked()
{
    if (m_map)
        return;
    // Set before anything is read, so m_map is non-null after this call even when reading fails.
    // The empty map then stays and the file is not tried again.
    m_map = std::make_shared<FontMap>();
    auto path = core::Bundle::main().pathForResource("FontMap", "json", "fonts");
    if (!path) {
        core::log::warning("FontRegistry: the bundle has no fonts/FontMap.json; brand faces are unavailable");
        return;
    }
    // Elements and string views taken from the document point into the parser's memory, so what
    // goes into the map is copied to std::string before the parser ends.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (auto error = parser.load(*path).get(root)) {
        core::log::warning("FontRegistry: the font map {} cannot be read ({}); brand faces are unavailable", *path,
            simdjson::error_message(error));
        return;
    }
    simdjson::dom::object roles;
    // Roles are read before faces, so that each face's role can be checked against them.
    if (root["roles"].get(roles) == simdjson::SUCCESS) {
        for (auto [role, list] : roles)
            m_map->roles[std::string(role)] = parseCandidates(list);
    }
    simdjson::dom::object faces;
    if (root["faces"].get(faces) == simdjson::SUCCESS) {
        for (auto [name, entry] : faces) {
            std::string_view family, role;
            if (entry["family"].get(family) != simdjson::SUCCESS || entry["role"].get(role) != simdjson::SUCCESS) {
                core::log::warning("FontRegistry: font map entry {} lacks a family or a role", std::string_view(name));
                continue;
            }
            if (!m_map->roles.contains(std::string(role)))
                core::log::warning(
                    "FontRegistry: font map entry {} names the unknown role {}", std::string_view(name), role);
            // An entry with an unknown role is kept: its name still counts as mapped, and a
            // resource file can still supply the face.
            m_map->faces[std::string(name)] = { std::string(family), std::string(role) };
        }
    }
    simdjson::dom::object system;
    if (root["system"].get(system) == simdjson::SUCCESS) {
        char const* keys[] = { "regular", "bold", "italic" };
        for (int i = 0; i < 3; ++i) {
            std::string_view role;
            if (system[keys[i]].get(role) == simdjson::SUCCESS)
                m_map->systemRoles[i] = std::string(role);
        }
    }
    simdjson::dom::element fallback;
    if (root["fallback"].get(fallback) == simdjson::SUCCESS)
        m_map->fallback = parseCandidates(fallback);
}

namespace {

    std::vector<FontRegistry::Candidate> parseCandidates(simdjson::dom::element list)
    {
        std::vector<FontRegistry::Candidate> candidates;
        simdjson::dom::array array;
        // Anything but an array gives an empty list. Otherwise the order of the array is kept,
        // since it is the order of preference.
        if (list.get(array) != simdjson::SUCCESS)
            return candidates;
        for (auto item : array) {
            FontRegistry::Candidate c;
            std::string_view value;
            if (item["postScriptName"].get(value) == simdjson::SUCCESS)
                c.postScriptName = value;
            if (item["family"].get(value) == simdjson::SUCCESS)
                c.family = value;
            if (item["style"].get(value) == simdjson::SUCCESS)
                c.style = value;
            if (item["file"].get(value) == simdjson::SUCCESS)
                c.file = value;
            // An empty field matches every face in resolveCandidatesLocked, so a candidate with
            // nothing but a style would take the first installed face of that style. It is left
            // out.
            if (!c.postScriptName.empty() || !c.family.empty() || !c.file.empty())
                candidates.push_back(std::move(c));
        }
        return candidates;
    }

}

// Does the slow first reads ahead of time. systemFace locks the mutex again and leaves the faces
// it finds in m_resolved.
void FontRegistry::preload()
{
    std::lock_guard lock(m_mutex);
    loadMapLocked();
    loadCatalogueLocked();
    for (auto style : { SystemFontStyle::Regular, SystemFontStyle::Bold, SystemFontStyle::Italic })
        (void)systemFace(style);
}

void FontRegistry::loadCatalogueLocked()
{
    if (m_catalogue)
        return;
    // As with the map, set first: if fontconfig does not start, an empty catalogue remains and
    // callers can still go through it.
    m_catalogue = std::make_shared<Catalogue>();
    if (!FcInit()) {
        core::log::warning("FontRegistry: fontconfig did not start; no installed faces");
        return;
    }
    // A pattern without properties matches every font, so the list holds all that fontconfig
    // knows.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects
        = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_OUTLINE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            // Starts as true so that a face which does not state the property is kept; one that
            // states it has no outlines is skipped.
            FcBool outline = FcTrue;
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline)
                continue;
            Catalogue::Installed entry;
            FcChar8* file = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            entry.path = reinterpret_cast<char const*>(file);
            FcPatternGetInteger(font, FC_INDEX, 0, &entry.index);
            // The high 16 bits of the index number a named instance: 0x10000 is the first instance
            // of face 0 and is skipped, while index 0 itself stays.
            if (entry.index < 0 || entry.index > 0xFFFF)
                continue; // named instances of variable faces: use the default instance
            entry.families = fcStrings(font, FC_FAMILY);
            entry.styles = fcStrings(font, FC_STYLE);
            auto names = fcStrings(font, FC_POSTSCRIPT_NAME);
            if (!names.empty())
                entry.postScriptName = names.front();
            m_catalogue->faces.push_back(std::move(entry));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Fontconfig promises no order for the list, and the searches take the first match.
    std::sort(m_catalogue->faces.begin(), m_catalogue->faces.end(),
        [](auto const& a, auto const& b) { return std::tie(a.path, a.index) < std::tie(b.path, b.index); });
}

// Opens a file at most once for the faces it holds: the first request caches all of them under
// path and index. Null means that the file cannot be loaded or has no face of that index.
std::shared_ptr<FontFace const> FontRegistry::loadFaceLocked(std::string const& path, int index)
{
    std::string key = faceKey(path, index);
    if (auto it = m_loadedFiles.find(key); it != m_loadedFiles.end())
        return it->second;
    auto loaded = FontFace::load(path);
    if (!loaded) {
        core::log::warning("FontRegistry: {}", loaded.error().localizedDescription());
        // The failure is remembered, so a damaged file is logged and tried once, not at every
        // lookup.
        m_loadedFiles[key] = nullptr;
        return nullptr;
    }
    std::shared_ptr<FontFace const> result;
    for (auto& face : loaded.value()) {
        std::string faceKeyText = faceKey(face->path(), face->faceIndex());
        // An entry that is already there wins, so a registered face is shared rather than replaced
        // by a second copy.
        if (!m_loadedFiles.contains(faceKeyText))
            m_loadedFiles[faceKeyText] = face;
        if (face->faceIndex() == index)
            result = m_loadedFiles[faceKeyText];
    }
    return result;
}

// Candidates are tried in order, each against the whole catalogue, and every field that is filled
// in must match. Family "Noto Sans" with style "Bold" needs a face that lists both. A matching
// face that does not load is passed over and the search goes on.
std::shared_ptr<FontFace const> FontRegistry::resolveCandidatesLocked(std::vector<Candidate> const& candidates)
{
    loadCatalogueLocked();
    for (auto const& c : candidates) {
        for (auto const& installed : m_catalogue->faces) {
            if (!c.file.empty() && fs::path(installed.path).filename() != c.file)
                continue;
            if (!c.postScriptName.empty() && installed.postScriptName != c.postScriptName)
                continue;
            if (!c.family.empty() && !contains(installed.families, c.family))
                continue;
            if (!c.style.empty() && !contains(installed.styles, c.style))
                continue;
            if (auto face = loadFaceLocked(installed.path, installed.index))
                return face;
        }
    }
    return nullptr;
}

// Registered faces come first and hide any cached substitute. Next comes the cache, where a null
// entry means the name was searched before without success.
std::shared_ptr<FontFace const> FontRegistry::faceLocked(std::string const& name)
{
    if (auto it = m_registered.find(name); it != m_registered.end())
        return it->second;
    if (auto it = m_resolved.find(name); it != m_resolved.end())
        return it->second;

    std::shared_ptr<FontFace const> face;
    loadMapLocked();
    if (auto entry = m_map->faces.find(name); entry != m_map->faces.end()) {
        // A real file of the face in the resources replaces its substitute: a
        // real brand file first, then the renamed copy the setup builds.
        for (auto [extension, folder] : { std::pair { "otf", "fonts" }, std::pair { "ttf", "fonts" },
                 std::pair { "otf", "fonts/generated" }, std::pair { "ttf", "fonts/generated" } }) {
            if (face)
                break;
            auto file = core::Bundle::main().pathForResource(name, extension, folder);
            if (!file)
                continue;
            // The file must hold the face at index 0 under exactly this PostScript name. Otherwise
            // the next extension or folder is tried, and the role after those.
            if (auto candidate = loadFaceLocked(*file, 0); candidate && candidate->postScriptName() == name) {
                face = candidate;
                break;
            }
            core::log::warning("FontRegistry: {} does not hold the face {}; using its substitute", *file, name);
        }
        if (!face) {
            auto role = m_map->roles.find(entry->second.role);
            if (role != m_map->roles.end())
                face = resolveCandidatesLocked(role->second);
            if (!face)
                core::log::warning("FontRegistry: no installed face for {} (role {})", name, entry->second.role);
        }
    } else {
        // A name outside the map is matched exactly with the installed PostScript names. Mapped
        // names do not come this way: without a resource file they get their role's candidates.
        loadCatalogueLocked();
        for (auto const& installed : m_catalogue->faces) {
            if (installed.postScriptName == name) {
                face = loadFaceLocked(installed.path, installed.index);
                if (face)
                    break;
            }
        }
    }
    // A null result is stored as well, which spares repeated searches; registerFontFile erases the
    // entry once a file supplies the name.
    m_resolved[name] = face;
    return face;
}

std::shared_ptr<FontFace const> FontRegistry::face(std::string_view postScriptName)
{
    std::lock_guard lock(m_mutex);
    return faceLocked(std::string(postScriptName));
}

// Gives the map's family just when a substitute answers for the name, or when no face was found at
// all. Registered names, unmapped names and real files of the face give nullopt, since their own
// family name holds.
std::optional<std::string> FontRegistry::mappedFamilyName(std::string_view postScriptName)
{
    std::lock_guard lock(m_mutex);
    std::string name(postScriptName);
    if (m_registered.contains(name))
        return std::nullopt;
    loadMapLocked();
    auto entry = m_map->faces.find(name);
    if (entry == m_map->faces.end())
        return std::nullopt;
    auto face = faceLocked(name);
    if (face && face->postScriptName() == name)
        return std::nullopt; // a real file of the face
    return entry->second.family;
}

std::shared_ptr<FontFace const> FontRegistry::systemFace(SystemFontStyle style)
{
    std::lock_guard lock(m_mutex);
    // The leading control character keeps these keys apart from PostScript names in the same
    // cache.
    std::string key = fmt::format("\x01system{}", static_cast<int>(style));
    // A null entry does not count here, so a system style without a face is searched again at each
    // call.
    if (auto it = m_resolved.find(key); it != m_resolved.end() && it->second)
        return it->second;
    loadMapLocked();
    std::shared_ptr<FontFace const> face;
    auto role = m_map->roles.find(m_map->systemRoles[static_cast<int>(style)]);
    if (role != m_map->roles.end())
        face = resolveCandidatesLocked(role->second);
    if (!face) {
        // Without a map the platform still has a system face.
        char const* styles[] = { "Regular", "Bold", "Italic" };
        std::vector<Candidate> builtIn;
        for (char const* family : builtInSystemFamilies)
            builtIn.push_back({ {}, family, styles[static_cast<int>(style)], {} });
        // Second pass, without a style: for Bold, Liberation Sans Bold is preferred to a Noto Sans
        // that has no bold face, and a plain face is taken when none of the three families has the
        // style.
        for (char const* family : builtInSystemFamilies)
            builtIn.push_back({ {}, family, {}, {} });
        face = resolveCandidatesLocked(builtIn);
    }
    if (!face) {
        loadCatalogueLocked();
        // Last resort: the first installed face that loads, in catalogue order and whatever its
        // style. The result is null if there is none.
        for (auto const& installed : m_catalogue->faces)
            if ((face = loadFaceLocked(installed.path, installed.index)))
                break;
    }
    m_resolved[key] = face;
    return face;
}

std::shared_ptr<FontFace const> FontRegistry::fallbackLocked(char32_t codePoint)
{
    if (auto it = m_fallbacks.find(codePoint); it != m_fallbacks.end())
        return it->second;
    loadMapLocked();
    std::shared_ptr<FontFace const> found;
    for (auto const& candidate : m_map->fallback) {
        // Candidates are resolved one by one. Given the whole list, resolveCandidatesLocked would
        // stop at the first face that loads, even if it lacks the character.
        auto face = resolveCandidatesLocked({ candidate });
        if (face && face->hasGlyph(codePoint)) {
            found = face;
            break;
        }
    }
    if (!found && FcInit()) {
        // fontconfig's best match for the character, then the rest in its order.
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, codePoint);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        // A fixed language, so the reader's locale does not reorder the answer.
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<FcChar8 const*>("en"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The third argument trims the list: faces that add no characters to those before them are
        // dropped.
        FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        if (set) {
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcCharSet* fontCharset = nullptr;
                // The character set that fontconfig already holds is checked first, so files
                // without the character are not opened.
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fontCharset) != FcResultMatch
                    || !FcCharSetHasChar(fontCharset, codePoint))
                    continue;
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                    continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                // The mask drops the named instance and keeps the face number, so 0x10000 opens
                // face 0.
                auto face = loadFaceLocked(reinterpret_cast<char const*>(file), index & 0xFFFF);
                // The loaded face is asked too, since its own cmap decides whether a glyph can be
                // drawn.
                if (face && face->hasGlyph(codePoint))
                    found = face;
            }
            FcFontSetDestroy(set);
        }
        FcPatternDestroy(pattern);
        FcCharSetDestroy(charset);
    }
    // A character without a face is cached as null, so the costly sort runs once for it.
    m_fallbacks[codePoint] = found;
    return found;
}

// The face for a whole run of one language, or the colour emoji face, cached under keys such as
// "ja" and "ja#color". Unlike fallbackLocked it checks no single character, so the caller may
// still need a fallback for some.
std::shared_ptr<FontFace const> FontRegistry::runFace(std::string_view language, bool color)
{
    std::lock_guard lock(m_mutex);
    std::string key = std::string(language) + (color ? "#color" : "");
    if (auto it = m_runFaces.find(key); it != m_runFaces.end())
        return it->second;
    std::shared_ptr<FontFace const> found;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        std::string lang(language);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(color ? "emoji" : "sans-serif"));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<FcChar8 const*>(lang.c_str()));
        if (color)
            FcPatternAddBool(pattern, FC_COLOR, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        FcLangSet* wanted = FcLangSetCreate();
        FcLangSetAdd(wanted, reinterpret_cast<FcChar8 const*>(lang.c_str()));
        for (int i = 0; set && i < set->nfont && !found; ++i) {
            FcPattern* font = set->fonts[i];
            // The first face that writes the language: one without it (a Latin
            // face sorted first for its family) would only send the run on to fallback.
            FcLangSet* langs = nullptr;
            // FcLangDifferentLang means no language in common; a face for the same language in
            // another territory passes. Colour faces skip this test, as emoji belong to no
            // language.
            if (!color
                && (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch
                    || FcLangSetCompare(langs, wanted) == FcLangDifferentLang))
                continue;
            FcBool isColor = FcFalse;
            // Colour is only a preference in the sort, so it is checked again here; a face that
            // does not state it is taken to have none.
            if (color && (FcPatternGetBool(font, FC_COLOR, 0, &isColor) != FcResultMatch || !isColor))
                continue;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            // A file that cannot be loaded leaves found null, and the loop moves on to the next
            // face.
            found = loadFaceLocked(reinterpret_cast<char const*>(file), index & 0xFFFF);
        }
        FcLangSetDestroy(wanted);
        if (set)
            FcFontSetDestroy(set);
        FcPatternDestroy(pattern);
    }
    m_runFaces[key] = found;
    return found;
}

std::shared_ptr<FontFace const> FontRegistry::fallbackFace(
    char32_t codePoint, std::shared_ptr<FontFace const> const& base)
{
    // Tested before the lock is taken, which is possible because a loaded face is immutable.
    if (base && base->hasGlyph(codePoint))
        return base;
    std::lock_guard lock(m_mutex);
    auto found = fallbackLocked(codePoint);
    // With no fallback the base comes back, so the character shows as its glyph 0. The result is
    // null only if the base was null too.
    return found ? found : base;
}

std::shared_ptr<Font> FontRegistry::font(std::string_view postScriptName, double pointSize)
{
    std::lock_guard lock(m_mutex);
    // The key as fontKey makes it, without a string for the look-up.
    std::array<char, 128> buffer;
    // The buffer holds names of up to 119 characters: 119 + 1 + 8 = 128. Longer names go through
    // the string key.
    bool small = postScriptName.size() + 1 + sizeof pointSize <= buffer.size();
    if (small) {
        std::memcpy(buffer.data(), postScriptName.data(), postScriptName.size());
        buffer[postScriptName.size()] = '\0';
        std::memcpy(buffer.data() + postScriptName.size() + 1, &pointSize, sizeof pointSize);
        std::string_view made(buffer.data(), postScriptName.size() + 1 + sizeof pointSize);
        if (auto it = m_fonts.find(made); it != m_fonts.end())
            return it->second;
    }
    std::string key = fontKey(postScriptName, pointSize);
    // A small key was already looked up above and not found, so only a long one is searched for
    // here.
    if (auto it = small ? m_fonts.end() : m_fonts.find(key); it != m_fonts.end())
        return it->second;
    std::string name(postScriptName);
    auto face = faceLocked(name);
    // Not stored in m_fonts; faceLocked remembers the miss, so asking again stays cheap.
    if (!face)
        return nullptr;
    std::string family = face->familyName();
    loadMapLocked();
    // A substitute keeps the requested name and takes the family from the map, so the Font reports
    // what was asked for and not the face that draws it.
    if (face->postScriptName() != name) {
        if (auto entry = m_map->faces.find(name); entry != m_map->faces.end())
            family = entry->second.family;
    }
    auto font = std::make_shared<Font>(face, name, family, pointSize);
    m_fonts.emplace(std::move(key), font);
    return font;
}

std::shared_ptr<Font> FontRegistry::systemFont(SystemFontStyle style, double pointSize)
{
    std::lock_guard lock(m_mutex);
    std::string key = fontKey(fmt::format("\x01system{}", static_cast<int>(style)), pointSize);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    // Locks the mutex a second time on this thread, which it must allow. Unlike font(), the Font
    // made here carries the face's own names.
    auto face = systemFace(style);
    if (!face)
        return nullptr;
    auto font = std::make_shared<Font>(face, face->postScriptName(), face->familyName(), pointSize);
    m_fonts.emplace(std::move(key), font);
    return font;
}

std::shared_ptr<Font> FontRegistry::fontForFace(std::shared_ptr<FontFace const> const& face, double pointSize)
{
    if (!face)
        return nullptr;
    std::lock_guard lock(m_mutex);
    std::string key = fontKey("\x02" + faceKey(face->path(), face->faceIndex()), pointSize);
    // The key holds path and index, but a caller may still own a face loaded before the caches
    // were cleared. The cached font is used only if it has this very face; otherwise it is
    // replaced below.
    if (auto it = m_fonts.find(key); it != m_fonts.end() && &it->second->face() == face.get())
        return it->second;
    auto font = std::make_shared<Font>(face, face->postScriptName(), face->familyName(), pointSize);
    m_fonts.insert_or_assign(std::move(key), font);
    return font;
}

// The names come sorted, as the map keeps them; without a readable font map the list is empty.
std::vector<std::string> FontRegistry::mappedPostScriptNames()
{
    std::lock_guard lock(m_mutex);
    loadMapLocked();
    std::vector<std::string> names;
    for (auto const& [name, entry] : m_map->faces)
        names.push_back(name);
    return names;
}

}
