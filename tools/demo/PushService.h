#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}

namespace demo {

class AccountService;

// The publisher's push subscription service and the push channel that
// carries alerts to the devices, on the account server's HTTPS port (the
// device requests carry the reader's session cookie, and a device token is
// what an alert is addressed by). State lives in SQLite in the data folder.
//
//   GET|POST|DELETE /services/pushmobile/v1/device/<type>/<id>.json        read, create or update, delete
//   POST|DELETE     /services/pushmobile/v1/device/tags/<type>/<id>.json   add or remove tags
//   POST            /services/pushmobile/v1/token                           a new device token {"token": hex}
//   GET             /services/pushmobile/v1/stream/<token>                  server-sent events, one "push"
//                                                                           event per alert
//   GET             /messaging/notifications/tags/v1/<type>/current.json   the channel list
//
// Answers: {"status": "OK" | "Not Found" | "Bad Request", "timestamp": s,
// "results": [device]}. The session cookie a device posts is checked against
// the session, never stored: a registration id is kept only when it is the
// session's own account.
class PushService {
public:
    struct Device {
        std::string type;
        std::string id;
        std::vector<std::string> tags;
        std::optional<std::int64_t> registrationID;
        std::string osVersion;
        std::string timezone;
    };

    // The channel list served until setChannelList replaces it. In a list,
    // "{icons}" stands for the address of the channel icons this server
    // draws ("/messaging/notifications/icons/<tag>.png", one of its own
    // for each tag).
    static std::string defaultChannelList();

    explicit PushService(std::string dataFolder);
    ~PushService();
    PushService(PushService const&) = delete;
    PushService& operator=(PushService const&) = delete;

    // Serves the paths above on the account server.
    void attach(AccountService& accounts);
    // Ends every open stream promptly and refuses new ones; before the
    // account server stops.
    void stop();
    // Streams open again after a stop (the backend started again).
    void resume();

    // Queues an alert for the device token (a JSON object, sent as one
    // line) and wakes its stream. False for an unknown token or a payload
    // that is not a JSON object.
    bool send(std::string const& token, std::string const& payloadJSON);
    // Every stream ends now (the device sees a dropped connection).
    void dropStreams();
    // A blank line of keep-alive every this many seconds (15 by default).
    void setHeartbeatSeconds(double seconds);
    void setChannelList(std::string body);

    std::optional<Device> device(std::string const& type, std::string const& id) const;
    std::vector<std::string> tokens() const;
    std::size_t openStreamCount(std::string const& token) const;
    // Waits (on a condition) until the token has n open streams.
    bool waitForStreams(std::string const& token, std::size_t n, double timeoutSeconds) const;
    std::size_t streamsOpenedCount() const;

    // The admin path of the plain server: "POST /demo/push/<token>" with the
    // payload as body. True when the path is the admin path.
    bool handleAdmin(httplib::Request const&, httplib::Response&);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}
