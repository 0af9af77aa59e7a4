#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace demo {

class AccountService;

// The collectors of the app's measurement providers, on the account
// server's HTTPS port, every one kept in SQLite (events.sqlite in the data
// folder) under its provider's name:
//
// - "eventTracker", the publisher's event tracker: one event per POST as a
//   form body (application/x-www-form-urlencoded) at "/services/eventtracker/",
//   with the reader's session cookie; answered {"status": "OK"}. A body that
//   is not a form, or lacks "subject" or "eventName", is answered 400.
// - "appAnalytics", "appEvents", "tagManager", the vendor services: POST
//   "/services/collect/<provider>/v1/calls" with {"app", "device", "calls":
//   [{"call", "name", "attributes": {...}}]}; each call is kept with its call
//   as subject, its name as event name and its attributes as fields (values
//   that are not strings as compact JSON). The tag manager's containers are
//   GET "/services/collect/tagManager/v1/container/<id>", answered {"id", "version"}.
//   Anything else is answered 400 (404 for an unknown provider) and not kept.
class EventCollector {
public:
    static constexpr std::string_view pathPrefix = "/services/eventtracker";
    static constexpr std::string_view vendorPathPrefix = "/services/collect";

    struct Event {
        std::int64_t id = 0;
        std::string provider; // "eventTracker", "appAnalytics", "appEvents", "tagManager"
        double receivedAt = 0; // seconds since 1970
        std::optional<std::int64_t> account; // the session's account, when the post had a live one
        std::string subject;
        std::string eventName;
        // Every field of the form, decoded, in the order posted.
        std::vector<std::pair<std::string, std::string>> fields;

        // The first field of that name; empty when absent.
        std::string field(std::string_view name) const;
        bool hasField(std::string_view name) const;
    };

    explicit EventCollector(std::string dataFolder);
    ~EventCollector();
    EventCollector(EventCollector const&) = delete;
    EventCollector& operator=(EventCollector const&) = delete;

    void attach(AccountService& accounts);

    // Every stored event, oldest first (from the file, so what an earlier
    // run stored is there too).
    std::vector<Event> events() const;
    std::vector<Event> eventsNamed(std::string_view name) const;
    std::vector<Event> eventsOf(std::string_view provider) const;
    // Answers the next `count` posts (-1: every post until cleared) with this
    // status and keeps nothing, as a failing tracker would; 0 clears.
    void setFailing(int status, int count = -1);
    // Holds every post unanswered until released, to see what the app keeps
    // while its posts are under way; waits (on a condition) for n held.
    void holdPosts();
    bool waitForHeldPosts(std::size_t n, double timeoutSeconds);
    void releaseHeldPosts();

    // Decodes a form body; nullopt when it is not one (a field without "=",
    // a bad percent escape).
    static std::optional<std::vector<std::pair<std::string, std::string>>> decodeForm(std::string_view body);
    // The events of the data folder's store, one line each, for the command line.
    static std::string describe(std::vector<Event> const& events);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}
