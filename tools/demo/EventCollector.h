#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace demo {

class AccountService;

// The publisher's event tracker: takes one event per POST as a form body
// (application/x-www-form-urlencoded) at "/services/eventtracker/" on the
// account server's HTTPS port, since the posts carry the reader's session
// cookie and the device's identifiers. Every event is kept in SQLite
// (events.sqlite in the data folder) and answered with {"status": "OK"}.
// A body that is not a form, or lacks "subject" or "eventName", is
// answered 400 and not kept.
class EventCollector {
public:
    static constexpr std::string_view pathPrefix = "/services/eventtracker";

    struct Event {
        std::int64_t id = 0;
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
