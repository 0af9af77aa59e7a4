#pragma once

#include <map>
#include <optional>
#include <string>

namespace hvq::testing {

// The reader's browser on a demo identity provider's sign-in page, for
// tests: loads the page over HTTPS trusting the demo's authority, sends its
// form the way the reader would, and follows the provider's redirect to
// wherever it points (the app's loopback listener).
class SignInBrowser {
public:
    explicit SignInBrowser(std::string certificateAuthorityFile);

    struct Page {
        int status = 0; // 0: nothing answered
        std::string body;
        std::string location; // of a redirect
    };
    Page get(std::string const& url) const;
    Page postForm(std::string const& url, std::map<std::string, std::string> const& fields) const;

    struct Visit {
        Page signInPage;
        Page submitted; // the provider's answer to the form
        std::optional<Page> returned; // what the redirect's target answered
    };
    // Opens the authorization URL, fills the form's email and password and
    // presses "Sign in" (or "Cancel"), then follows the redirect.
    Visit signIn(std::string const& authorizationURL, std::string const& email, std::string const& password,
        bool cancel = false) const;

    // The form's hidden fields, decoded.
    static std::map<std::string, std::string> hiddenFields(std::string const& html);

private:
    std::string m_certificateAuthorityFile;
};

}
