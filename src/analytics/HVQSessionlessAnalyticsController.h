#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Value.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One event kept while no analytics session ran (keyed-archivable).
class HVQSessionlessAnalytic : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQSessionlessAnalytic";

    HVQSessionlessAnalytic(std::string eventName, core::Value parameters);
    explicit HVQSessionlessAnalytic(core::KeyedUnarchiver& coder);

    std::string const& eventName() const { return m_eventName; }
    core::Value const& parameters() const { return m_parameters; }

    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    std::string m_eventName;
    core::Value m_parameters;
};

// Keeps the events raised while no analytics session runs, each stamped
// with "Original Timestamp", in an archive in Documents
// ("HVQSessionlessAnalyticsWriterArchiveName.arc", written atomically), so
// they survive relaunches; the analytics set-up takes them once the app is
// active. The archive is written on a serial queue of its own, after the
// event is kept in memory: a caller (an article page's appearance) never
// waits for the disk, and events raised together share one write.
// Thread-safe.
class HVQSessionlessAnalyticsController {
public:
    struct Event {
        std::string name;
        core::Value parameters;
    };

    static constexpr std::string_view archiveFileName = "HVQSessionlessAnalyticsWriterArchiveName.arc";
    static std::string sessionlessAnalyticsArchiveURL();
    // What the archive holds; empty when it is missing, damaged or no array.
    // Reads after the writes already asked for.
    static std::vector<Event> sessionlessAnalyticsReadFromArchive();
    // Returns once the writes asked for so far have reached the file.
    static void waitForArchiveWrites();

    HVQSessionlessAnalyticsController();

    // Stores one event; a caller's "Original Timestamp" is replaced.
    void storeEvent(std::string name, core::Value parameters);
    // The stored events, oldest first; the memory list and the file are
    // gone before the caller logs any, so none is logged twice.
    std::vector<Event> takeEvents();
    std::size_t count() const;
    // "cccc MMMM dd, yyyy - hh:mm aa" of now, in the device's locale and time zone.
    static std::string timestamp();

private:
    struct State {
        // Guards the members below.
        std::mutex mutex;
        // The file is read on first use, so a controller made before the
        // container is set reads the right one.
        bool loaded = false;
        std::vector<Event> events;
        // A write is queued and has not yet taken its copy of the events.
        bool writeQueued = false;
    };

    // Under the state's mutex.
    void loadLocked() const;
    // On the archive's queue: writes the events as they are then, or
    // removes the file when none is left.
    static void writeArchive(std::shared_ptr<State> const& state);

    // Shared with the queued writes, which may outlive the controller.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
