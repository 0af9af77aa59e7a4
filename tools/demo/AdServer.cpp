/*
 * Answers ad requests under one path prefix in two steps: a JSON description of a creative, then
 * the picture and click page which that description links to. Nothing is remembered between the
 * steps: kind, advertiser and size travel inside the picture's URL, so the code that builds those
 * URLs and the code that takes them apart must change together. Advertisers come from a fixed
 * table, chosen by a hash of the ad unit and slot position. Pictures are drawn with cairo on first
 * request and kept in a small cache, which is the one piece of changing state and has its own
 * mutex.
 */
#include "demo/AdServer.h"

#include "platform/core/Json.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Value.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace demo {

namespace {

    // One row of the advertiser table. The views point at string literals, so rows can be handed
    // around by pointer or reference without copying.
    struct Advertiser {
        // Goes into picture and page URLs and is the key they are looked up by, so it must be
        // unique, usable unescaped in a path, and must not begin with one of the kind prefixes
        // such as "sponsor-".
        std::string_view id;
        std::string_view name;
        std::string_view headline;
        std::string_view action;
        double r, g, b; // brand colour
    };

    // Invented names: a demo must not advertise a real company.
    constexpr std::array<Advertiser, 5> advertisers { {
        { "quillory", "Quillory Coffee", "Roasted the slow way", "Find a café", 0.35, 0.20, 0.12 },
        { "ostrevane", "Ostrevane Rail", "City to coast in two hours", "Book a seat", 0.05, 0.36, 0.55 },
        { "brindlemoor", "Brindlemoor Savings", "A rate that keeps up", "Open an account", 0.06, 0.42, 0.30 },
        { "kelvarin", "Kelvarin Phones", "The night shot, sharper", "See the camera", 0.18, 0.12, 0.40 },
        { "halvenby", "Halvenby Hotels", "Wake up somewhere new", "Plan a stay", 0.62, 0.22, 0.16 },
    } };

    // Exact, case-sensitive match; null for an unknown id, which the routes turn into a 404. The
    // pointer refers to the constant table and stays valid for the whole run.
    Advertiser const* advertiserNamed(std::string_view id)
    {
        for (auto const& a : advertisers) {
            if (a.id == id)
                return &a;
        }
        return nullptr;
    }

    // Mixes in one byte at a time by xor and multiply, wrapping modulo 2^64. The result depends on
    // the text alone, so the same slot gets the same advertiser after a restart, which std::hash
    // does not promise.
    std::uint64_t hashOf(std::string_view text)
    {
        std::uint64_t h = 1469598103934665603ULL;
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ULL;
        return h;
    }

    // Tells a missing key (nullopt) from one present with an empty value. When a key is repeated,
    // multimap::find may return any of its entries, so callers should not count on a particular
    // one.
    std::optional<std::string> queryValue(std::multimap<std::string, std::string> const& query, std::string_view key)
    {
        auto found = query.find(std::string(key));
        if (found == query.end())
            return std::nullopt;
        return found->second;
    }

    // Reads "WxH" strictly: "300x250" gives {300, 250}, while "300x", "fluid" and "300x250x2" give
    // nullopt, the last because the second x is not a digit.
    std::optional<std::pair<int, int>> parseSize(std::string_view text)
    {
        auto x = text.find('x');
        if (x == std::string_view::npos)
            return std::nullopt;
        int w = 0;
        int h = 0;
        auto digits = [](std::string_view part, int& out) {
            // Five digits at most keep the running value at or below 99999, so the multiplication
            // further down cannot overflow an int before the range check.
            if (part.empty() || part.size() > 5)
                return false;
            for (char c : part) {
                if (c < '0' || c > '9')
                    return false;
                out = out * 10 + (c - '0');
            }
            // No slot is wider than a screen; a bigger ask would only cost memory.
            return out > 0 && out <= 1536;
        };
        if (!digits(text.substr(0, x), w) || !digits(text.substr(x + 1), h))
            return std::nullopt;
        return std::make_pair(w, h);
    }

    // The key-values of "t" (a form); one that does not read gives none.
    std::map<std::string, std::string> keyValues(std::string_view form)
    {
        // A key given twice keeps its last value, since later fields overwrite earlier ones.
        std::map<std::string, std::string> values;
        for (auto& [key, value] : core::strictFormFields(form).value_or(core::FormFields()))
            values[key] = std::move(value);
        return values;
    }

    // Cairo hands over the PNG in pieces, in order; each is appended to the std::string that was
    // passed as the closure.
    cairo_status_t writeChunk(void* closure, unsigned char const* data, unsigned int length)
    {
        static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }

    // Shrinks the font until the text fits the width.
    void fitText(cairo_t* cr, std::string_view text, double size, double maxWidth)
    {
        // Cairo's text calls need a terminated C string, which a string_view does not guarantee.
        std::string copy(text);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, copy.c_str(), &extents);
        // Width grows about linearly with font size, so one division is enough: text 200 wide at
        // size 20 in a space of 100 gets size 10. The chosen size stays set on the context for the
        // caller's next text call, so the font face has to be selected before this runs.
        if (extents.x_advance > maxWidth && extents.x_advance > 0)
            cairo_set_font_size(cr, size * maxWidth / extents.x_advance);
    }

    // What a creative is drawn as.
    enum class Kind { Standard, PaidPost, Sponsor, SponsorLine };

    // The sponsor line of an article header: a white strip with the sponsor's
    // name after a grey "SPONSORED BY", read as text rather than as a banner.
    void drawSponsorLine(cairo_t* cr, Advertiser const& a, int width, int height)
    {
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        // The coloured dot and the text are placed from the height. At height 50 the dot is 28
        // across, spans x 1 to 29, and the label starts at 36.
        double const mark = height * 0.56;
        cairo_arc(cr, mark / 2 + 1, height / 2.0, mark / 2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, a.r, a.g, a.b);
        cairo_fill(cr);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, height * 0.4);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        std::string const label = "SPONSORED BY";
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        double x = mark + 8;
        cairo_move_to(cr, x, height * 0.66);
        cairo_show_text(cr, label.c_str());
        x += extents.x_advance + 6;
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        std::string const name(a.name);
        // The floor of 1.0 covers a strip too narrow for the label: a negative width would
        // otherwise scale the font to a negative size.
        fitText(cr, name, height * 0.52, std::max(width - x - 4, 1.0));
        cairo_set_source_rgb(cr, a.r, a.g, a.b);
        cairo_move_to(cr, x, height * 0.7);
        cairo_show_text(cr, name.c_str());
    }

    // Returns the finished PNG bytes. The same arguments lead to the same drawing, which is what
    // lets the caller cache the result by its URL.
    std::string drawCreative(Advertiser const& a, int width, int height, Kind kind)
    {
        bool const paidPost = kind == Kind::PaidPost;
        constexpr int scale = 2;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, height * scale);
        cairo_t* cr = cairo_create(surface);
        // From here on coordinates are in the creative's nominal units while the surface holds
        // twice as many pixels each way: 300x250 is drawn into 600x500.
        cairo_scale(cr, scale, scale);
        // The sponsor line shares no background, mark or button with the other kinds, so it is
        // written out and returned early, releasing context and surface itself.
        if (kind == Kind::SponsorLine) {
            drawSponsorLine(cr, a, width, height);
            cairo_destroy(cr);
            std::string out;
            cairo_surface_write_to_png_stream(surface, writeChunk, &out);
            cairo_surface_destroy(surface);
            return out;
        }
        cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, width, height);
        cairo_pattern_add_color_stop_rgb(ground, 0, a.r, a.g, a.b);
        // The far end of the gradient is a duller shade: a red of 0.35 becomes 0.35 * 0.55 + 0.1 =
        // 0.2925. The result stays within 0 to 1 for any component in that range.
        cairo_pattern_add_color_stop_rgb(ground, 1, a.r * 0.55 + 0.1, a.g * 0.55 + 0.1, a.b * 0.55 + 0.1);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_set_source(cr, ground);
        cairo_fill(cr);
        // The context holds its own reference to the pattern as its source, so this drops only the
        // local one.
        cairo_pattern_destroy(ground);
        // A sun-like mark, the advertiser's "logo".
        bool strip = width > height * 3;
        // Anything more than three times as wide as high is laid out as a strip: 728x90 is (728 >
        // 270), 300x250 is not. The mark is sized from the shorter side.
        double mark = std::min(width, height) * (strip ? 0.6 : 0.22);
        double markX = strip ? height * 0.5 : width * 0.5;
        double markY = strip ? height * 0.5 : height * 0.3;
        cairo_arc(cr, markX, markY, mark / 2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 0.85, 0.45);
        cairo_fill(cr);

        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_source_rgb(cr, 1, 1, 1);
        std::string name(a.name);
        std::string headline(paidPost ? fmt::format("Paid post: {}", a.headline) : std::string(a.headline));
        std::string action(a.action);
        if (strip) {
            // A strip: name and headline side by side after the mark, the
            // button at the end where there is room.
            double x = height + 8;
            // Below 600 wide there is no button, and a zero width also tells the headline
            // calculation to reserve nothing for it. At 728 the button is 728 * 0.22 = 160.16
            // wide.
            double buttonWidth = width >= 600 ? std::min(width * 0.22, 220.0) : 0;
            if (buttonWidth > 0) {
                double bh = height * 0.44;
                double bx = width - buttonWidth - height * 0.3;
                double by = (height - bh) / 2;
                cairo_rectangle(cr, bx, by, buttonWidth, bh);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill(cr);
                cairo_set_source_rgb(cr, a.r, a.g, a.b);
                fitText(cr, action, bh * 0.5, buttonWidth * 0.8);
                cairo_text_extents_t button;
                cairo_text_extents(cr, action.c_str(), &button);
                cairo_move_to(cr, bx + (buttonWidth - button.x_advance) / 2, by + bh * 0.68);
                cairo_show_text(cr, action.c_str());
                // The button's text left the brand colour as source; name and headline need white
                // again.
                cairo_set_source_rgb(cr, 1, 1, 1);
            }
            fitText(cr, name, std::min(height * 0.42, 30.0), width * 0.4);
            cairo_move_to(cr, x, height * 0.6);
            cairo_text_extents_t extents;
            // Measured after fitText and before the switch to normal weight, because the
            // headline's position depends on the name's width as drawn.
            cairo_text_extents(cr, name.c_str(), &extents);
            cairo_show_text(cr, name.c_str());
            cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            // Room left between the name and the button or right edge. For 728x90 with a name 150
            // wide: 728 - (98 + 150 + 16) - 8 - (160.16 + 36) = 259.84. With 40 or less the
            // headline is dropped rather than shrunk until unreadable.
            double rest = width - (x + extents.x_advance + 16) - 8 - (buttonWidth > 0 ? buttonWidth + height * 0.4 : 0);
            if (rest > 40) {
                fitText(cr, headline, std::min(height * 0.36, 24.0), rest);
                cairo_move_to(cr, x + extents.x_advance + 16, height * 0.6);
                cairo_show_text(cr, headline.c_str());
            }
        } else {
            // Name, headline and button are stacked and centred here. Each text is fitted first
            // and measured again afterwards, since centring needs the width at the final font and
            // size.
            fitText(cr, name, std::min(height * 0.1, 40.0), width * 0.85);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, name.c_str(), &extents);
            cairo_move_to(cr, (width - extents.x_advance) / 2, height * 0.58);
            cairo_show_text(cr, name.c_str());
            cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            fitText(cr, headline, std::min(height * 0.065, 28.0), width * 0.85);
            cairo_text_extents(cr, headline.c_str(), &extents);
            cairo_move_to(cr, (width - extents.x_advance) / 2, height * 0.7);
            cairo_show_text(cr, headline.c_str());
            // The button.
            double bw = std::min(width * 0.6, 260.0);
            double bh = std::min(height * 0.1, 44.0);
            double bx = (width - bw) / 2;
            double by = height * 0.78;
            cairo_rectangle(cr, bx, by, bw, bh);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, a.r, a.g, a.b);
            cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            fitText(cr, action, bh * 0.45, bw * 0.8);
            cairo_text_extents(cr, action.c_str(), &extents);
            cairo_move_to(cr, (width - extents.x_advance) / 2, by + bh * 0.66);
            cairo_show_text(cr, action.c_str());
        }
        // Drawn last so that the band lies over the background. At 300x300 it is 28 high, clear of
        // the mark, whose top is at 90 - 33 = 57.
        if (kind == Kind::Sponsor) {
            // A sponsor's ad says whom the article is presented by.
            double const band = std::min(height * 0.1, 28.0);
            cairo_rectangle(cr, 0, 0, width, band);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
            cairo_fill(cr);
            cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            std::string const presented = fmt::format("PRESENTED BY {}", a.name);
            fitText(cr, presented, band * 0.5, width * 0.9);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, presented.c_str(), &extents);
            cairo_set_source_rgb(cr, a.r, a.g, a.b);
            cairo_move_to(cr, (width - extents.x_advance) / 2, band * 0.68);
            cairo_show_text(cr, presented.c_str());
        }
        cairo_destroy(cr);
        std::string out;
        // The context is already destroyed, but the surface lives on through its own reference
        // until the PNG has been written.
        cairo_surface_write_to_png_stream(surface, writeChunk, &out);
        cairo_surface_destroy(surface);
        return out;
    }

    // Shared by landing and paid-post pages, which differ only in the label above the name. Table
    // texts go in as they are, so they must be valid HTML text, and a literal brace in the
    // template would have to be doubled for fmt.
    std::string page(Advertiser const& a, bool paidPost)
    {
        return fmt::format("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>{0}</title></head>"
                           "<body style=\"font-family:sans-serif;margin:40px\"><p style=\"color:#888\">{3}</p>"
                           "<h1>{0}</h1><h2>{1}</h2><p>{2}.</p></body></html>",
            a.name, a.headline, a.action, paidPost ? "Paid post" : "Advertisement");
    }

    // One rendered picture per creative, for the few a demo shows.
    std::mutex drawnMutex;
    // Keyed by the path after the prefix, for example "creative/sponsor-halvenby-300x300.png", so
    // kind and size are part of the key.
    std::map<std::string, std::string> drawn; // guarded by drawnMutex

}

// The base is put directly before a prefix that starts with a slash, so it should not end in one.
AdServer::AdServer(std::string baseURL)
    : m_base(std::move(baseURL))
{
}

// Routes by what follows the prefix: the ad description, a picture, then the two kinds of page.
// Only a path outside the prefix gives nullopt; one inside it that matches nothing gets a 404
// answer, so the caller can tell "not mine" from "not found".
std::optional<AdServer::Answer> AdServer::answer(
    std::string const& path, std::multimap<std::string, std::string> const& query) const
{
    if (path.rfind(pathPrefix, 0) != 0)
        return std::nullopt;
    // A view into the caller's path, valid only during this call; whatever is kept longer, such as
    // the cache key, must be copied.
    std::string_view rest = std::string_view(path).substr(pathPrefix.size());
    auto json = [](int status, core::Value const& value) {
        return Answer { status, core::Json::write(value), "application/json" };
    };
    auto notFound = [&] {
        return json(
            404, core::Value::dictionary({ { "error", core::Value("not found") }, { "path", core::Value(path) } }));
    };

    if (rest == "ad") {
        auto unit = queryValue(query, "iu").value_or(std::string());
        auto sizesText = queryValue(query, "sz").value_or(std::string());
        std::vector<std::pair<int, int>> sizes;
        std::size_t start = 0;
        // Splits at commas and skips pieces that are not a size, keeping the order. "320x50,fluid"
        // gives one entry, {320, 50}. The last piece moves start past the end, which ends the
        // loop.
        while (start < sizesText.size()) {
            auto comma = sizesText.find(',', start);
            if (comma == std::string::npos)
                comma = sizesText.size();
            if (auto size = parseSize(std::string_view(sizesText).substr(start, comma - start)))
                sizes.push_back(*size);
            start = comma + 1;
        }
        // Checked before the debug scenarios, so even "nofill" and "malformed" need a unit and at
        // least one readable size.
        if (unit.empty() || sizes.empty())
            return json(400, core::Value::dictionary({ { "error", core::Value("an ad unit and a size are needed") } }));
        // The value of "t" is itself a form, so it is parsed a second time, after the outer query.
        auto values = keyValues(queryValue(query, "t").value_or(std::string()));
        std::string scenario = values.count("adv") ? values["adv"] : std::string();
        if (scenario == "nofill")
            return json(200, core::Value::dictionary({ { "creative", core::Value() } }));
        // Deliberately cut-off JSON with status 200, so that the client's parser fails rather than
        // its status check.
        if (scenario == "malformed")
            return Answer { 200, "{\"creative\": {\"id\": ", "application/json" };
        std::string pos = values.count("pos") ? values["pos"] : std::string();
        bool paidPost = pos == "paidpost";
        auto takes
            = [&](int w, int h) { return std::find(sizes.begin(), sizes.end(), std::make_pair(w, h)) != sizes.end(); };
        // The fallback when none of the preferred sizes below was asked for.
        auto size = sizes.front();
        // A slot that does not take its special size falls through to 300x250, and failing that
        // keeps the first size. "mid1" asking for "320x50,300x250" gets 300x250.
        if (pos.rfind("mid", 0) == 0) {
            // In-text slots of a phone article show each kind in turn: the
            // first a sponsor ad, the second a flexible-width one, the rest
            // the medium rectangle.
            if (pos == "mid1" && takes(300, 300))
                size = { 300, 300 };
            else if (pos == "mid2" && takes(414, 457))
                size = { 414, 457 };
            else if (takes(300, 250))
                size = { 300, 250 };
        } else if (!paidPost && takes(300, 300)) {
            size = { 300, 300 }; // a sponsor ad wins where the slot takes one
        }
        // The kind follows from the size just settled, so this must come after the size choice. It
        // must also come before the "unknown-size" override, which then changes the dimensions but
        // not the kind.
        Kind kind = paidPost ? Kind::PaidPost : Kind::Standard;
        if (pos == "sponsT")
            kind = Kind::SponsorLine;
        else if (!paidPost && size == std::make_pair(300, 300))
            kind = Kind::Sponsor;
        if (scenario == "unknown-size")
            size = { 123, 45 };
        // An article's sponsor ad and its sponsor line name the same sponsor.
        bool const sponsor = kind == Kind::Sponsor || kind == Kind::SponsorLine;
        // For sponsor kinds the position is replaced by a fixed word, so line and ad agree as long
        // as both requests name the same unit. Other slots hash their own position and may differ
        // within one unit. Adding or removing table rows reassigns slots, as the remainder
        // changes.
        auto const& advertiser = advertisers[hashOf(unit + "|" + (sponsor ? "sponsor" : pos)) % advertisers.size()];
        std::string id = fmt::format("{}-{}x{}", advertiser.id, size.first, size.second);
        std::string image = scenario == "missing-creative"
            ? fmt::format("{}{}creative/gone-{}x{}.png", m_base, pathPrefix, size.first, size.second)
            : fmt::format("{}{}creative/{}.png", m_base, pathPrefix, id);
        std::string click = scenario == "bad-click"
            ? std::string("javascript:alert(1)")
            : fmt::format("{}{}landing/{}.html", m_base, pathPrefix, advertiser.id);
        if (kind == Kind::Sponsor || kind == Kind::SponsorLine) {
            // The prefix is how the kind reaches the later picture request; it must match the list
            // in the creative route below.
            std::string const prefix = kind == Kind::Sponsor ? "sponsor-" : "sponsorline-";
            id = prefix + id;
            image = fmt::format(
                "{}{}creative/{}{}-{}x{}.png", m_base, pathPrefix, prefix, advertiser.id, size.first, size.second);
        }
        // Stays empty for every kind but a paid post.
        core::Array events;
        if (paidPost) {
            id = "paidpost-" + id;
            image = fmt::format(
                "{}{}creative/paidpost-{}-{}x{}.png", m_base, pathPrefix, advertiser.id, size.first, size.second);
            events.push_back(core::Value::dictionary({ { "name", core::Value("openPaidPost") },
                { "info", core::Value(fmt::format("{}{}paidpost/{}.html", m_base, pathPrefix, advertiser.id)) } }));
        }
        return json(200,
            core::Value::dictionary({ { "creative",
                core::Value::dictionary({ { "id", core::Value(id) }, { "width", core::Value(size.first) },
                    { "height", core::Value(size.second) }, { "image", core::Value(image) },
                    { "click", core::Value(click) }, { "events", core::Value(std::move(events)) } }) } }));
    }

    auto endsWith = [](std::string_view text, std::string_view end) {
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // text shorter than the ending.
        return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
    };
    if (rest.rfind("creative/", 0) == 0 && endsWith(rest, ".png")) {
        // 9 and 4 are the lengths of "creative/" and ".png". The two cannot overlap, so the length
        // never wraps. "creative/sponsor-halvenby-300x300.png" leaves "sponsor-halvenby-300x300".
        std::string_view name = rest.substr(9, rest.size() - 9 - 4);
        Kind kind = Kind::Standard;
        for (auto [prefix, prefixKind] : { std::pair<std::string_view, Kind> { "paidpost-", Kind::PaidPost },
                 { "sponsorline-", Kind::SponsorLine }, { "sponsor-", Kind::Sponsor } }) {
            if (name.rfind(prefix, 0) == 0) {
                name.remove_prefix(prefix.size());
                kind = prefixKind;
                // At most one prefix is removed; a name without any is a standard creative.
                break;
            }
        }
        // Splits at the last dash, since the size contains none: "halvenby-300x300" gives
        // "halvenby" and "300x300". An advertiser id may therefore contain dashes itself.
        auto dash = name.rfind('-');
        if (dash == std::string_view::npos)
            return notFound();
        auto const* advertiser = advertiserNamed(name.substr(0, dash));
        auto size = parseSize(name.substr(dash + 1));
        if (!advertiser || !size)
            return notFound();
        std::string key(rest);
        {
            // Held only for the lookup; the inner block releases it before drawing, so a slow
            // drawing does not hold up other requests. Two requests for the same new picture may
            // both draw it, and the later one stores an equal result.
            std::lock_guard lock(drawnMutex);
            if (auto found = drawn.find(key); found != drawn.end())
                return Answer { 200, found->second, "image/png" };
        }
        auto png = drawCreative(*advertiser, size->first, size->second, kind);
        std::lock_guard lock(drawnMutex);
        // The limit bounds memory, as sizes come from the URL. Nothing is evicted: once 64
        // pictures are kept, further ones are drawn anew on each request.
        if (drawn.size() < 64)
            drawn[key] = png;
        return Answer { 200, std::move(png), "image/png" };
    }
    for (auto [prefix, paidPost] : { std::pair<std::string_view, bool> { "landing/", false }, { "paidpost/", true } }) {
        if (rest.rfind(prefix, 0) == 0 && endsWith(rest, ".html")) {
            // The 5 is the length of ".html", so "landing/kelvarin.html" looks up "kelvarin".
            auto const* advertiser = advertiserNamed(rest.substr(prefix.size(), rest.size() - prefix.size() - 5));
            if (!advertiser)
                return notFound();
            return Answer { 200, page(*advertiser, paidPost), "text/html; charset=utf-8" };
        }
    }
    return notFound();
}

}
