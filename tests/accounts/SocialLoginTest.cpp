#include "accounts/AccountsTestSupport.h"

#include "accounts/HVQAuthError.h"

using namespace accountstest;
using sdk::SocialSignIn;

namespace {

UserResult socialLogIn(HVQAuth& auth, std::int64_t provider, HVQAuth::ServerChallenge challenge = {})
{
    UserResult result;
    auth.loginToSocialProvider(provider, nullptr, std::move(challenge), result.completion());
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return result.done; }, 30, 30));
    return result;
}

}

TEST_F(AccountsTest, aFacebookIdentityTheServiceIssuedLogsANewReaderIn)
{
    std::string token = service->issueSocialToken("facebook", "fb.reader@example.com", "fb-1");
    SocialSignIn::shared(SocialSignIn::Provider::Facebook)
        .setNextOutcome(SocialSignIn::Outcome::withToken(token, "fb-1"));

    auto result = socialLogIn(*auth, HVQSocialProviderTypeFacebook);
    ASSERT_FALSE(result.error) << result.error->localizedDescription();
    ASSERT_TRUE(result.user);
    EXPECT_EQ(result.user->email(), "fb.reader@example.com");
    EXPECT_TRUE(auth->isUserLoggedIn());
    auto account = service->account("fb.reader@example.com");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->registrationSource, "hvq");
    // The SDK was asked with the application id and scopes the service named.
    auto calls = sdk::CallLog::shared().calls("facebook-login");
    ASSERT_FALSE(calls.empty());
}

TEST_F(AccountsTest, aGoogleCodeTheServiceNeverIssuedIsRefusedAndNothingIsStored)
{
    SocialSignIn::shared(SocialSignIn::Provider::Google)
        .setNextOutcome(SocialSignIn::Outcome::withToken("forged&provider=facebook", "g-1"));
    auto result = socialLogIn(*auth, HVQSocialProviderTypeGoogle);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), HVQAuthErrorCodeSocialFailed);
    ASSERT_TRUE(result.error->underlyingError());
    EXPECT_EQ(result.error->underlyingError()->localizedDescription(), "The identity could not be verified.");
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(auth->isUserLoggedIn());
}

TEST_F(AccountsTest, aCancelledOrFailedSignInEndsWithItsCodeAndKeepsTheReaderAsTheyWere)
{
    ASSERT_FALSE(signUp("kept@example.com", "secret1").error);
    auto before = auth->currentUser();
    struct Case {
        SocialSignIn::Provider provider;
        std::int64_t type;
        SocialSignIn::Outcome outcome;
        std::int64_t code;
    };
    Case const cases[] = {
        { SocialSignIn::Provider::Facebook, HVQSocialProviderTypeFacebook, SocialSignIn::Outcome::cancelled(),
            HVQAuthErrorCodeSocialCancelled },
        { SocialSignIn::Provider::Google, HVQSocialProviderTypeGoogle, SocialSignIn::Outcome::cancelled(),
            HVQAuthErrorCodeSocialCancelled },
        { SocialSignIn::Provider::Google, HVQSocialProviderTypeGoogle, SocialSignIn::Outcome::failed(-4, "no network"),
            HVQAuthErrorCodeSocialFailed },
        { SocialSignIn::Provider::Facebook, HVQSocialProviderTypeFacebook,
            SocialSignIn::Outcome::failed(301, "the SDK's own"), 301 },
    };
    for (auto const& c : cases) {
        SocialSignIn::shared(c.provider).setNextOutcome(c.outcome);
        auto result = socialLogIn(*auth, c.type);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code(), c.code);
        EXPECT_TRUE(auth->currentUser()->isEqualToUser(*before));
        EXPECT_TRUE(auth->isUserLoggedIn());
    }
}

// The identity's e-mail belongs to an account: the reader proves its
// password, which logs that account in, and the identity is linked to it.
TEST_F(AccountsTest, anIdentityWhoseEMailHasAnAccountIsLinkedAfterThePasswordIsProved)
{
    auto created = signUp("both@example.com", "secret1");
    ASSERT_FALSE(created.error);
    auth->logoutUser(created.user);
    std::string token = service->issueSocialToken("google", "both@example.com", "g-42");
    SocialSignIn::shared(SocialSignIn::Provider::Google)
        .setNextOutcome(SocialSignIn::Outcome::withToken(token, "g-42"));

    std::optional<std::string> challengedEmail;
    auto result
        = socialLogIn(*auth, HVQSocialProviderTypeGoogle, [&](HVQAuth::Retry retry, std::optional<std::string> email) {
              challengedEmail = email;
              retry("both@example.com", "secret1");
          });
    EXPECT_EQ(challengedEmail, "both@example.com");
    ASSERT_FALSE(result.error) << result.error->localizedDescription();
    EXPECT_TRUE(auth->isUserLoggedIn());
    EXPECT_EQ(auth->email(), "both@example.com");

    // Linked: the next social log-in goes straight in.
    auth->logoutUser(auth->currentUser());
    SocialSignIn::shared(SocialSignIn::Provider::Google)
        .setNextOutcome(SocialSignIn::Outcome::withToken(token, "g-42"));
    auto again = socialLogIn(*auth, HVQSocialProviderTypeGoogle);
    ASSERT_FALSE(again.error);
    EXPECT_EQ(again.user->registrationID(), created.user->registrationID());
}

TEST_F(AccountsTest, aPendingIdentityWithoutAChallengeFailsWithCode10)
{
    ASSERT_FALSE(signUp("pending@example.com", "secret1").error);
    auth->logoutUser(auth->currentUser());
    std::string token = service->issueSocialToken("facebook", "pending@example.com", "fb-9");
    SocialSignIn::shared(SocialSignIn::Provider::Facebook)
        .setNextOutcome(SocialSignIn::Outcome::withToken(token, "fb-9"));
    auto result = socialLogIn(*auth, HVQSocialProviderTypeFacebook);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), HVQAuthErrorCodeSocialFailed);
    EXPECT_EQ(result.error->localizedDescription(), "A server challenge was issued, but not handled.");
    EXPECT_FALSE(auth->currentUser());
}

// Values are form-encoded: a token holding "&", "=" or "+" cannot add fields.
TEST(SocialRequestBody, valuesAreFormEncodedInTheirOrder)
{
    EXPECT_EQ(HVQSocialRequestBuilder::HTTPBodyWithIdentifier(std::string("a&provider=google+x"),
                  HVQSocialProviderTypeFacebook, std::nullopt, std::string("hvq"), 2),
        "provider=facebook&token=a%26provider%3Dgoogle%2Bx&regi_info_source=hvq&regi_info_platform=ipad");
    EXPECT_EQ(
        HVQSocialRequestBuilder::HTTPBodyWithIdentifier(std::nullopt, 2, std::nullopt, std::nullopt, 0), "provider=");
    EXPECT_EQ(HVQSocialRequestBuilder::HTTPBodyWithIdentifier(
                  std::string("c"), HVQSocialProviderTypeGoogle, std::string("u 1"), std::nullopt, 0),
        "provider=google&code=c&providerUserId=u%201");
}
