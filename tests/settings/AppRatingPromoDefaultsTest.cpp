/*
 * Checks the stored state that decides when the rating card is due: a random draw takes a version
 * in or out, the treatment picks the session, and a change of version starts a new round with the
 * opposite flag. One session is one call of the update method followed by a read of the due flag.
 * The state lives in user defaults, and the last test reads the card's texts from there too.
 */
#include "settings/HVQAppRatingPromoDefaults.h"

#include "config/HVQDefaults.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

namespace {

class AppRatingPromoDefaultsTest : public ::testing::Test {
protected:
    // Both overrides are static and would otherwise carry over into the next test.
    ~AppRatingPromoDefaultsTest() override
    {
        HVQAppRatingPromoDefaults::setRandomDrawForTesting({});
        HVQAppRatingPromoDefaults::setTreatmentForTesting(std::nullopt);
    }
    using D = HVQAppRatingPromoDefaults;
    static std::string version()
    {
        // The pointer is null when the value is no string; the result is then an empty string.
        auto const* text
            = core::Bundle::main().objectForInfoDictionaryKey(core::BundleShortVersionStringKey).asString();
        return text ? std::string(*text) : std::string();
    }
    // The due flag after each of n activations.
    static std::vector<bool> sessions(int n)
    {
        std::vector<bool> due;
        for (int i = 0; i < n; ++i) {
            D::updateAppRatingPromoDefaultsForNewSession();
            // The flag is read after each update because the next one can change it: treatment 1
            // gives false, true, false, false.
            due.push_back(D::appRatingPromoDisplayThisSession());
        }
        return due;
    }
    hvq::testing::TempContainer container;
};

}

TEST_F(AppRatingPromoDefaultsTest, TheCardIsDueInOneSessionOfEveryOtherVersion)
{
    struct Case {
        char const* what;
        std::int64_t draw;
        std::int64_t treatment;
        std::vector<bool> due;
    };
    // The draws lie on both sides of the limit: 4999 is in and 5000 is out. Treatment 1 makes
    // session 2 due and treatment 2 session 3, while 0 and 7 make none due.
    for (auto const& [what, draw, treatment, due] :
        std::vector<Case> { { "drawn in, treatment 1: the 2nd session", 4999, 1, { false, true, false, false } },
            { "drawn in, treatment 2: the 3rd session", 0, 2, { false, false, true, false } },
            { "drawn in, control: never", 10, 0, { false, false, false, false } },
            { "drawn in, an unknown treatment: never", 10, 7, { false, false, false, false } },
            { "drawn out: never, and the count stays", 5000, 1, { false, false, false, false } } }) {
        SCOPED_TRACE(what);
        // Clearing removes the stored version and the count, so the 4 or 1 expected below belongs
        // to this case alone.
        D::clearAllAppRatingPromoSettings();
        D::setRandomDrawForTesting([draw] { return draw; });
        D::setTreatmentForTesting(treatment);
        EXPECT_EQ(sessions(4), due);
        EXPECT_EQ(D::appRatingPromoCurrentVersion(), version());
        EXPECT_EQ(D::appRatingPromoSessionCount(), draw < 5000 ? 4 : 1);
    }

    // An update flips the version's flag and starts counting again, not due.
    D::clearAllAppRatingPromoSettings();
    D::setRandomDrawForTesting([] { return 0; });
    D::setTreatmentForTesting(1);
    EXPECT_EQ(sessions(2), (std::vector { false, true }));
    // A stored version that differs from the bundle's makes the next activation the first one
    // after an update. The flag was in, so it turns to out, although the draw is still 0.
    D::setAppRatingPromoCurrentVersion("0.0.1");
    EXPECT_EQ(sessions(3), (std::vector { false, false, false })) << "this version is out";
    EXPECT_FALSE(D::appRatingPromoDisplayThisVersion());
    D::setAppRatingPromoCurrentVersion("0.0.2");
    EXPECT_EQ(sessions(2), (std::vector { false, true })) << "and the next one in again";

    // The remote switch counts sessions in every version.
    D::setAppRatingPromoCurrentVersion("0.0.3");
    // The version before this one was in, so the flip alone would leave this one out; with the
    // switch on, its 2nd session is due all the same.
    core::UserDefaults::standard().set(HVQShouldShowAppPromoRatingForEveryVersionKey, core::Value(true));
    EXPECT_EQ(sessions(2), (std::vector { false, true }));

    // Clearing keeps the debug switch.
    core::UserDefaults::standard().set(HVQDefaultsAlwaysShowAppRatingPromo, core::Value(true));
    D::clearAllAppRatingPromoSettings();
    EXPECT_FALSE(D::appRatingPromoCurrentVersion());
    EXPECT_EQ(D::appRatingPromoSessionCount(), 0);
    EXPECT_TRUE(D::alwaysShowAppRatingPromo());
}

TEST_F(AppRatingPromoDefaultsTest, TextsComeFromTheConfigurationWithoutFallingBackPerKey)
{
    EXPECT_EQ(D::appRatingPromoUserPrompt(), "Do you like the Hovaquin app?");
    EXPECT_EQ(D::appRatingPromoTellUsHowToImproveRequest(), "Tell us how we could improve.");
    // Without a configured dictionary the texts above were complete. This one holds a string, a
    // number and no prompt, one entry for each outcome checked below.
    core::UserDefaults::standard().set(HVQAppRatingPromoKey,
        core::Value::dictionary({ { "yesTitle", core::Value("Merci !") }, { "noTitle", core::Value(3) } }));
    EXPECT_EQ(D::appRatingPromoYesTitle(), "Merci !");
    EXPECT_FALSE(D::appRatingPromoNoTitle()) << "a value that is no string";
    EXPECT_FALSE(D::appRatingPromoUserPrompt()) << "missing in a configured dictionary";
}
