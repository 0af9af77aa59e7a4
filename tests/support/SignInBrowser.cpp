/*
 * signIn plays the whole visit: it loads the page, copies the form's hidden fields, adds what the
 * reader would type, posts the form and loads the address the provider redirects to. Each request
 * goes through withClient, which makes a fresh client for it, so nothing such as a cookie carries
 * over; what links the steps is the hidden fields and the redirect's address. Failures aren't
 * thrown here but show as a Page with status 0.
 */
#include "support/SignInBrowser.h"

#include "platform/core/PercentEncoding.h"
#include "platform/core/URL.h"

#include <httplib.h>

#include <cstring>
#include <memory>

namespace hvq::testing {

namespace {

    std::string decodeEntities(std::string text)
    {
        // The ampersand comes last, so text that was escaped twice is decoded once: "&amp;lt;"
        // becomes "&lt;" and not "<".
        static std::pair<char const*, char const*> const entities[]
            = { { "&quot;", "\"" }, { "&#39;", "'" }, { "&lt;", "<" }, { "&gt;", ">" }, { "&amp;", "&" } };
        for (auto const& [from, to] : entities) {
            for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
                text.replace(at, std::strlen(from), to);
        }
        return text;
    }

    // The request line needs a path even if the URL has none: an empty path with the query "a=1"
    // gives "/?a=1".
    std::string target(core::URL const& url)
    {
        std::string path = url.path().empty() ? "/" : url.path();
        return url.query() ? path + "?" + *url.query() : path;
    }

    SignInBrowser::Page pageOf(httplib::Result const& result)
    {
        SignInBrowser::Page page;
        if (!result)
            return page;
        page.status = result->status;
        page.body = result->body;
        // The client library hands header values back percent-decoded:
        // what cannot stand in a URL as it is goes back to its escape.
        for (char c : result->get_header_value("Location")) {
            if (c == ' ')
                page.location += "%20";
            else
                page.location += c;
        }
        return page;
    }

}

SignInBrowser::SignInBrowser(std::string certificateAuthorityFile)
    : m_certificateAuthorityFile(std::move(certificateAuthorityFile))
{
}

template<typename Call> SignInBrowser::Page withClient(core::URL const& url, std::string const& ca, Call call)
{
    std::unique_ptr<httplib::ClientImpl> client;
    int port = url.port().value_or(url.scheme() == "https" ? 443 : 80);
    if (url.scheme() == "https") {
        auto ssl = std::make_unique<httplib::SSLClient>(url.host(), port);
        ssl->set_ca_cert_path(ca.c_str());
        ssl->enable_server_certificate_verification(true);
        client = std::move(ssl);
    } else {
        client = std::make_unique<httplib::ClientImpl>(url.host(), port);
    }
    // Redirects are left to signIn, which needs the 302 and its Location for itself.
    client->set_follow_location(false);
    client->set_connection_timeout(30);
    client->set_read_timeout(30);
    return call(*client);
}

SignInBrowser::Page SignInBrowser::get(std::string const& address) const
{
    auto url = core::URL::parse(address);
    if (!url)
        return {};
    return withClient(*url, m_certificateAuthorityFile,
        [&](httplib::ClientImpl& client) { return pageOf(client.Get(target(*url).c_str())); });
}

SignInBrowser::Page SignInBrowser::postForm(
    std::string const& address, std::map<std::string, std::string> const& fields) const
{
    auto url = core::URL::parse(address);
    if (!url)
        return {};
    // Names and values are escaped, so an "&" or "=" inside a password can't split the field.
    std::string body;
    for (auto const& [key, value] : fields)
        body += (body.empty() ? "" : "&") + core::escapeURIComponent(key) + "=" + core::escapeURIComponent(value);
    return withClient(*url, m_certificateAuthorityFile, [&](httplib::ClientImpl& client) {
        return pageOf(client.Post(target(*url).c_str(), body, "application/x-www-form-urlencoded"));
    });
}

SignInBrowser::Visit SignInBrowser::signIn(
    std::string const& authorizationURL, std::string const& email, std::string const& password, bool cancel) const
{
    Visit visit;
    visit.signInPage = get(authorizationURL);
    if (visit.signInPage.status != 200)
        return visit;
    auto fields = hiddenFields(visit.signInPage.body);
    fields["email"] = email;
    fields["password"] = password;
    fields["action"] = cancel ? "cancel" : "signin";
    // The form posts to "authorize" beside the page.
    std::string action = authorizationURL.substr(0, authorizationURL.find('?'));
    visit.submitted = postForm(action, fields);
    // Any other answer, such as the form shown again, leaves returned empty.
    if (visit.submitted.status == 302 && !visit.submitted.location.empty())
        visit.returned = get(visit.submitted.location);
    return visit;
}

// Finds only inputs written exactly as type, name, value with double quotes; others are skipped.
// Quotes inside a value must be entities, as the next plain one ends it. If a name repeats, the
// last value stays.
std::map<std::string, std::string> SignInBrowser::hiddenFields(std::string const& html)
{
    std::map<std::string, std::string> fields;
    std::string_view const open = "<input type=\"hidden\" name=\"";
    for (auto at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        auto nameStart = at + open.size();
        auto nameEnd = html.find('"', nameStart);
        std::string_view const middle = "\" value=\"";
        // The npos test has to come first: compare throws for a position beyond the end.
        if (nameEnd == std::string::npos || html.compare(nameEnd, middle.size(), middle) != 0)
            continue;
        auto valueStart = nameEnd + middle.size();
        auto valueEnd = html.find('"', valueStart);
        if (valueEnd == std::string::npos)
            continue;
        fields[decodeEntities(html.substr(nameStart, nameEnd - nameStart))]
            = decodeEntities(html.substr(valueStart, valueEnd - valueStart));
    }
    return fields;
}

}
