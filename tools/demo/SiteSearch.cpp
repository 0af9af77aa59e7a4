/*
 * Answers two search services from one full-text index, built on the first request and again
 * whenever a different content set arrives. A request picks its service by path, makes sure under
 * the mutex that the index matches the content, then takes a shared hold on that index and queries
 * it with the lock released. The reader's words become a quoted match expression, one statement
 * counts the hits and another fetches the page, and each row is shaped into the JSON of the
 * service asked for.
 */
#include "demo/SiteSearch.h"

#include "demo/JsonText.h"
#include "demo/Sqlite.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/Locale.h"
#include "platform/core/TimeZone.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace demo {

using core::Value;

namespace {

    std::string stringAt(Value const& value, std::string_view key)
    {
        auto const* text = value[key].asString();
        return text ? std::string(*text) : std::string();
    }

    // Tags out, for indexing the body; entities are left as they are.
    std::string withoutTags(std::string_view html)
    {
        std::string out;
        out.reserve(html.size());
        bool inTag = false;
        for (char c : html) {
            if (c == '<')
                inTag = true;
            else if (c == '>') {
                inTag = false;
                // The space keeps words of neighbouring elements apart: "<p>One</p><p>Two</p>"
                // gives " One  Two ", not "OneTwo".
                out.push_back(' ');
            } else if (!inTag)
                out.push_back(c);
        }
        return out;
    }

    // The square thumbnail of a story's promotional image, when it has one.
    std::string thumbnailURL(Value const& promo)
    {
        Value const& nested = promo["image"]["image_crops"];
        Value const& crops = nested.isDictionary() ? nested : promo["image_crops"];
        return stringAt(crops["square320"], "url");
    }

    void easternFormat(core::DateFormatter& formatter, std::string pattern)
    {
        formatter.setLocale(core::Locale::posix());
        if (auto zone = core::TimeZone::named("US/Eastern"))
            formatter.setTimeZone(*zone);
        formatter.setDateFormat(std::move(pattern));
    }

    std::string paramOr(std::multimap<std::string, std::string> const& params, std::string const& key)
    {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    }

    // A page number as sent; anything unreadable or negative is page 0, and
    // pages are capped so an offset cannot overflow.
    int pageFrom(std::string const& text)
    {
        int page = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
        // The whole text has to be a number: "3" is page 3, while "3x", "-1", an empty string and
        // a value too large for int all give 0.
        if (error != std::errc() || end != text.data() + text.size() || page < 0)
            return 0;
        return std::min(page, 100000);
    }

}

struct SiteSearch::Index {
    sql::Database db { "" };
    // Kept beside the rows, so thumbnails are shortened with the base URL of the edition they came
    // from.
    std::string baseURL;
};

SiteSearch::SiteSearch() = default;
SiteSearch::~SiteSearch() = default;

// Collects bytes into a word and flushes it at each separator. The query `rent-control OR rent`
// becomes `"rent" "control" "OR"`: the quoted OR is an ordinary word, the repeated one is dropped,
// and FTS5 reads the spaces as AND.
std::string SiteSearch::matchExpression(std::string_view query)
{
    // Words are runs of letters and digits (any byte of a multi-byte UTF-8
    // character counts as a letter); quoting each one keeps FTS5's operators
    // and column filters out of the reader's text.
    std::string expression;
    std::string word;
    std::vector<std::string> terms;
    auto flush = [&] {
        if (word.empty())
            return;
        // A longer word is cut at a character's start, so it stays UTF-8.
        if (word.size() > maximumTermBytes) {
            std::size_t end = maximumTermBytes;
            // Bytes of the form 10xxxxxx continue a character. If a two-byte character starts at
            // byte 63, byte 64 is such a byte, so the cut moves back to 63 and drops the character
            // whole.
            while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xc0) == 0x80)
                --end;
            word.resize(end);
        }
        // Compared after the cut and byte for byte, so "Rain" and "rain" count as two terms.
        if (terms.size() < maximumTerms && std::find(terms.begin(), terms.end(), word) == terms.end()) {
            if (!expression.empty())
                expression += ' ';
            expression += '"' + word + '"';
            terms.push_back(word);
        }
        word.clear();
    };
    for (char c : query) {
        if (terms.size() >= maximumTerms)
            break;
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u))
            word.push_back(c);
        else
            flush();
    }
    // The last word has no separator after it to flush it.
    flush();
    return expression;
}

std::optional<SiteSearch::Reply> SiteSearch::answer(std::shared_ptr<ContentSet const> const& content,
    std::string const& path, std::multimap<std::string, std::string> const& params)
{
    bool const add = path == addPath;
    if (!add && path != csePath)
        return std::nullopt;
    // Has to precede the index check: m_indexed starts out null, so null content would look
    // already indexed and leave no index to query.
    if (!content)
        return Reply { 503, R"({"status":503,"error":"no content"})" };

    try {
        std::unique_lock lock(m_mutex);
        // Compares the pointers, not the stories. The lock is held through the build, so requests
        // arriving meanwhile wait for it instead of building their own.
        if (m_indexed != content) {
            auto index = std::make_unique<Index>();
            index->baseURL = content->baseURL;
            // The column order is relied on twice below: by the positions bound in the INSERT and
            // by the bm25 weights. UNINDEXED columns are stored for the reply but not searched,
            // and removing diacritics lets "cafe" find "café".
            index->db.execute("CREATE VIRTUAL TABLE stories USING fts5(headline, summary, byline, body, kicker,"
                              " url UNINDEXED, type UNINDEXED, published UNINDEXED, updated UNINDEXED,"
                              " thumbnail UNINDEXED, tokenize = 'unicode61 remove_diacritics 2')");
            // One transaction spans the whole load, so SQLite does not commit after each story.
            sql::Transaction transaction(index->db);
            sql::Statement insert(index->db, "INSERT INTO stories VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (auto const& [id, asset] : content->assets) {
                std::string type = stringAt(asset, "data_type");
                if (type != "article" && type != "blogpost")
                    continue;
                std::string body = stringAt(asset["article"], "body");
                // A blog post keeps its text under another key; the article's body is tried first
                // for both types.
                if (body.empty())
                    body = stringAt(asset["blogpost"], "post_content");
                insert.bind(1, stringAt(asset, "headline"))
                    .bind(2, stringAt(asset, "summary"))
                    .bind(3, stringAt(asset, "byline"))
                    .bind(4, withoutTags(body))
                    .bind(5, stringAt(asset, "kicker"))
                    .bind(6, stringAt(asset, "url"))
                    .bind(7, type)
                    .bind(8, asset["first_published_timestamp"].integerValue())
                    .bind(9, asset["last_major_modification_timestamp"].integerValue())
                    .bind(10, thumbnailURL(asset["promotional_media"]));
                insert.run();
                insert.reset();
            }
            transaction.commit();
            // Reached only once the load is committed: if a statement above throws, the previous
            // index and its content pointer stay paired, and the next request tries the build
            // again. The Index object itself does not move, so the statement still open on its
            // database remains valid.
            m_index = std::move(index);
            m_indexed = content;
        }
        // The query reads this index even if another edition replaces it meanwhile.
        std::shared_ptr<Index> index = m_index;
        lock.unlock();

        std::string query = paramOr(params, add ? "q" : "query");
        int page = pageFrom(paramOr(params, "page"));
        std::string match = matchExpression(query);
        core::Array docs;
        std::int64_t hits = 0;
        // A query without words skips SQL and still answers 200, with zero hits and an empty list.
        if (!match.empty()) {
            // Counted separately because the second statement sees one page at most, while the
            // reply reports the total.
            sql::Statement count(index->db, "SELECT count(*) FROM stories WHERE stories MATCH ?");
            count.bind(1, match);
            if (count.step())
                hits = count.integer(0);
            // bm25 gives better matches lower numbers, so ascending order puts the best first. The
            // weights follow the table's columns: headline 10, summary 4, byline 2, body and
            // kicker 1 each.
            sql::Statement select(index->db,
                "SELECT headline, summary, byline, kicker, url, type, published, updated, thumbnail"
                " FROM stories WHERE stories MATCH ? ORDER BY bm25(stories, 10.0, 4.0, 2.0, 1.0, 1.0)"
                " LIMIT ? OFFSET ?");
            // Pages count from 0, so page 3 skips 30 rows. Parameters are numbered from 1, but the
            // result columns read below from 0.
            select.bind(1, match).bind(2, pageSize).bind(3, static_cast<std::int64_t>(page) * pageSize);
            core::DateFormatter iso, day, stamp;
            easternFormat(iso, "yyyy-MM-dd'T'HH:mm:ss'Z'");
            easternFormat(day, "yyyyMMdd");
            easternFormat(stamp, "yyyyMMddHHmmss");
            while (select.step()) {
                auto published = core::Date::fromTimeIntervalSince1970(static_cast<double>(select.integer(6)));
                auto updated = core::Date::fromTimeIntervalSince1970(static_cast<double>(select.integer(7)));
                std::string thumbnail = select.text(8);
                std::string type = select.text(5);
                if (add) {
                    core::Dictionary doc {
                        { "document_type", type },
                        { "headline", Value::dictionary({ { "main", select.text(0) }, { "kicker", select.text(3) } }) },
                        { "web_url", select.text(4) },
                        { "lead_paragraph", select.text(1) },
                        { "byline", select.text(2) },
                        { "publication_date", iso.stringFromDate(published) },
                    };
                    // The service names pictures by their path on the web site.
                    std::string prefix = index->baseURL + "/";
                    // A story with no thumbnail, or one outside the base URL, gets no "multimedia"
                    // entry. The prefix includes the slash, so the path left has none in front.
                    if (thumbnail.starts_with(prefix))
                        doc.set("multimedia",
                            Value::array({ Value::dictionary(
                                { { "subtype", "thumbnail" }, { "url", thumbnail.substr(prefix.size()) } }) }));
                    docs.push_back(Value(std::move(doc)));
                } else {
                    core::Dictionary doc {
                        { "og:title", Value::array({ select.text(0) }) },
                        { "url", select.text(4) },
                        { "snippet", select.text(1) },
                        { "pdate", day.stringFromDate(published) },
                        { "udate", stamp.stringFromDate(updated) },
                        { "col", select.text(3) },
                        { "byl", Value::array({ select.text(2) }) },
                        { "pt", Value::array({ type == "blogpost" ? "blogs" : "article" }) },
                    };
                    if (!thumbnail.empty())
                        doc.set("thumbnail_150", thumbnail);
                    docs.push_back(Value(std::move(doc)));
                }
            }
        }
        Value list(std::move(docs));
        // The envelopes report position differently: for page 2, the first gives an offset of 20
        // and the second the page number itself.
        Value body = add
            ? Value::dictionary({ { "status", "OK" },
                { "response",
                    Value::dictionary({ { "docs", list },
                        { "meta", Value::dictionary({ { "hits", hits }, { "offset", page * pageSize } }) } }) } })
            : Value::dictionary(
                { { "results", Value::dictionary({ { "results", list }, { "total", hits }, { "page", page } }) } });
        return Reply { 200, toJSON(body) };
    } catch (sql::Failure const& failure) {
        // Catches SQLite failures alone; other exceptions pass on to the caller.
        return Reply { 500, toJSON(Value::dictionary({ { "status", 500 }, { "error", failure.what() } })) };
    }
}

}
