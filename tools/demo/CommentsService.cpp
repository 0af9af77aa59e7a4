/*
 * Keeps readers' comments on articles in an SQLite database and answers the comment commands of an
 * HTTP client with JSON. Requests enter through handle, which takes m_mutex, gives a canned answer
 * if one is set, fills in comments for new articles, then passes reads to list, commentJSON or
 * metadataJSON and signed-in writes to post. Those helpers take no lock themselves, so their
 * callers must already hold m_mutex. The articles table records which articles have been seeded
 * and whether they accept comments, so seedArticles runs before any lookup. The accessors at the
 * end lock, seed and query in the same way.
 */
#include "demo/CommentsService.h"

#include "demo/JsonText.h"
#include "demo/Random.h"
#include "demo/Sqlite.h"
#include "demo/Text.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Strings.h"
#include "platform/core/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <vector>

namespace demo {

namespace {

    using core::Value;

    // A refusal is still HTTP 200; the client learns of it from "status":"ERROR" and the text
    // under results. Only a missing account (401), an unknown command (400) and a database failure
    // (500) change the HTTP status.
    CommentsService::Answer refused(std::string message)
    {
        return { 200,
            toJSON(Value::dictionary(
                { { "status", "ERROR" }, { "results", Value::dictionary({ { "error", std::move(message) } }) } })) };
    }

    CommentsService::Answer ok(Value results)
    {
        return { 200, toJSON(Value::dictionary({ { "status", "OK" }, { "results", std::move(results) } })) };
    }

    // A missing key and an empty value look alike to the caller. For offset and commentSequence
    // both become 0 through strtol and strtoll.
    std::string queryValue(std::multimap<std::string, std::string> const& query, std::string const& key)
    {
        auto found = query.find(key);
        return found == query.end() ? std::string() : found->second;
    }

    // The form field "postdata" of a urlencoded body.
    std::optional<std::string> postData(std::string_view body)
    {
        // A body that does not parse as form fields is treated as having none, so the caller
        // reports it the same way as a missing "postdata".
        for (auto& [key, value] : core::strictFormFields(body).value_or(core::FormFields()))
            if (key == "postdata")
                return std::move(value);
        return std::nullopt;
    }

    // Walks the text one sequence at a time. The lead byte tells how many continuation bytes must
    // follow, and each of those must have 10 as its top two bits.
    bool isValidUTF8(std::string_view text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            auto c = static_cast<unsigned char>(text[i]);
            // The shifts compare the lead byte's prefix: 0xC3 >> 5 is 6, so one more byte follows;
            // 0xE2 >> 4 is 14, so two; 0xF0 >> 3 is 30, so three. A stray continuation byte such
            // as 0x80 matches none of them and gives -1.
            int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
            // The bounds test comes before the loop reads text[i + k]. A sequence cut off by the
            // end of the text is refused here: with 0xE2 as the last of 5 bytes, i is 4 and 4 + 2
            // >= 5.
            if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size())
                return false;
            for (int k = 1; k <= extra; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                    return false;
            }
            i += static_cast<std::size_t>(extra) + 1;
        }
        return true;
    }

    // Only a JSON number counts. The string "12" gives nullopt, just as a missing key does.
    std::optional<std::int64_t> integerField(Value const& data, std::string_view key)
    {
        auto const& value = data[key];
        if (value.isNumber())
            return value.integerValue();
        return std::nullopt;
    }

    // A missing field and one that is not a string both become "", which the callers' checks for
    // empty values then refuse.
    std::string stringField(Value const& data, std::string_view key)
    {
        auto const* text = data[key].asString();
        return text ? std::string(*text) : std::string();
    }

    // Dates go out as text in whole seconds, rounded: 1000.6 becomes "1001".
    std::string seconds(double value) { return fmt::format("{:.0f}", value); }

    // FlagComment compares each reason with these exactly, case and spaces included, so a client
    // must send the same spelling.
    constexpr std::string_view flagLabels[] = { "Vulgar", "Inflammatory", "Personal Attack", "Spam", "Off-topic" };

}

// The content is kept as a function, not a pointer, because seedArticles asks for it anew each
// time and so notices when the articles have changed.
CommentsService::CommentsService(
    std::uint64_t seed, std::string const& databasePath, std::function<std::shared_ptr<ContentSet const>()> content)
    : m_seed(seed)
    , m_content(std::move(content))
    , m_db(std::make_unique<sql::Database>(databasePath))
{
    // An existing database is reused with its rows, and IF NOT EXISTS leaves its tables as they
    // are: a column added here does not reach a database made earlier. AUTOINCREMENT ids start at
    // 1, which leaves parent 0 free to mean a top-level comment. The (account, comment) keys allow
    // one recommendation and one flag per reader and comment.
    m_db->execute("CREATE TABLE IF NOT EXISTS articles (url TEXT PRIMARY KEY, asset_id INTEGER, open INTEGER);"
                  "CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL,"
                  " parent INTEGER NOT NULL DEFAULT 0, account INTEGER, name TEXT, location TEXT, title TEXT,"
                  " trusted INTEGER NOT NULL DEFAULT 0, body TEXT, type TEXT, created REAL,"
                  " recommendations INTEGER NOT NULL DEFAULT 0, editors INTEGER NOT NULL DEFAULT 0);"
                  "CREATE INDEX IF NOT EXISTS comments_by_article ON comments (url, parent);"
                  "CREATE INDEX IF NOT EXISTS comments_by_parent ON comments (parent);"
                  "CREATE TABLE IF NOT EXISTS recommends (account INTEGER, comment INTEGER,"
                  " PRIMARY KEY (account, comment));"
                  "CREATE TABLE IF NOT EXISTS flags (account INTEGER, comment INTEGER, labels TEXT,"
                  " PRIMARY KEY (account, comment));");
}

CommentsService::~CommentsService() = default;

// Each article of the content gets its comments once, drawn from a
// generator seeded by the backend's seed and the article's URL.
void CommentsService::seedArticles()
{
    // This runs at the start of nearly every call, so new articles get their comments on the next
    // request. Without content nothing is added, and the rows already stored still serve.
    auto content = m_content ? m_content() : nullptr;
    if (!content)
        return;
    sql::Statement known(*m_db, "SELECT count(*) FROM articles WHERE url = ?1");
    sql::Statement addArticle(*m_db, "INSERT INTO articles (url, asset_id, open) VALUES (?1, ?2, ?3)");
    sql::Statement addComment(*m_db,
        "INSERT INTO comments (url, parent, account, name, location, title, trusted, body, type, created,"
        " recommendations, editors) VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    sql::Transaction transaction(*m_db);
    for (auto const& [id, asset] : content->assets) {
        auto const* type = asset["data_type"].asString();
        auto const* url = asset["url"].asString();
        // Other asset types get no row in articles, so posting to them is refused with "No such
        // article."
        if (!type || !url || (*type != "article" && *type != "blogpost"))
            continue;
        // The three statements are prepared once and reused for every article, so each must be
        // reset before new values are bound.
        known.reset();
        known.bind(1, std::string_view(*url));
        known.step();
        // The row in articles is the mark that an article is done. It is committed in the same
        // transaction as the comments, so the mark is not stored without them.
        bool const seeded = known.integer(0) > 0;
        if (seeded)
            continue;
        // Each article has its own generator, so its comments do not depend on which other
        // articles exist or on their order. They do depend on the order of draws below: adding or
        // moving one changes everything drawn after it for that article.
        Rng rng(Rng::mix(m_seed, Rng::hashString(*url)));
        // An article whose asset allows comments is still closed a quarter of the time. Closed
        // only stops new posts: the article can have generated comments, which remain readable.
        bool const open = asset["comments_enabled"].boolValue() && !rng.chance(0.25);
        addArticle.reset();
        addArticle.bind(1, std::string_view(*url)).bind(2, id).bind(3, open ? 1 : 0).run();
        // A few open articles have no comments yet: the write form opens at once there.
        int const topLevel = rng.chance(0.12) ? 0 : rng.between(1, 60);
        double const published = asset["first_published_timestamp"].doubleValue();
        Writer writer("world", rng);
        // Inserts one generated comment and returns its id, which the loop below passes back as
        // the parent of the replies. The account column stays NULL, so commentJSON gives these
        // comments no userID.
        auto insert = [&](std::int64_t parent, std::string const& type, bool staff) {
            std::string body = writer.sentence();
            if (rng.chance(0.4))
                body += "<br/>" + writer.sentence();
            if (rng.chance(0.1))
                body = "<p>" + body + "</p>\n<p>Facts &amp; figures matter.</p>";
            if (rng.chance(0.15))
                body += " More at " + content->baseURL + "/help/terms.html";
            addComment.reset();
            // The creation time is at least 10 minutes after publication, plus up to 72 hours in
            // whole minutes: a draw of 90 gives 600 + 90 * 60 = 6000 seconds. The recommendations
            // figure is written straight into the comment with no rows in recommends behind it, so
            // it cannot be recomputed by counting that table.
            addComment.bind(1, std::string_view(*url))
                .bind(2, parent)
                .bind(3, staff ? std::string("Hovaquin Reporter") : writer.personName())
                .bind(4, staff ? std::string("New York") : writer.place())
                .bind(5, staff ? std::string("Reporter") : std::string())
                .bind(6, staff || rng.chance(0.1) ? 1 : 0)
                .bind(7, body)
                .bind(8, type)
                .bind(9, published + 600 + static_cast<double>(rng.between(0, 72 * 60)) * 60)
                .bind(10, rng.chance(0.3) ? rng.between(10, 250) : rng.between(0, 9))
                .bind(11, !staff && rng.chance(0.15) ? 1 : 0)
                .run();
            return m_db->lastInsertRowID();
        };
        for (int i = 0; i < topLevel; ++i) {
            auto parent = insert(0, "comment", false);
            int const replies = rng.chance(0.6) ? 0 : rng.between(1, 3);
            for (int r = 0; r < replies; ++r)
                insert(parent, "userReply", false);
            // The type "reporterReply" is what list and metadataJSON look for when they select
            // threads that staff have answered.
            if (rng.chance(0.05))
                insert(parent, "reporterReply", true);
        }
    }
    transaction.commit();
    // Seeding fills the page cache with every article's comments; a reader
    // asks for a few at a time.
    m_db->releaseMemory();
}

// Builds one comment as the client sees it, from the point of view of the given account, or
// returns a null Value when the id is unknown. The caller must hold m_mutex.
core::Value CommentsService::commentJSON(std::int64_t id, std::optional<std::int64_t> account, bool withReplies)
{
    sql::Statement row(*m_db,
        "SELECT url, parent, account, name, location, title, trusted, body, type, created, recommendations, editors,"
        " (SELECT count(*) FROM comments r WHERE r.parent = c.id),"
        " EXISTS (SELECT 1 FROM recommends WHERE account = ?2 AND comment = c.id),"
        " EXISTS (SELECT 1 FROM flags WHERE account = ?2 AND comment = c.id)"
        " FROM comments c WHERE id = ?1");
    row.bind(1, id);
    // Without an account ?2 is NULL. A comparison with NULL is never true in SQL, so both EXISTS
    // columns come out 0 and the recommended and reported flags are false.
    if (account)
        row.bind(2, *account);
    else
        row.bindNull(2);
    if (!row.step())
        return {};
    std::int64_t const parent = row.integer(1);
    core::Dictionary d;
    d.set("commentID", Value(id));
    if (parent != 0)
        d.set("parentID", Value(parent));
    d.set("commentBody", Value(row.text(7)));
    d.set("commentTitle", Value(""));
    d.set("commentType", Value(row.text(8)));
    d.set("recommendations", Value(row.integer(10)));
    d.set("replyCount", Value(row.integer(12)));
    // There are only two levels, since post refuses a reply to a reply.
    d.set("depth", Value(parent == 0 ? 1 : 2));
    d.set("status", Value("approved"));
    // The sequence and the permID are both the row id, so the commentSequence a client sends back
    // to GetRepliesBySequence or PostRecommend can be used directly as the key.
    d.set("commentSequence", Value(id));
    d.set("permID", Value(fmt::format("{}", id)));
    if (!row.isNull(2))
        d.set("userID", Value(row.integer(2)));
    d.set("userDisplayName", Value(row.text(3)));
    d.set("userLocation", Value(row.text(4)));
    d.set("userTitle", Value(row.text(5)));
    d.set("userURL", Value(""));
    d.set("trusted", Value(row.integer(6) != 0));
    d.set("createDate", Value(seconds(row.real(9))));
    d.set("updateDate", Value(seconds(row.real(9))));
    d.set("editorsSelection", Value(row.integer(11) != 0));
    d.set("recommendedFlag", Value(row.integer(13) != 0));
    d.set("reportAbuseFlag", Value(row.integer(14) != 0));
    core::Array replies;
    if (withReplies) {
        std::vector<std::int64_t> ids;
        sql::Statement children(*m_db, "SELECT id FROM comments WHERE parent = ?1 ORDER BY created, id");
        children.bind(1, id);
        while (children.step())
            ids.push_back(children.integer(0));
        // Passing false ends the recursion after one level. The replies' own "replies" arrays are
        // therefore empty, while replyCount still comes from the table.
        for (auto child : ids)
            replies.push_back(commentJSON(child, account, false));
    }
    d.set("replies", Value(std::move(replies)));
    return Value(std::move(d));
}

// Collects an article's totals in one query. commentCount includes replies, the others count
// top-level comments only: 3 comments with 2 replies between them give commentCount 5 and
// totalParentCommentsFound 3. The conditions repeat those in list and must change together with
// them, or the totals will disagree with the lists.
core::Value CommentsService::metadataJSON(std::string const& url, std::int64_t assetID)
{
    sql::Statement figures(*m_db,
        "SELECT (SELECT count(*) FROM comments WHERE url = ?1),"
        " (SELECT count(*) FROM comments WHERE url = ?1 AND parent = 0),"
        " (SELECT count(*) FROM comments WHERE url = ?1 AND parent = 0 AND editors = 1),"
        " (SELECT count(*) FROM comments WHERE url = ?1 AND parent = 0 AND recommendations >= ?2),"
        " (SELECT count(*) FROM comments p WHERE p.url = ?1 AND p.parent = 0 AND EXISTS"
        "   (SELECT 1 FROM comments r WHERE r.parent = p.id AND r.type = 'reporterReply')),"
        " (SELECT open FROM articles WHERE url = ?1)");
    figures.bind(1, std::string_view(url)).bind(2, readersPickThreshold);
    figures.step();
    return Value::dictionary({ { "assetURL", url }, { "assetID", assetID }, { "commentCount", figures.integer(0) },
        { "totalCommentsFound", figures.integer(0) }, { "totalParentCommentsFound", figures.integer(1) },
        { "canSubmit", figures.integer(5) != 0 }, { "totalEditorsSelectionFound", figures.integer(2) },
        { "totalRecommendationsFound", figures.integer(3) },
        { "totalReporterReplyCommentsFound", figures.integer(4) } });
}

// Reports on every row in articles, not just the current content's. Nothing here deletes those
// rows, so articles seeded from earlier content stay in the file.
CommentsService::Answer CommentsService::metadataFile()
{
    std::lock_guard lock(m_mutex);
    try {
        seedArticles();
        std::vector<std::pair<std::string, std::int64_t>> articles;
        sql::Statement all(*m_db, "SELECT url, asset_id FROM articles ORDER BY asset_id");
        while (all.step())
            articles.emplace_back(all.text(0), all.integer(1));
        core::Array assets;
        for (auto const& [url, id] : articles)
            assets.push_back(metadataJSON(url, id));
        // The file counts every article's comments, a walk over all of them.
        m_db->releaseMemory();
        return { 200,
            toJSON(
                Value::dictionary({ { "results", Value::dictionary({ { "assets", Value(std::move(assets)) } }) } })) };
    } catch (sql::Failure const& failure) {
        core::log::error("demo comments service: {}", failure.what());
        return { 500, R"({"status":"ERROR"})" };
    }
}

// Returns one page of top-level comments, each with its replies, and the total for the chosen
// filter under that filter's own key. The offset counts top-level comments, not pages. The caller
// must hold m_mutex.
CommentsService::Answer CommentsService::list(std::string const& command, std::string const& url, long offset,
    std::string const& sort, std::optional<std::int64_t> account)
{
    std::string where = "url = ?1 AND parent = 0";
    // Any sort other than "oldest" means newest first. The id breaks ties between equal times, so
    // that rows keep their places from one page to the next.
    std::string order = sort == "oldest" ? "created, id" : "created DESC, id DESC";
    std::string countKey = "totalParentCommentsFound";
    if (command == "GetCommentsHVQPicks") {
        where += " AND editors = 1";
        countKey = "totalEditorsSelectionFound";
    } else if (command == "GetCommentsReadersPicks") {
        where += " AND recommendations >= ?4";
        // The readers' picks go by recommendations and ignore the requested sort.
        order = "recommendations DESC, id";
        countKey = "totalRecommendationsFound";
    } else if (command == "GetCommentsHVQReplies") {
        where += " AND EXISTS (SELECT 1 FROM comments r WHERE r.parent = c.id AND r.type = 'reporterReply')";
        countKey = "totalReporterReplyCommentsFound";
    }
    // Only fixed fragments chosen above are formatted into the SQL; the URL and the numbers are
    // bound. Both statements share the condition, so the total matches the rows being paged
    // through.
    sql::Statement count(*m_db, fmt::format("SELECT count(*) FROM comments c WHERE {}", where).c_str());
    sql::Statement page(
        *m_db, fmt::format("SELECT id FROM comments c WHERE {} ORDER BY {} LIMIT ?2 OFFSET ?3", where, order).c_str());
    // The number ?4 appears only in the readers' picks condition, so it is bound only then; SQLite
    // rejects a binding for a parameter the statement lacks. The numbers ?2 and ?3 belong to the
    // page query alone and are bound after the loop.
    for (auto* statement : { &count, &page }) {
        statement->bind(1, std::string_view(url));
        if (command == "GetCommentsReadersPicks")
            statement->bind(4, readersPickThreshold);
    }
    count.step();
    std::int64_t const total = count.integer(0);
    page.bind(2, pageSize).bind(3, static_cast<std::int64_t>(std::max(0L, offset)));
    std::vector<std::int64_t> ids;
    while (page.step())
        ids.push_back(page.integer(0));
    core::Array comments;
    for (auto id : ids)
        comments.push_back(commentJSON(id, account, true));
    core::Dictionary results;
    results.set("comments", Value(std::move(comments)));
    results.set(countKey, Value(total));
    return ok(Value(std::move(results)));
}

// Makes handle give this answer for the next count requests, or until it is replaced when count is
// negative. A count of 0 turns it off.
void CommentsService::setCannedAnswer(Answer answer, int count)
{
    std::lock_guard lock(m_mutex);
    m_canned = std::move(answer);
    m_cannedCount = count;
}

CommentsService::Answer CommentsService::handle(std::string_view method,
    std::multimap<std::string, std::string> const& query, std::string_view body, std::optional<std::int64_t> account)
{
    std::string const command = queryValue(query, "cmd");
    std::lock_guard lock(m_mutex);
    // The canned answer comes before any check of method, account or command. It is copied out
    // first because the last use clears it: with a count of 2, the second request brings the
    // counter to 0 and resets m_canned.
    if (m_cannedCount != 0 && m_canned) {
        Answer canned = *m_canned;
        if (m_cannedCount > 0 && --m_cannedCount == 0)
            m_canned.reset();
        return canned;
    }
    try {
        seedArticles();
        if (method == "POST") {
            // Reading works without an account, but each write needs one, since posts, flags and
            // recommendations are stored under it.
            if (!account)
                return { 401, R"({"status":"ERROR","results":{"error":"Log in to take part."}})" };
            auto text = postData(body);
            if (!text)
                return refused("The request carries no data.");
            // The form field holds a JSON object as text, so the data is decoded twice: first the
            // form, then the JSON.
            auto data = core::Json::parse(*text);
            if (!data || !data.value().isDictionary())
                return refused("The request's data is not a JSON object.");
            return post(command, data.value(), *account);
        }
        std::string const url = queryValue(query, "path");
        long const offset = std::strtol(queryValue(query, "offset").c_str(), nullptr, 10);
        if (command == "GetCommentsAll" || command == "GetCommentsHVQPicks" || command == "GetCommentsReadersPicks"
            || command == "GetCommentsHVQReplies")
            return list(command, url, offset, queryValue(query, "sort"), account);
        if (command == "GetRepliesBySequence") {
            std::int64_t const id = std::strtoll(queryValue(query, "commentSequence").c_str(), nullptr, 10);
            core::Array comments;
            // An unknown id gives a null Value, and the answer is then an empty list with status
            // OK, not a refusal.
            if (auto parent = commentJSON(id, account, true); !parent.isNull())
                comments.push_back(std::move(parent));
            return ok(Value::dictionary({ { "comments", Value(std::move(comments)) } }));
        }
        if (command == "GetCommentSummary") {
            sql::Statement asset(*m_db, "SELECT asset_id FROM articles WHERE url = ?1");
            asset.bind(1, std::string_view(url));
            if (!asset.step())
                return refused("No such article.");
            return ok(metadataJSON(url, asset.integer(0)));
        }
        return { 400, R"({"status":"ERROR","results":{"error":"unknown command"}})" };
    } catch (sql::Failure const& failure) {
        core::log::error("demo comments service: {}", failure.what());
        return { 500, R"({"status":"ERROR"})" };
    }
}

// Carries out one write for a signed-in reader. Every check comes before the first change to the
// database, so a refusal leaves nothing half done. The caller must hold m_mutex, which also guards
// m_recentPosts.
CommentsService::Answer CommentsService::post(std::string const& command, Value const& data, std::int64_t account)
{
    if (command == "PostComment") {
        std::string const url = stringField(data, "url");
        sql::Statement article(*m_db, "SELECT open FROM articles WHERE url = ?1");
        article.bind(1, std::string_view(url));
        if (!article.step())
            return refused("No such article.");
        if (article.integer(0) == 0)
            return refused("Comments are closed for this article.");
        std::string const body = stringField(data, "commentBody");
        std::string const name = stringField(data, "userDisplayName");
        std::string const location = stringField(data, "userLocation");
        // The encoding is checked before the lengths are measured and before anything is stored.
        for (auto const* text : { &body, &name, &location }) {
            if (!isValidUTF8(*text))
                return refused("The comment is not valid text.");
        }
        // Trimming serves only this test; the body is stored as it was sent.
        if (core::trimmed(body, core::CharacterSet::whitespaceAndNewline()).empty() || name.empty() || location.empty())
            return refused("A name, a location and a comment are needed.");
        if (core::u16Length(body) > maximumBodyLength)
            return refused(fmt::format("Comments are limited to {} characters.", maximumBodyLength));
        if (core::u16Length(name) > maximumNameLength || core::u16Length(location) > maximumNameLength)
            return refused(fmt::format("A name and a location are limited to {} characters.", maximumNameLength));
        // One reader posts a few comments in a while, on all articles together.
        double const now = core::Clock::now().timeIntervalSince1970();
        // The times are in the order they were added, so expired ones are removed from the front;
        // a post exactly postingWindowSeconds old no longer counts. The list lives in memory, so a
        // new CommentsService starts with empty windows even on an existing database.
        auto& times = m_recentPosts[account];
        while (!times.empty() && times.front() <= now - postingWindowSeconds)
            times.pop_front();
        if (times.size() >= static_cast<std::size_t>(postsPerWindow))
            return refused("You are commenting too quickly. Please wait a few minutes.");
        std::int64_t parent = integerField(data, "parentID").value_or(0);
        if (parent != 0) {
            // The parent must belong to the same article and be top-level itself. This keeps
            // threads to the two levels that commentJSON can show.
            sql::Statement top(*m_db, "SELECT parent FROM comments WHERE id = ?1 AND url = ?2");
            top.bind(1, parent).bind(2, std::string_view(url));
            if (!top.step() || top.integer(0) != 0)
                return refused("The comment replied to is not on this article.");
        }
        // Newest first holds even against generated comments dated ahead of the clock.
        sql::Statement newest(*m_db, "SELECT coalesce(max(created), 0) FROM comments WHERE url = ?1");
        newest.bind(1, std::string_view(url));
        newest.step();
        double const latest = newest.real(0);
        sql::Statement insert(*m_db,
            "INSERT INTO comments (url, parent, account, name, location, title, trusted, body, type, created)"
            " VALUES (?1, ?2, ?3, ?4, ?5, '', 0, ?6, ?7, ?8)");
        // If the clock says 1000 but the article's latest comment is dated 5000, the new one is
        // stored as 5001 and so comes first. The recommendations and editors columns keep their
        // default of 0.
        insert.bind(1, std::string_view(url))
            .bind(2, parent)
            .bind(3, account)
            .bind(4, name)
            .bind(5, location)
            .bind(6, body)
            .bind(7, parent != 0 ? std::string("userReply") : std::string("comment"))
            .bind(8, std::max(now, latest + 1))
            .run();
        // The time is recorded only after the insert, so refused attempts do not use up the
        // reader's allowance.
        times.push_back(now);
        return ok(Value::dictionary({ { "commentID", m_db->lastInsertRowID() } }));
    }
    if (command == "FlagComment") {
        auto id = integerField(data, "commentID");
        std::string const labels = stringField(data, "commentLabels");
        if (!id)
            return refused("No comment to flag.");
        sql::Statement exists(*m_db, "SELECT count(*) FROM comments WHERE id = ?1");
        exists.bind(1, *id);
        exists.step();
        if (exists.integer(0) == 0)
            return refused("No such comment.");
        if (labels.empty())
            return refused("No reason given.");
        std::size_t start = 0;
        // With "Spam,Off-topic" the first pass takes characters 0 to 3 and moves start to 5, and
        // the second finds no comma and takes the rest. The <= lets a trailing comma through to
        // one more pass: "Spam," leaves start at 5, equal to the size, and the empty label is
        // refused.
        while (start <= labels.size()) {
            std::size_t end = labels.find(',', start);
            std::string_view label
                = std::string_view(labels).substr(start, end == std::string::npos ? labels.npos : end - start);
            if (std::find(std::begin(flagLabels), std::end(flagLabels), label) == std::end(flagLabels))
                return refused("Unknown reason.");
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        sql::Statement flagged(*m_db, "SELECT count(*) FROM flags WHERE account = ?1 AND comment = ?2");
        flagged.bind(1, account).bind(2, *id);
        flagged.step();
        // A second report answers OK with an error text beside the id and keeps the first report's
        // labels. Without this check the insert would break the table's primary key.
        if (flagged.integer(0) > 0)
            return ok(Value::dictionary({ { "commentID", *id },
                { "error", fmt::format("You have already submitted an abuse report for comment {}", *id) } }));
        sql::Statement(*m_db, "INSERT INTO flags (account, comment, labels) VALUES (?1, ?2, ?3)")
            .bind(1, account)
            .bind(2, *id)
            .bind(3, labels)
            .run();
        return ok(Value::dictionary({ { "commentID", *id } }));
    }
    if (command == "PostRecommend") {
        auto id = integerField(data, "commentSequence");
        auto recommend = integerField(data, "recommend");
        if (!id || !recommend)
            return refused("No comment to recommend.");
        sql::Statement exists(*m_db, "SELECT count(*) FROM comments WHERE id = ?1");
        exists.bind(1, *id);
        exists.step();
        if (exists.integer(0) == 0)
            return refused("No such comment.");
        // The reader's row and the comment's counter change in one transaction so that they stay
        // in step.
        sql::Transaction transaction(*m_db);
        if (*recommend != 0) {
            sql::Statement(*m_db, "INSERT OR IGNORE INTO recommends (account, comment) VALUES (?1, ?2)")
                .bind(1, account)
                .bind(2, *id)
                .run();
            // The counter moves only if a row was really added. A comment at 7 recommended twice
            // by one reader goes to 8, not 9, and withdrawing brings it back to 7. The change
            // count must be read before the next write replaces it.
            if (m_db->changes() > 0)
                sql::Statement(*m_db, "UPDATE comments SET recommendations = recommendations + 1 WHERE id = ?1")
                    .bind(1, *id)
                    .run();
        } else {
            sql::Statement(*m_db, "DELETE FROM recommends WHERE account = ?1 AND comment = ?2")
                .bind(1, account)
                .bind(2, *id)
                .run();
            // Withdrawing a recommendation that was never given deletes no row and leaves the
            // counter alone.
            if (m_db->changes() > 0)
                sql::Statement(*m_db, "UPDATE comments SET recommendations = max(recommendations - 1, 0) WHERE id = ?1")
                    .bind(1, *id)
                    .run();
        }
        transaction.commit();
        return ok(Value::dictionary({ { "commentID", *id } }));
    }
    return { 400, R"({"status":"ERROR","results":{"error":"unknown command"}})" };
}

// Counts replies as well as top-level comments. Like the accessors below, it does not catch
// sql::Failure, which reaches the caller as an exception.
int CommentsService::commentCount(std::string_view articleURL)
{
    std::lock_guard lock(m_mutex);
    seedArticles();
    sql::Statement count(*m_db, "SELECT count(*) FROM comments WHERE url = ?1");
    count.bind(1, articleURL);
    count.step();
    return static_cast<int>(count.integer(0));
}

// An article that is not in the table counts as closed.
bool CommentsService::isOpen(std::string_view articleURL)
{
    std::lock_guard lock(m_mutex);
    seedArticles();
    sql::Statement open(*m_db, "SELECT open FROM articles WHERE url = ?1");
    open.bind(1, articleURL);
    return open.step() && open.integer(0) != 0;
}

// Picks the closed article with the lowest asset id that has at least one comment, or nullopt if
// there is none.
std::optional<std::string> CommentsService::closedArticleURL()
{
    std::lock_guard lock(m_mutex);
    seedArticles();
    sql::Statement closed(*m_db,
        "SELECT a.url FROM articles a WHERE open = 0 AND EXISTS (SELECT 1 FROM comments WHERE url = a.url)"
        " ORDER BY asset_id LIMIT 1");
    if (!closed.step())
        return std::nullopt;
    return closed.text(0);
}

// Replies do not count towards the minimum, and a minimum of 0 also accepts an open article
// without comments.
std::optional<std::string> CommentsService::openArticleURL(int minimumTopLevelComments)
{
    std::lock_guard lock(m_mutex);
    seedArticles();
    sql::Statement open(*m_db,
        "SELECT a.url FROM articles a WHERE open = 1 AND (SELECT count(*) FROM comments WHERE url = a.url AND"
        " parent = 0) >= ?1 ORDER BY asset_id LIMIT 1");
    open.bind(1, minimumTopLevelComments);
    if (!open.step())
        return std::nullopt;
    return open.text(0);
}

// Once a comment is posted to the article returned, it no longer qualifies, so a later call moves
// on to another one or gives nullopt.
std::optional<std::string> CommentsService::openArticleWithoutComments()
{
    std::lock_guard lock(m_mutex);
    seedArticles();
    sql::Statement open(*m_db,
        "SELECT a.url FROM articles a WHERE open = 1 AND NOT EXISTS (SELECT 1 FROM comments WHERE url = a.url)"
        " ORDER BY asset_id LIMIT 1");
    if (!open.step())
        return std::nullopt;
    return open.text(0);
}

}
