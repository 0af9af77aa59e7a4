// The demo identity providers against a client that cheats: codes sent
// twice, verifiers that do not match, redirects elsewhere, tokens made up.

#include "DemoTestSupport.h"

#include "demo/AccountService.h"
#include "demo/IdentityProvider.h"
#include "platform/core/Base64.h"
#include "platform/core/Json.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/URL.h"
#include "platform/security/Digest.h"
#include "support/SignInBrowser.h"
#include "support/TempContainer.h"

namespace {

using hvq::testing::SignInBrowser;

std::string base64URL(std::string const& bytes)
{
    std::string text = core::base64Encode(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

constexpr char const* verifier = "dBjftJeZ4CVP-mJ92K9ztqLZ5_VYm8k.gR0nXfH2d5wJ";
constexpr char const* redirect = "http://127.0.0.1:50123/callback";

class IdentityProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = container.root() + "/demo" });
        auto started = backend->start(0);
        ASSERT_TRUE(started.ok()) << started.error().localizedDescription();
        accounts = backend->accountService();
        identities = backend->identityProvider();
        ASSERT_TRUE(accounts && identities);
        ASSERT_TRUE(identities->addIdentity("ida@example.com", "ida-pass"));
        browser = std::make_unique<SignInBrowser>(accounts->certificateAuthorityPath());
    }
    void TearDown() override
    {
        if (backend)
            backend->stop();
    }

    static std::string challenge(std::string const& v = verifier) { return base64URL(security::Digest::sha256(v)); }

    std::string authorizeURL(std::string const& provider, std::map<std::string, std::string> changes = {}) const
    {
        std::map<std::string, std::string> fields { { "response_type", "code" },
            { "client_id", demo::IdentityProvider::clientID(provider) }, { "redirect_uri", redirect },
            { "state", "s-123" }, { "code_challenge", challenge() }, { "code_challenge_method", "S256" },
            { "scope", "email" } };
        for (auto& [key, value] : changes) {
            if (value == "-")
                fields.erase(key);
            else
                fields[key] = value;
        }
        std::string url = identities->authorizationURL(provider);
        char separator = '?';
        for (auto const& [key, value] : fields) {
            url += separator + key + "=" + core::escapeURIComponent(value);
            separator = '&';
        }
        return url;
    }

    // The query of the provider's redirect; empty when it did not redirect.
    static std::map<std::string, std::string> redirectQuery(SignInBrowser::Page const& page)
    {
        if (page.status != 302)
            return {};
        auto url = core::URL::parse(page.location);
        return url && url->query() ? core::firstFormValues(*url->query()) : std::map<std::string, std::string> {};
    }

    std::string codeFor(std::string const& provider)
    {
        auto visit = browser->signIn(authorizeURL(provider), "ida@example.com", "ida-pass");
        EXPECT_EQ(visit.submitted.status, 302) << visit.submitted.body;
        EXPECT_EQ(visit.submitted.location.rfind(std::string(redirect) + "?", 0), 0u) << visit.submitted.location;
        auto query = redirectQuery(visit.submitted);
        EXPECT_EQ(query["state"], "s-123");
        return query["code"];
    }

    std::pair<int, core::Value> exchange(std::string const& provider, std::map<std::string, std::string> fields)
    {
        auto page = browser->postForm(identities->tokenURL(provider), fields);
        auto body = core::Json::parse(page.body);
        return { page.status, body ? *body : core::Value() };
    }

    std::map<std::string, std::string> exchangeFields(std::string const& provider, std::string const& code) const
    {
        return { { "grant_type", "authorization_code" }, { "code", code }, { "redirect_uri", redirect },
            { "client_id", demo::IdentityProvider::clientID(provider) }, { "code_verifier", verifier } };
    }

    // The account server's social log-in with a token: the e-mail it names, or the error text.
    std::string socialLogIn(std::string const& provider, std::string const& token) const
    {
        httplib::SSLClient client("127.0.0.1", accounts->port());
        client.set_ca_cert_path(accounts->certificateAuthorityPath().c_str());
        client.enable_server_certificate_verification(true);
        httplib::Headers headers { { "client_id", "hvq-ipad-app" } };
        auto res = client.Post("/svc/vimble/v1/oauth/login", headers,
            "provider=" + provider + "&" + (provider == "facebook" ? "token=" : "code=") + token
                + "&regi_info_source=hvq",
            "application/x-www-form-urlencoded");
        if (!res)
            return "no answer";
        auto body = core::Json::parse(res->body);
        if (!body)
            return res->body;
        auto const& errors = (*body)["meta"]["errors"];
        if (errors.isArray() && errors.size() > 0)
            return std::string(errors[0]["text"].stringView());
        auto const& identity = (*body)["data"]["oauthIdentity"];
        if (identity["status"].stringView() == "PENDING")
            return "pending " + std::string(identity["oauthEmail"].stringView());
        return std::string((*body)["data"]["userInfo"]["email"].stringView());
    }

    hvq::testing::TempContainer container;
    std::unique_ptr<demo::Backend> backend;
    demo::AccountService* accounts = nullptr;
    demo::IdentityProvider* identities = nullptr;
    std::unique_ptr<SignInBrowser> browser;
};

}

TEST_F(IdentityProviderTest, ACodeWithItsVerifierGivesATokenTheAccountServerTakesOnce)
{
    for (std::string provider : { "facebook", "google" }) {
        SCOPED_TRACE(provider);
        auto page = browser->get(authorizeURL(provider));
        ASSERT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("type=\"password\""), std::string::npos);
        EXPECT_EQ(SignInBrowser::hiddenFields(page.body)["code_challenge"], challenge());

        std::string code = codeFor(provider);
        ASSERT_FALSE(code.empty());
        auto [status, reply] = exchange(provider, exchangeFields(provider, code));
        ASSERT_EQ(status, 200) << core::Json::write(reply);
        std::string token(reply["access_token"].stringView());
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(reply["user_id"].stringView(), demo::IdentityProvider::providerUserID(provider, "ida@example.com"));
        auto identity = identities->verifyAccessToken(provider, token);
        ASSERT_TRUE(identity);
        EXPECT_EQ(identity->email, "ida@example.com");
        // The Facebook log-in made the account, which the Google identity is not linked to yet.
        EXPECT_EQ(socialLogIn(provider, token), provider == "facebook" ? "ida@example.com" : "pending ida@example.com");

        // Sent again, the code is refused, and the token it gave is withdrawn.
        auto again = exchange(provider, exchangeFields(provider, code));
        EXPECT_EQ(again.first, 400);
        EXPECT_EQ(again.second["error"].stringView(), "invalid_grant");
        EXPECT_FALSE(identities->verifyAccessToken(provider, token));
        EXPECT_EQ(socialLogIn(provider, token), "The identity could not be verified.");
    }
}

TEST_F(IdentityProviderTest, AnExchangeThatDoesNotMatchItsCodeIsRefusedAndUsesTheCodeUp)
{
    struct Case {
        char const* what;
        std::string field;
        std::string value;
        int status;
        char const* error;
    };
    Case const cases[] = {
        { "another verifier", "code_verifier", "x" + std::string(verifier).substr(1), 400, "invalid_grant" },
        { "a verifier too short", "code_verifier", "abc", 400, "invalid_grant" },
        { "the challenge itself", "code_verifier", challenge(), 400, "invalid_grant" },
        { "another redirect", "redirect_uri", "http://127.0.0.1:50124/callback", 400, "invalid_grant" },
        { "another client", "client_id", "demo-google-app", 401, "invalid_client" },
        { "another grant", "grant_type", "password", 400, "unsupported_grant_type" },
        { "a made-up code", "code", "0123456789abcdef", 400, "invalid_grant" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string code = codeFor("facebook");
        auto fields = exchangeFields("facebook", code);
        fields[c.field] = c.value;
        auto [status, reply] = exchange("facebook", fields);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(reply["error"].stringView(), c.error);
        EXPECT_FALSE(reply["access_token"].isString());
        if (c.field != "client_id" && c.field != "grant_type" && c.field != "code") {
            // Good once, whatever the outcome: the right exchange comes too late.
            EXPECT_EQ(exchange("facebook", exchangeFields("facebook", code)).first, 400);
        }
    }
    // A code of one provider is no code at the other.
    std::string code = codeFor("facebook");
    auto fields = exchangeFields("facebook", code);
    fields["client_id"] = demo::IdentityProvider::clientID("google");
    EXPECT_EQ(exchange("google", fields).second["error"].stringView(), "invalid_grant");
}

TEST_F(IdentityProviderTest, TheSignInPageSendsNoOneElsewhereAndNeedsAnS256Challenge)
{
    struct Case {
        char const* what;
        std::map<std::string, std::string> changes;
        int status; // 400: an error page, no redirect
        char const* error; // of the redirect
    };
    Case const cases[] = {
        { "an unknown client", { { "client_id", "someone-else" } }, 400, "" },
        { "a web address", { { "redirect_uri", "https://attacker.example/callback" } }, 400, "" },
        { "a host name", { { "redirect_uri", "http://localhost:50123/callback" } }, 400, "" },
        { "another path", { { "redirect_uri", "http://127.0.0.1:50123/elsewhere" } }, 400, "" },
        { "a query", { { "redirect_uri", "http://127.0.0.1:50123/callback?next=x" } }, 400, "" },
        { "no port", { { "redirect_uri", "http://127.0.0.1/callback" } }, 400, "" },
        { "no redirect", { { "redirect_uri", "-" } }, 400, "" },
        { "a plain challenge", { { "code_challenge_method", "plain" } }, 302, "invalid_request" },
        { "no challenge", { { "code_challenge", "-" } }, 302, "invalid_request" },
        { "no state", { { "state", "-" } }, 302, "invalid_request" },
        { "a token asked for", { { "response_type", "token" } }, 302, "unsupported_response_type" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = browser->get(authorizeURL("google", c.changes));
        EXPECT_EQ(page.status, c.status);
        if (c.status == 400) {
            EXPECT_TRUE(page.location.empty()) << page.location;
        } else {
            EXPECT_EQ(page.location.rfind(std::string(redirect) + "?", 0), 0u) << page.location;
            EXPECT_EQ(redirectQuery(page)["error"], c.error) << page.location;
            EXPECT_TRUE(redirectQuery(page)["code"].empty());
        }
    }
    // The form is checked again when it comes back.
    auto fields = SignInBrowser::hiddenFields(browser->get(authorizeURL("google")).body);
    fields["redirect_uri"] = "https://attacker.example/callback";
    fields["email"] = "ida@example.com";
    fields["password"] = "ida-pass";
    fields["action"] = "signin";
    auto posted = browser->postForm(identities->authorizationURL("google"), fields);
    EXPECT_EQ(posted.status, 400);
    EXPECT_TRUE(posted.location.empty());
}

TEST_F(IdentityProviderTest, AWrongPasswordStaysOnThePageAndCancelTellsTheApp)
{
    auto wrong = browser->signIn(authorizeURL("facebook"), "ida@example.com", "not-it");
    EXPECT_EQ(wrong.submitted.status, 200);
    EXPECT_TRUE(wrong.submitted.location.empty());
    EXPECT_NE(wrong.submitted.body.find("The email or password is not right."), std::string::npos);
    auto stranger = browser->signIn(authorizeURL("facebook"), "nobody@example.com", "ida-pass");
    EXPECT_EQ(stranger.submitted.status, 200);
    EXPECT_TRUE(stranger.submitted.location.empty());

    auto cancelled = browser->signIn(authorizeURL("facebook"), "", "", true);
    auto query = redirectQuery(cancelled.submitted);
    EXPECT_EQ(query["error"], "access_denied");
    EXPECT_EQ(query["state"], "s-123");
    EXPECT_TRUE(query["code"].empty());
}

TEST_F(IdentityProviderTest, TheAccountServerRefusesTokensNoProviderGave)
{
    EXPECT_EQ(socialLogIn("facebook", "made-up-token"), "The identity could not be verified.");
    std::string code = codeFor("facebook");
    std::string token(exchange("facebook", exchangeFields("facebook", code)).second["access_token"].stringView());
    ASSERT_FALSE(token.empty());
    // A token is good only at the provider that gave it.
    EXPECT_FALSE(identities->verifyAccessToken("google", token));
    EXPECT_EQ(socialLogIn("google", token), "The identity could not be verified.");
    EXPECT_EQ(socialLogIn("facebook", token + "0"), "The identity could not be verified.");
    EXPECT_EQ(socialLogIn("facebook", token), "ida@example.com");
}
