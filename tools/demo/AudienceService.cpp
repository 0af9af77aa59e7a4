/*
 * Keeps the page views posted through the account server and answers each one with segments worked
 * out from the views stored for that device. attach() registers the handler; Impl::serve() checks
 * the JSON body, inserts the view and calls segmentsLocked() under the same database lock.
 * Segments are not stored but counted afresh from the rows on each call, so segmentsForDevice()
 * gives the same result as a post would without adding a view. Attributes travel as a list of
 * pairs and are stored as JSON text in one column. A second mutex guards only the failure switch.
 */
#include "demo/AudienceService.h"

#include "demo/AccountService.h"
#include "demo/FailureSwitch.h"
#include "demo/ServiceSupport.h"
#include "demo/Sqlite.h"

#include "platform/core/Json.h"
#include "platform/core/Value.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace demo {

namespace {

    using sql::Statement;

    bool isConfigurationID(std::string_view text)
    {
        return text.size() == 8
            && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    }

    bool isDeviceID(std::string_view text)
    {
        return !text.empty() && text.size() <= 64
            && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
    }

    // Segment names keep to lower-case letters, digits and "_", as ad
    // targeting values must.
    std::string segmentPart(std::string_view text)
    {
        // Works byte by byte, so each byte of a multi-byte character that is not alphanumeric
        // becomes its own "_". "U.S. News" gives "u_s__news". Different names can meet in one
        // result: "a-b" and "a b" both give "a_b".
        std::string out;
        for (unsigned char c : text)
            out += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
        return out;
    }

    std::string attributesJSON(std::vector<std::pair<std::string, std::string>> const& attributes)
    {
        // Written as an array of [key, value] arrays, not as an object, which keeps the order of
        // the pairs in the text itself. One attribute "section" with "World" is stored as
        // [["section","World"]].
        core::Array pairs;
        for (auto const& [key, value] : attributes)
            pairs.push_back(core::Value::array({ core::Value(key), core::Value(value) }));
        return core::Json::write(core::Value(std::move(pairs)));
    }

    std::vector<std::pair<std::string, std::string>> attributesFromJSON(std::string const& text)
    {
        std::vector<std::pair<std::string, std::string>> attributes;
        // Reading is lenient: text that does not parse gives no attributes, and a pair whose key
        // or value is not a string is skipped. A damaged row therefore still loads with its other
        // columns.
        auto parsed = core::Json::parse(text);
        if (!parsed)
            return attributes;
        if (auto const* pairs = parsed.value().asArray()) {
            for (auto const& pair : *pairs) {
                auto const* key = pair[0].asString();
                auto const* value = pair[1].asString();
                if (key && value)
                    attributes.emplace_back(std::string(*key), std::string(*value));
            }
        }
        return attributes;
    }

}

std::string AudienceService::PageView::attribute(std::string_view name) const
{
    // The first match wins. An attribute posted as "" and one not posted look the same here;
    // hasAttribute() tells them apart.
    for (auto const& [key, value] : attributes) {
        if (key == name)
            return value;
    }
    return {};
}

bool AudienceService::PageView::hasAttribute(std::string_view name) const
{
    return std::any_of(attributes.begin(), attributes.end(), [&](auto const& a) { return a.first == name; });
}

struct AudienceService::Impl {
    explicit Impl(std::string const& path)
        : db(path)
    {
        db.execute("CREATE TABLE IF NOT EXISTS page_views (id INTEGER PRIMARY KEY, received REAL NOT NULL, "
                   "configuration TEXT NOT NULL, device TEXT NOT NULL, page TEXT NOT NULL, attributes TEXT NOT NULL)");
        // segmentsLocked() selects by device on each accepted post, and the index spares it a scan
        // of the whole table.
        db.execute("CREATE INDEX IF NOT EXISTS page_views_device ON page_views (device)");
    }

    void serve(httplib::Request const& req, httplib::Response& res)
    {
        auto fail = [&](int status, std::string_view message) {
            res.status = status;
            res.set_content(fmt::format("{{\"error\":\"{}\"}}", message), "application/json");
        };
        if (req.path != pageViewPath)
            return fail(404, "Not Found");
        if (req.method != "POST")
            return fail(405, "Method Not Allowed");
        {
            // Comes after the path and method tests, so only a POST to the right path reaches the
            // switch.
            std::lock_guard lock(mutex);
            if (auto status = failing.take())
                return fail(*status, "Unavailable");
        }
        auto parsed = core::Json::parse(req.body);
        if (!parsed || !parsed.value().isDictionary())
            return fail(400, "Bad Request");
        // configuration, device and page below are pointers into the parsed document, so parsed
        // has to stay alive until they are copied into view.
        auto const& body = parsed.value();
        auto const* configuration = body["configuration"].asString();
        auto const* device = body["device"].asString();
        auto const* page = body["page"].asString();
        auto const& attributesValue = body["attributes"];
        // page must be a string but may be empty. attributes may be null; a list, a number or a
        // string there is refused.
        if (!configuration || !isConfigurationID(*configuration) || !device || !isDeviceID(*device) || !page
            || (!attributesValue.isNull() && !attributesValue.isDictionary()))
            return fail(400, "Bad Request");
        PageView view;
        view.configuration = std::string(*configuration);
        view.device = std::string(*device);
        view.page = std::string(*page);
        if (auto const* attributes = attributesValue.asDictionary()) {
            for (auto const& [key, value] : attributes->entries()) {
                // One value that is not a string refuses the whole post. The loop runs before the
                // insert, so no partly filled view is stored.
                if (!value.isString())
                    return fail(400, "Bad Request");
                view.attributes.emplace_back(std::string(key), std::string(value.stringView()));
            }
        }
        double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        std::vector<std::string> segments;
        {
            // One lock covers the insert and the count. The new view is therefore in the answer,
            // and no other post can slip in between the two.
            std::lock_guard lock(dbMutex);
            Statement insert(db,
                "INSERT INTO page_views (received, configuration, device, page, attributes) VALUES (?, ?, ?, ?, ?)");
            insert.bind(1, now).bind(2, view.configuration).bind(3, view.device).bind(4, view.page);
            insert.bind(5, attributesJSON(view.attributes));
            insert.run();
            segments = segmentsLocked(view.device);
        }
        core::Array list;
        for (auto& segment : segments)
            list.push_back(core::Value(std::move(segment)));
        res.status = 200;
        res.set_content(core::Json::write(core::Value::dictionary({ { "segments", core::Value(std::move(list)) } })),
            "application/json");
    }

    std::vector<std::string> segmentsLocked(std::string_view device) const
    {
        // The caller must hold dbMutex. Locking here instead would hang serve(), which already
        // holds it, since std::mutex cannot be taken twice by one thread.
        std::map<std::string, int> sections;
        std::string userType;
        Statement query(db, "SELECT attributes FROM page_views WHERE device = ? ORDER BY id");
        query.bind(1, device);
        while (query.step()) {
            PageView view;
            view.attributes = attributesFromJSON(query.text(0));
            // Counted under the cleaned name, so spellings that clean to the same text add up. A
            // view with no section, or an empty one, counts for nothing.
            if (auto section = view.attribute("section"); !section.empty())
                ++sections[segmentPart(section)];
            // Rows come oldest first, so the last view that has the attribute decides.
            // hasAttribute() makes a posted "" count as well: it clears an earlier type, while a
            // view without the attribute leaves it alone.
            if (view.hasAttribute("hvq_user_type"))
                userType = segmentPart(view.attribute("hvq_user_type"));
        }
        // The map hands over the names in alphabetical order and the stable sort keeps that order
        // among equal counts. With arts 2, food 1, sports 2, tech 1 and world 3, the result is
        // world, arts, sports, food; tech is fifth and falls out.
        std::vector<std::pair<std::string, int>> ranked(sections.begin(), sections.end());
        std::stable_sort(
            ranked.begin(), ranked.end(), [](auto const& a, auto const& b) { return a.second > b.second; });
        std::vector<std::string> segments;
        for (std::size_t i = 0; i < ranked.size() && i < 4; ++i)
            segments.push_back("sec_" + ranked[i].first);
        if (!userType.empty())
            segments.push_back("usr_" + userType);
        return segments;
    }

    std::vector<PageView> load() const
    {
        std::lock_guard lock(dbMutex);
        std::vector<PageView> views;
        // The indexes below follow this column order.
        Statement query(db, "SELECT id, received, configuration, device, page, attributes FROM page_views ORDER BY id");
        while (query.step()) {
            PageView view;
            view.id = query.integer(0);
            view.receivedAt = query.real(1);
            view.configuration = query.text(2);
            view.device = query.text(3);
            view.page = query.text(4);
            view.attributes = attributesFromJSON(query.text(5));
            views.push_back(std::move(view));
        }
        return views;
    }

    mutable std::mutex dbMutex; // one statement at a time on the connection
    sql::Database db;
    std::mutex mutex; // guards the failing switch
    FailureSwitch failing;
};

AudienceService::AudienceService(std::string dataFolder)
    : m_impl(std::make_unique<Impl>(databaseFileIn(dataFolder, "audience.sqlite")))
{
}

AudienceService::~AudienceService() = default;

void AudienceService::attach(AccountService& accounts)
{
    // Impl is reached by a bare pointer after attach() returns, so the service has to outlive the
    // handler's last call.
    Impl* impl = m_impl.get();
    accounts.addService(std::string(pathPrefix),
        [impl](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            serveOrAnswer500(
                res, "demo audience service", R"({"error":"Internal Server Error"})", [&] { impl->serve(req, res); });
        });
}

std::vector<AudienceService::PageView> AudienceService::pageViews() const { return m_impl->load(); }

std::vector<std::string> AudienceService::segmentsForDevice(std::string_view device) const
{
    // Taken here because segmentsLocked() does not lock for itself.
    std::lock_guard lock(m_impl->dbMutex);
    return m_impl->segmentsLocked(device);
}

void AudienceService::setFailing(int status, int count)
{
    // Only the switch's own mutex is taken, so this does not wait for a running database
    // statement.
    std::lock_guard lock(m_impl->mutex);
    m_impl->failing.set(status, count);
}

std::string AudienceService::describe(std::vector<PageView> const& views)
{
    std::string out;
    for (auto const& view : views) {
        auto seconds = static_cast<std::time_t>(view.receivedAt);
        std::tm utc {};
        gmtime_r(&seconds, &utc);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
        // An empty page is valid in a post, so it gets a visible placeholder to keep the columns
        // readable.
        out += fmt::format("{} {} {} device {}", when, view.page.empty() ? "(no page type)" : view.page,
            view.configuration, view.device);
        for (auto const& [key, value] : view.attributes)
            out += fmt::format(" {}={}", key, value);
        out += '\n';
    }
    return out;
}

}
