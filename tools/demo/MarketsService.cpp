/*
 * Serves a small invented stock market over HTTP: a JSON feed, an HTML page and PNG charts.
 * dayPath() derives an index's day from the seed and the symbol alone, so the three outputs agree
 * without sharing stored results. handle() routes a request by method and path, then calls the
 * matching builder. The mutex covers the canned answer and the request counter; the seed, the key
 * and the address callback are set by the constructor and read without it.
 */
#include "demo/MarketsService.h"

#include "demo/JsonText.h"
#include "demo/Random.h"

#include "platform/core/Value.h"

#include <cairo.h>
#include <fmt/format.h>
#include <httplib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace demo {

namespace {

    // level is the previous close, to which the day's percentage is applied, and symbol doubles as
    // the chart's file name.
    struct Index {
        std::string_view shortName;
        std::string_view symbol;
        double level;
        bool international;
        bool usesScale; // the chart template takes the scale itself
    };

    // The names carry the entities the real feed sends.
    constexpr std::array<Index, 6> indexes { {
        { "Dow", "DJI", 18102.3, false, false },
        { "S.&amp;P. 500", "SPX", 2104.5, false, false },
        { "Nasdaq", "COMP", 5090.8, false, true },
        { "FTSE&nbsp;100", "UKX", 6120.4, true, false },
        { "Nikkei 225", "N225", 19520.0, true, true },
        { "DAX", "DAX", 11210.7, true, false },
    } };

    // The match is exact, so "dji" finds nothing. The pointer leads into the constexpr table and
    // stays valid for the whole run.
    Index const* indexForSymbol(std::string_view symbol)
    {
        for (auto const& index : indexes)
            if (index.symbol == symbol)
                return &index;
        return nullptr;
    }

    // The day's path of an index: 40 points, the last one its change.
    std::vector<double> dayPath(std::uint64_t seed, std::string_view symbol)
    {
        // Mixing in the symbol gives each index a path of its own under one seed, and a fresh
        // generator per call makes repeated calls return the same points.
        Rng rng(Rng::mix(seed, Rng::hashString(symbol)));
        std::vector<double> path { 0 };
        // Points are percentages relative to the start. A unit of 0.75 moves the path by (0.75 -
        // 0.5) * 0.4 = 0.1.
        for (int i = 1; i < 40; ++i)
            path.push_back(path.back() + (rng.unit() - 0.5) * 0.4);
        return path;
    }

    // Cairo hands over the PNG in pieces, so each call appends to the string behind closure.
    cairo_status_t appendToString(void* closure, unsigned char const* data, unsigned int length)
    {
        static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }

    // A negative number formats with its own minus, so just the plus is added: 0 becomes "+0.00"
    // and -1.234 becomes "-1.23" at two decimals.
    std::string withSign(double value, int decimals)
    {
        return fmt::format("{}{:.{}f}", value >= 0 ? "+" : "", value, decimals);
    }

}

MarketsService::MarketsService(std::uint64_t seed, std::string apiKey, std::function<std::string()> chartsBaseURL)
    : m_seed(seed)
    , m_apiKey(std::move(apiKey))
    , m_chartsBaseURL(std::move(chartsBaseURL))
{
}

std::string MarketsService::feedJSON() const
{
    // The address is asked for on each call, so it may change after construction. Without a
    // callback the chart addresses are plain paths.
    std::string baseURL = m_chartsBaseURL ? m_chartsBaseURL() : std::string();
    core::Array us;
    core::Array international;
    for (auto const& index : indexes) {
        auto path = dayPath(m_seed, index.symbol);
        double percent = path.back();
        // A level of 18102.3 and 0.5 percent give a change of 90.51 and a last price of 18192.81.
        double change = index.level * percent / 100;
        // The capitalised tokens stay in the text for the feed's reader to fill in; handle() takes
        // the size from w, h and s.
        std::string chart = baseURL + std::string(chartsPath) + std::string(index.symbol)
            + ".png?w=__WIDTH__&h=__HEIGHT__&days=__DAYS__";
        if (index.usesScale)
            chart += "&s=__SCALE__";
        core::Dictionary entry;
        entry.set("shortName", core::Value(std::string(index.shortName)));
        entry.set("symbol", core::Value(std::string(index.symbol)));
        entry.set("lastPretty", core::Value(fmt::format("{:.2f}", index.level + change)));
        entry.set("changePretty", core::Value(withSign(change, 2)));
        entry.set("changePercentPretty", core::Value(withSign(percent, 2) + "%"));
        entry.set("direction", core::Value(change >= 0 ? "positive" : "negative"));
        entry.set("quoteTimePretty", core::Value(index.international ? "11:30 AM" : "3:42 PM ET"));
        entry.set("isOpen", core::Value(!index.international));
        entry.set("chartUrl", core::Value(chart));
        (index.international ? international : us).push_back(core::Value(std::move(entry)));
    }
    core::Dictionary results;
    results.set("indexes", core::Value(std::move(us)));
    results.set("intlIndexes", core::Value(std::move(international)));
    core::Dictionary body;
    body.set("results", core::Value(std::move(results)));
    return toJSON(core::Value(std::move(body)));
}

std::string MarketsService::pageHTML() const
{
    // Slot 0 collects the U.S. rows and slot 1 the international ones. The figures repeat the
    // feed's arithmetic, so page and feed show equal numbers.
    std::string rows[2];
    for (auto const& index : indexes) {
        auto path = dayPath(m_seed, index.symbol);
        double percent = path.back();
        double change = index.level * percent / 100;
        bool up = change >= 0;
        // The short names carry their entities already.
        rows[index.international ? 1 : 0] += fmt::format(
            R"(<tr><td class="name">{}</td><td class="num">{:.2f}</td><td class="num {}">{}</td><td class="num {}">{}%</td>)"
            R"(<td><img alt="" width="160" height="48" src="{}{}.png?w=160&amp;h=48&amp;s=2"></td></tr>)"
            "\n",
            index.shortName, index.level + change, up ? "up" : "down", withSign(change, 2), up ? "up" : "down",
            withSign(percent, 2), chartsPath, index.symbol);
    }
    // Doubled braces in the style rules come out single; the two bare pairs take the rows.
    return fmt::format(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Markets - The Hovaquin</title>
<style>
body {{ font-family: "Noto Sans", sans-serif; margin: 24px 32px; color: #222; background: #fff; }}
h1 {{ font-family: "Noto Serif", serif; font-size: 32px; margin: 0 0 4px; }}
h2 {{ font-size: 15px; text-transform: uppercase; letter-spacing: 1px; color: #666; margin: 28px 0 6px; }}
table {{ border-collapse: collapse; width: 100%; }}
td {{ border-top: 1px solid #ddd; padding: 8px 6px; font-size: 18px; }}
td.num {{ text-align: right; font-variant-numeric: tabular-nums; }}
.up {{ color: #4f8a4f; }} .down {{ color: #b54138; }}
p.note {{ color: #888; font-size: 14px; }}
</style></head>
<body>
<h1 id="title">Markets</h1>
<p class="note">Quotes delayed at least 15 minutes.</p>
<h2>U.S.</h2>
<table id="us">
{}</table>
<h2>International</h2>
<table id="international">
{}</table>
</body></html>
)",
        rows[0], rows[1]);
}

std::string MarketsService::chartPNG(std::string_view symbol, int width, int height) const
{
    constexpr int largest = 2048;
    auto const* index = indexForSymbol(symbol);
    // The limits apply to the final pixel size, after handle() has multiplied by the scale: w=1024
    // with s=2 passes, w=1025 does not.
    if (!index || width < 8 || height < 8 || width > largest || height > largest)
        return {};
    auto path = dayPath(m_seed, symbol);
    // path[0] is 0, so low <= 0 <= high and the dashed zero line falls inside the chart.
    double low = path[0];
    double high = path[0];
    for (double v : path) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // A flat path would make yOf divide by zero, so its span becomes 1.
    double span = high - low > 1e-9 ? high - low : 1;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double const margin = height * 0.1;
    // Cairo's y grows downwards, so high lands on the top margin and low on the bottom one. With
    // height 100, high 0.6 and low -0.2, zero falls at 10 + 0.6 / 0.8 * 80 = 70.
    auto yOf = [&](double v) { return margin + (high - v) / span * (height - 2 * margin); };
    // The previous close, dashed.
    double dash[] = { 3.0 };
    cairo_set_dash(cr, dash, 1, 0);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_set_line_width(cr, std::max(1.0, height / 60.0));
    cairo_move_to(cr, 0, yOf(0));
    cairo_line_to(cr, width, yOf(0));
    cairo_stroke(cr);
    // Dashes are part of the context's state; without this reset the price line would be dashed
    // too.
    cairo_set_dash(cr, nullptr, 0, 0);
    bool up = path.back() >= 0;
    // The same green and red as the page's .up and .down rules. A change of exactly zero counts as
    // up.
    cairo_set_source_rgb(
        cr, up ? 79 / 255.0 : 181 / 255.0, up ? 138 / 255.0 : 65 / 255.0, up ? 79 / 255.0 : 56 / 255.0);
    cairo_set_line_width(cr, std::max(1.0, height / 40.0));
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Dividing by one less than the number of points puts the last one on the right edge: at
        // width 390 the points lie 10 pixels apart.
        double x = static_cast<double>(i) * width / static_cast<double>(path.size() - 1);
        if (i == 0)
            cairo_move_to(cr, x, yOf(path[i]));
        else
            cairo_line_to(cr, x, yOf(path[i]));
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    // Cleared if writing fails, so partial bytes never pass for a chart; handle() turns an empty
    // string into a 404.
    std::string out;
    if (cairo_surface_write_to_png_stream(surface, appendToString, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    cairo_surface_destroy(surface);
    return out;
}

void MarketsService::setCannedFeedAnswer(std::optional<CannedAnswer> answer)
{
    std::lock_guard lock(m_mutex);
    m_canned = std::move(answer);
}

std::size_t MarketsService::feedRequestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_feedRequests;
}

void MarketsService::handle(httplib::Request const& req, httplib::Response& res) const
{
    auto fail = [&res](int status, std::string_view message) {
        res.status = status;
        res.set_content(fmt::format(R"({{"status":"ERROR","message":"{}"}})", message), "application/json");
    };
    if (req.method != "GET") {
        fail(405, "GET only");
        return;
    }
    if (req.path == feedPath) {
        std::optional<CannedAnswer> canned;
        {
            // Counting comes before the canned answer and the key check, so refused feed requests
            // count too. The answer is copied under the lock and sent after it, whatever key the
            // request carries.
            std::lock_guard lock(m_mutex);
            ++m_feedRequests;
            canned = m_canned;
        }
        if (canned) {
            res.status = canned->status;
            res.set_content(canned->body, canned->contentType);
            return;
        }
        if (req.get_param_value("api-key") != m_apiKey) {
            fail(401, "Invalid api-key");
            return;
        }
        res.set_content(feedJSON(), "application/json");
        return;
    }
    if (req.path == pagePath) {
        res.set_content(pageHTML(), "text/html; charset=utf-8");
        return;
    }
    std::string_view path = req.path;
    if (path.starts_with(chartsPath) && path.ends_with(".png")) {
        // The prefix ends in a slash and the suffix starts with a dot, so they cannot overlap and
        // the length cannot go below zero. "DJI.png" after the prefix leaves "DJI".
        auto symbol = path.substr(chartsPath.size(), path.size() - chartsPath.size() - 4);
        int scale = req.has_param("s") ? std::atoi(req.get_param_value("s").c_str()) : 1;
        if (scale < 1 || scale > 4)
            scale = 1;
        // A missing or non-numeric w or h reads as 0, which chartPNG() refuses, so it ends in the
        // same 404 as an unknown symbol.
        int width = std::atoi(req.get_param_value("w").c_str()) * scale;
        int height = std::atoi(req.get_param_value("h").c_str()) * scale;
        auto png = chartPNG(symbol, width, height);
        if (png.empty()) {
            fail(404, "No such chart");
            return;
        }
        res.set_content(png, "image/png");
        return;
    }
    fail(404, "Not found");
}

}
