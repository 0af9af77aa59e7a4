#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
struct Response;
}

namespace demo {

// What the demo's servers and services share in starting and answering.

// Makes the folder a service keeps its SQLite file in and names the file
// there. A folder that cannot be made shows as the database failing to open.
std::string databaseFileIn(std::string const& folder, std::string_view file);

// Runs `serve`; what it throws is logged as "<who>: <what>" and answered 500
// with the JSON `errorBody`, so one bad request leaves the server serving.
void serveOrAnswer500(
    httplib::Response& res, std::string_view who, std::string_view errorBody, std::function<void()> const& serve);

// Promises more than the body and ends after it: the client sees the
// connection close short of the length it was told.
void setCutShortContent(httplib::Response& res, std::string body, std::string const& contentType);

// Binds `server` to 127.0.0.1:`port` (a free port for 0), with address reuse
// for quick restarts but no port sharing: a second server on a taken port
// fails instead of splitting the requests. The port bound, or -1.
int bindToLoopback(httplib::Server& server, int port);

// Runs the bound server's accept loop on the thread returned, once it is
// running (or has ended): only a running server closes its socket on stop().
// The server's task queue factory is to be set before.
std::thread startAcceptLoop(httplib::Server& server);

}
