/*
 * Gives a web-screen test a started demo backend, a window harness and a root view controller to
 * present from, with helpers that reach into a loaded page. SetUp builds the three in that order,
 * and TearDown releases the host before the harness whose window shows it. The helpers turn
 * asynchronous work into plain calls: a script's answer is awaited through waitFor, and a tap goes
 * from an element id to a window point to a synthetic touch.
 */
#pragma once

#include "demo/Backend.h"
#include "platform/core/Make.h"
#include "platform/ui/AlertPanelView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"
#include "support/WebEngine.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace webtest {

// The web screens' tests: the engine on a virtual display of the test's
// own, the demo backend's pages on 127.0.0.1, a tablet window with a host
// screen to present from.
class WebScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVQ_REQUIRE_WEB_ENGINE();
        demo::Backend::Options options;
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(options);
        ASSERT_TRUE(backend->start());
        harness = std::make_unique<ui::testing::Harness>();
        host = core::make<ui::ViewController>();
        harness->window().setRootViewController(host);
        harness->runUntilIdle();
    }
    void TearDown() override
    {
        host.reset();
        harness.reset();
        // TearDown also runs after a SetUp that failed or skipped, when there may be no backend to
        // stop.
        if (backend)
            backend->stop();
    }

    std::string page(std::string const& path) const { return backend->baseURL() + path; }
    static bool waitFor(std::function<bool()> const& predicate) { return web::WebView::runUntilForTesting(predicate); }
    static std::shared_ptr<ui::AlertPresentable> alertTitled(std::string const& title)
    {
        for (auto const& alert : ui::AlertPresentable::visibleAlerts()) {
            if (alert->alertTitle() == title)
                return alert;
        }
        return nullptr;
    }
    // The centre of the element, in the window, as the page lays it out.
    std::optional<gfx::Point> elementCenter(web::WebView& view, std::string const& id)
    {
        // The optional tells whether the callback has run, the Result inside it whether the script
        // succeeded.
        std::optional<core::Result<core::Value>> result;
        view.evaluateJavaScript("(function(){var r=document.getElementById('" + id
                + "').getBoundingClientRect();return [r.left + r.width / 2, r.top + r.height / 2];})()",
            [&](core::Result<core::Value> r) { result = std::move(r); });
        if (!waitFor([&] { return result.has_value(); }) || !*result || !result->value().isArray())
            return std::nullopt;
        auto origin = ui::testing::Harness::frameInWindow(view).origin;
        // The script's numbers are relative to the page's viewport, so the view's own origin is
        // added: a view at (100, 50) with an element centred at (20, 30) gives (120, 80).
        return gfx::Point { origin.x + result->value()[0].asDouble().value_or(0),
            origin.y + result->value()[1].asDouble().value_or(0) };
    }
    bool tapElement(web::WebView& view, std::string const& id)
    {
        auto point = elementCenter(view, id);
        if (!point)
            return false;
        bool tapped = static_cast<bool>(harness->touches().tap(*point));
        harness->finishTouches();
        return tapped;
    }
    // A loopback port nothing listens on.
    static int closedPort()
    {
        // The port stays 0 in the bind, so the system picks a free one; getsockname reads it back
        // before the socket closes and leaves it unattended.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    std::unique_ptr<demo::Backend> backend;
    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<ui::ViewController> host;
};

}
