/*
 * Runs the two weather providers against a demo backend started for each fixture test and checks
 * what they deliver, what they request and what they keep in the cache. The fixture points the
 * service addresses at that backend, and its run helper turns a callback-style fetch into a
 * returned outcome by driving the harness until one callback fires. Tests steer the result by
 * moving the shared clock, planting canned answers or replacing the geocoder's places, then read
 * the backend's request list. These settings are process-wide, so the fixture's destructor puts
 * them back. The last test calls the parser directly and needs no backend.
 */
#include "markets/HVQMarluneWeatherConditionsParser.h"
#include "markets/HVQWeatherError.h"
#include "markets/HVQWeatherIcon.h"
#include "markets/HVQWeatherProviderAccuWeather.h"
#include "markets/HVQWeatherProviderMarlune.h"
#include "markets/HVQWeatherSettings.h"

#include "network/HVQNetworkClient.h"

#include "demo/Backend.h"
#include "demo/WeatherService.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Json.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/TLSTrust.h"
#include "platform/net/URLSession.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using Forecast = std::vector<std::shared_ptr<HVQWeatherConditions>>;

// Written out in full in the city search: this point appears there as 40.712800,-74.006000, with
// six decimals. The fetch helpers use it when a test names no place.
sys::Location const newYork(40.7128, -74.0060);
sys::Location const paris(48.8566, 2.3522);

// Gives a fixed answer to the provider's question about which host to use. Changing the answer
// means setting a new delegate, since the flag can't be altered after construction.
class Production : public HVQWeatherProviderAccuWeatherDelegate {
public:
    explicit Production(bool production)
        : m_production(production)
    {
    }
    bool shouldUseProduction() const override { return m_production; }

private:
    bool m_production;
};

// What a fetch delivered, and where.
template<typename T> struct Outcome {
    // Set by either callback and used as the condition that ends the wait in run. A finished fetch
    // fills value or error, depending on which callback came.
    bool done = false;
    bool onMainThread = false;
    std::optional<T> value;
    std::optional<core::Error> error;
};

// Each test gets its own backend, but addresses, trust file, geocoder places and network sessions
// are global to the process. Whatever the constructor or a test overrides there has to be undone
// in the destructor, or the next test inherits it.
class WeatherServicesTest : public ::testing::Test {
protected:
    WeatherServicesTest()
    {
        // The seed is fixed so that the demo content doesn't vary by choice of seed, and the empty
        // logger keeps requests out of the test output. Tests read the requests from the weather
        // service instead.
        backend = std::make_unique<demo::Backend>(demo::Backend::Options { .seed = 5,
            .requestLogger = [](demo::RequestRecord const&) {},
            .accountDataFolder = core::Container::home() + "/DemoServices/accounts" });
        auto started = backend->start();
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and can't be
        // used in a constructor. The lines below therefore run even when the backend didn't start.
        EXPECT_TRUE(started) << (started ? "" : started.error().localizedDescription());
        // The backend presents a certificate from its own authority, so that authority has to be
        // trusted before the first fetch.
        net::setAdditionalTrustedCertificatesFile(backend->accountService()->certificateAuthorityPath());
        auto base = backend->accountService()->baseURL();
        // The {subdomain} part is passed on literally. The provider fills it in for each request,
        // which is how the host chosen by the delegate shows up as a path segment in the recorded
        // requests.
        HVQWeatherSettings::setServiceBaseURLs(
            base + std::string(demo::WeatherService::accuWeatherPrefix) + "{subdomain}", base);
    }
    ~WeatherServicesTest() override
    {
        // Runs before the members are destroyed, so the backend object still exists here. It stops
        // answering before the addresses and trust settings that lead to it are withdrawn.
        backend->stop();
        HVQWeatherSettings::setServiceBaseURLs(std::nullopt, std::nullopt);
        sys::Geocoder::setPlacesForTesting(std::nullopt);
        net::setAdditionalTrustedCertificatesFile(std::nullopt);
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
    }

    demo::WeatherService& service() { return *backend->weatherService(); }

    // T can't be deduced from the arguments, so callers name it: it is the type the success
    // callback takes. Start is called once, at once, with the two callbacks, which is why callers
    // may capture their arguments by reference.
    template<typename T, typename Start> Outcome<T> run(Start start)
    {
        // Shared with both callbacks. If the wait below gives up and this function returns, a late
        // answer still writes into live memory and not into a finished stack frame.
        auto outcome = std::make_shared<Outcome<T>>();
        auto success = [outcome](T value) {
            outcome->done = true;
            outcome->onMainThread = core::DispatchQueue::main().isCurrent();
            outcome->value = std::move(value);
        };
        auto failure = [outcome](core::Error const& error) {
            outcome->done = true;
            outcome->onMainThread = core::DispatchQueue::main().isCurrent();
            outcome->error = error;
        };
        start(success, failure);
        // Always later, never from inside the call.
        EXPECT_FALSE(outcome->done);
        // Drives the main loop until a callback has run, with 30 as the limit. On a timeout the
        // test is marked failed, but the function still returns, with neither a value nor an
        // error.
        EXPECT_TRUE(harness.runUntil([&] { return outcome->done; }, 30));
        EXPECT_TRUE(outcome->onMainThread);
        return *outcome;
    }

    // The delivered value is itself a pointer, so the outcome holds an optional of a shared
    // pointer. Tests check both layers before they use the conditions. Passing std::nullopt asks
    // for no location, while leaving the argument out asks for New York.
    Outcome<std::shared_ptr<HVQWeatherConditions>> conditions(
        HVQWeatherProviderAccuWeather& provider, std::optional<sys::Location> at = newYork)
    {
        return run<std::shared_ptr<HVQWeatherConditions>>(
            [&](auto success, auto failure) { provider.fetchCurrentConditionsForLocation(at, success, failure); });
    }

    Outcome<Forecast> forecast(HVQWeatherProviderAccuWeather& provider, std::optional<sys::Location> at = newYork)
    {
        return run<Forecast>(
            [&](auto success, auto failure) { provider.fetchTwelveHourForecastForLocation(at, success, failure); });
    }

    // Replaces the fixture's delegate as well as making a provider. The fixture holds the delegate
    // for the rest of the test, so it doesn't depend on the provider to keep it alive.
    std::shared_ptr<HVQWeatherProviderAccuWeather> accuWeather(bool production = true)
    {
        auto provider = HVQWeatherProviderAccuWeather::providerWithConfiguredAPIKey(HVQNetworkClient::sharedClient());
        delegate = std::make_shared<Production>(production);
        provider->setDelegate(delegate);
        return provider;
    }

    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<Production> delegate;
};

using MarluneOutcome = Outcome<std::pair<std::shared_ptr<HVQWeatherConditions>, Forecast>>;

}

TEST_F(WeatherServicesTest, CommercialConditionsAreFetchedCachedAndReusedForHalfAnHour)
{
    auto provider = accuWeather();
    EXPECT_EQ(provider->apiKey(), "WxDemo7Kq2Lm");
    // Nothing is cached yet, so this fetch has to go to the service. The outcome stays in scope
    // because the reference taken from it below is compared with the later answers.
    auto first = conditions(*provider);
    ASSERT_FALSE(first.error) << first.error->localizedDescription();
    auto const& now = *first.value;
    ASSERT_TRUE(now && now->temperature());
    EXPECT_EQ(now->locationName(), "New York");
    EXPECT_EQ(now->temperature()->unit(), HVQWeatherTemperatureUnitFahrenheit);
    EXPECT_LT(now->weatherIcon(), 15u);
    // Compared for exact equality, so the clock must not move between the stamping of the
    // conditions and this line.
    EXPECT_EQ(now->timestamp(), core::Clock::now());
    auto requests = service().requests();
    // One fetch costs two requests: the first turns the coordinates into the service's key for the
    // city, and the second asks for the conditions under that key.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0],
        "/accuweather/api/locations/v1/cities/geoposition/search.json"
        "?q=40.712800,-74.006000&apikey=WxDemo7Kq2Lm&language=en");
    EXPECT_EQ(requests[1], "/accuweather/api/currentconditions/v1/349727.json?apikey=WxDemo7Kq2Lm&language=en");

    // Within 30 minutes, a place next door is answered from the cache.
    core::Clock::advance(1799);
    // The point lies 0.0021 degrees north and 0.0009 degrees east of the first one. The cache has
    // to match by nearness, since an exact comparison of coordinates would miss.
    auto cached = conditions(*provider, sys::Location(40.7149, -74.0051));
    ASSERT_TRUE(cached.value && *cached.value);
    EXPECT_TRUE((*cached.value)->isEqual(*now));
    EXPECT_EQ(service().requests().size(), 2u);

    // 1799 + 2 = 1801 seconds since the first answer, just past the limit of 1800. The request
    // count then goes from 2 to 4, so the city search is repeated along with the conditions.
    core::Clock::advance(2);
    auto fresh = conditions(*provider);
    ASSERT_TRUE(fresh.value && *fresh.value);
    EXPECT_EQ(service().requests().size(), 4u);
    EXPECT_EQ((*fresh.value)->timestamp(), core::Clock::now());
}

TEST_F(WeatherServicesTest, TheHostFollowsTheDelegateAndANewDelegateGetsANewClient)
{
    // Made without the accuWeather helper, which would set a delegate straight away. The first
    // case needs a provider that has none.
    auto provider = HVQWeatherProviderAccuWeather::providerWithConfiguredAPIKey(HVQNetworkClient::sharedClient());
    struct Case {
        std::optional<bool> production;
        char const* host;
    };
    // No delegate counts as not in production. The list goes to production, away and back again,
    // so a client kept from an earlier delegate would show up as the wrong host.
    Case const cases[] = { { std::nullopt, "apidev" }, { true, "api" }, { false, "apidev" }, { true, "api" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.host);
        delegate = c.production ? std::make_shared<Production>(*c.production) : nullptr;
        provider->setDelegate(delegate);
        service().clearRequests();
        // The clock stands still between cases, so without the flush the second case would be
        // answered from the cache and its request list would be empty.
        provider->flushSharedCache();
        auto outcome = conditions(*provider);
        ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
        auto requests = service().requests();
        ASSERT_FALSE(requests.empty());
        // The slash after the host matters: without it the prefix for "api" would also accept a
        // request that went to "apidev".
        EXPECT_TRUE(requests[0].starts_with(std::string("/accuweather/") + c.host + "/locations/")) << requests[0];
    }
}

TEST_F(WeatherServicesTest, TheForecastHasTwelveHoursInTheirUnitsAndExpiresByItsFirstHour)
{
    auto provider = accuWeather();
    auto hours = forecast(*provider);
    ASSERT_FALSE(hours.error) << hours.error->localizedDescription();
    ASSERT_EQ(hours.value->size(), 12u);
    // Refers into the outcome above, which must stay alive and unchanged because the expiry time
    // is worked out from this hour further down.
    auto const& first = (*hours.value)[0];
    EXPECT_EQ(first->locationName(), "New York");
    // Stamped with the hour it is for: the next full hour.
    ASSERT_TRUE(first->timestamp());
    EXPECT_GT(first->timestamp()->timeIntervalSince1970(), core::Clock::nowSeconds());
    // The city search comes first, so the forecast is the last request in the list. Its key ends
    // the path, without the suffix and the language that the current conditions carry.
    EXPECT_EQ(service().requests().back(), "/accuweather/api/forecasts/v1/hourly/12hour/349727?apikey=WxDemo7Kq2Lm");
    auto asked = service().requests().size();
    EXPECT_FALSE(provider->shouldUpdateWeatherForecastForLocation(newYork));
    // The returned hours don't matter here. The check is that the request count stays the same,
    // which agrees with the answer of shouldUpdateWeatherForecastForLocation.
    forecast(*provider);
    EXPECT_EQ(service().requests().size(), asked);
    // The forecast's age is counted from the hour it begins with, not from the time it was
    // fetched. If the first hour is 15:00, the clock now stands at 15:30:01, one second past the
    // half hour.
    core::Clock::advanceTo(core::Date::fromTimeIntervalSince1970(first->timestamp()->timeIntervalSince1970() + 1801));
    EXPECT_TRUE(provider->shouldUpdateWeatherForecastForLocation(newYork));

    // Hours in Celsius come back in Celsius; an unknown unit leaves the hour without a temperature.
    service().setCannedAnswer(demo::WeatherService::CannedAnswer {
        "/hourly/", 200, R"([{"EpochDateTime": 1457200800, "WeatherIcon": 7, "IconPhrase": "Cloudy",
                 "Temperature": {"Value": 4, "Unit": "C"}},
                {"EpochDateTime": 1457204400, "WeatherIcon": 12, "IconPhrase": "Showers",
                 "Temperature": {"Value": 4, "Unit": "X"}}, 17, "not an hour"])" });
    auto units = forecast(*provider);
    ASSERT_TRUE(units.value);
    // Four entries came in and two remain. The bare number and the string are skipped without
    // failing the whole forecast.
    ASSERT_EQ(units.value->size(), 2u);
    ASSERT_TRUE((*units.value)[0]->temperature());
    EXPECT_EQ((*units.value)[0]->temperature()->temperatureString(), "4°C");
    EXPECT_EQ((*units.value)[0]->weatherIcon(), HVQWeatherIconCloudy);
    // An hour with the unit X keeps its place and its time. Code that shows a forecast therefore
    // has to cope with an hour whose temperature is missing.
    EXPECT_FALSE((*units.value)[1]->temperature());
    EXPECT_EQ((*units.value)[1]->timestamp(), core::Date::fromTimeIntervalSince1970(1457204400));
}

TEST_F(WeatherServicesTest, AFailedOrMalformedCommercialAnswerIsAnErrorAndKeepsTheCache)
{
    auto provider = accuWeather();
    // Fills the cache with conditions and, below, with a forecast. These are the entries that
    // every failure in the table must leave untouched.
    auto good = conditions(*provider);
    ASSERT_TRUE(good.value && *good.value);
    auto goodForecast = forecast(*provider);
    ASSERT_TRUE(goodForecast.value);

    struct Case {
        char const* name;
        std::optional<demo::WeatherService::CannedAnswer> answer;
        char const* apiKey;
        // Where a pair is given, domain and code must both match. Where it is absent, the test
        // asks only that the error isn't a weather error.
        std::optional<std::pair<char const*, std::int64_t>> error; // none: the network client's own
    };
    // The kind of error depends on how far the answer gets. A bad status, broken JSON or an object
    // in place of the list fails in the network client. A list with nothing in it is an empty
    // response, and a list holding a 3 is badly formed. The city search has its own two cases: a
    // body carrying an error code, and a city that lacks its key.
    Case const cases[] = {
        { "server error", demo::WeatherService::CannedAnswer { "/currentconditions/", 500, R"({"Code": "x"})" },
            nullptr, std::nullopt },
        { "broken JSON", demo::WeatherService::CannedAnswer { "/currentconditions/", 200, "[{\"WeatherText\":" },
            nullptr, std::nullopt },
        { "object for the observations",
            demo::WeatherService::CannedAnswer { "/currentconditions/", 200, R"({"WeatherText": "Sunny"})" }, nullptr,
            std::nullopt },
        { "no observation", demo::WeatherService::CannedAnswer { "/currentconditions/", 200, "[]" }, nullptr,
            std::pair { "com.hovaquin.weather", HVQWeatherErrorResponseEmpty } },
        { "observation not an object", demo::WeatherService::CannedAnswer { "/currentconditions/", 200, "[3]" },
            nullptr, std::pair { "com.hovaquin.weather", HVQWeatherErrorResponseNotWellFormatted } },
        { "city search refused",
            demo::WeatherService::CannedAnswer { "/geoposition/", 200, R"({"Code": "ServiceError"})" }, nullptr,
            std::pair { "com.hovaquin.weather", HVQWeatherErrorUnknown } },
        { "city without a key", demo::WeatherService::CannedAnswer { "/geoposition/", 200, R"({"EnglishName": "X"})" },
            nullptr, std::pair { "com.hovaquin.weather", HVQWeatherErrorResponseNotWellFormatted } },
        { "wrong key", std::nullopt, "not-the-key", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the cached conditions too old to reuse, so each case really asks the service.
        // Failures don't renew the entry, which only grows older from round to round.
        core::Clock::advance(1801);
        service().setCannedAnswer(c.answer);
        // The key has to be in the defaults before the provider below is created, since that is
        // the point where the configured key is picked up. This is also why each case makes a
        // provider of its own.
        if (c.apiKey)
            core::UserDefaults::standard().set(HVQAccuWeatherAPIKeyDefaultsKey, core::Value(c.apiKey));
        auto refreshed = HVQWeatherProviderAccuWeather::providerWithConfiguredAPIKey(HVQNetworkClient::sharedClient());
        refreshed->setDelegate(delegate);
        auto outcome = conditions(*refreshed);
        ASSERT_TRUE(outcome.error);
        EXPECT_FALSE(outcome.value);
        if (c.error) {
            EXPECT_EQ(outcome.error->domain(), c.error->first);
            EXPECT_EQ(outcome.error->code(), c.error->second);
        } else {
            EXPECT_NE(outcome.error->domain(), "com.hovaquin.weather");
        }
        // The lookup returns the entry although it is more than half an hour old. Judging its age
        // is left to the fetch, so a failed refresh still leaves something to show.
        auto kept = provider->weatherCache()->cachedConditionsForLocation(&newYork);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->isEqual(**good.value));
        service().setCannedAnswer(std::nullopt);
        core::UserDefaults::standard().remove(HVQAccuWeatherAPIKeyDefaultsKey);
    }

    // The city's key is one path segment of the next request, whatever it holds.
    core::Clock::advance(1801);
    // The key holds characters that would change the address if copied as they are: a slash would
    // add a segment, a question mark would start the query and a hash would cut off the rest. They
    // are sent as %2F, %3F and %23, while the dots stay.
    service().setCannedAnswer(
        demo::WeatherService::CannedAnswer { "/geoposition/", 200, R"({"Key": "a/../b?c#d", "EnglishName": "X"})" });
    EXPECT_TRUE(conditions(*provider).error);
    EXPECT_EQ(service().requests().back(),
        "/accuweather/api/currentconditions/v1/a%2F..%2Fb%3Fc%23d.json?apikey=WxDemo7Kq2Lm&language=en");
    EXPECT_TRUE(provider->weatherCache()->cachedConditionsForLocation(&newYork)->isEqual(**good.value));

    // An answer without a single hour keeps the forecast too.
    service().setCannedAnswer(demo::WeatherService::CannedAnswer { "/hourly/", 200, R"([1, "two"])" });
    // The cached forecast is long out of date by now, so this does ask the service. The eight
    // cases and the step after them moved the clock by 9 x 1801 = 16209 seconds, over four hours,
    // and the first hour was at most one hour ahead.
    auto noHours = forecast(*provider);
    ASSERT_TRUE(noHours.error);
    EXPECT_TRUE(noHours.error->is(HVQWeatherErrorDomain, HVQWeatherErrorResponseEmpty));
    ASSERT_TRUE(provider->weatherCache()->cachedForecastForLocation(&newYork));
    EXPECT_EQ(provider->weatherCache()->cachedForecastForLocation(&newYork)->size(), 12u);
}

TEST_F(WeatherServicesTest, NoLocationOrNoSecureAddressAsksNothing)
{
    auto provider = accuWeather();
    // A missing location is reported through the failure callback, on the main thread and after
    // the call has returned, like any other error. The run helper checks that timing here too.
    auto none = conditions(*provider, std::nullopt);
    ASSERT_TRUE(none.error);
    EXPECT_TRUE(none.error->is(HVQWeatherErrorDomain, HVQWeatherErrorNoLocation));
    EXPECT_EQ(none.error->localizedDescription(), "A location was not provided.");
    auto noneForecast = forecast(*provider, std::nullopt);
    EXPECT_TRUE(noneForecast.error && noneForecast.error->code() == HVQWeatherErrorNoLocation);

    auto marlune = HVQWeatherProviderMarlune::providerWithNetworkClient(HVQNetworkClient::sharedClient());
    auto marluneNone = run<std::shared_ptr<HVQWeatherConditions>>([&](auto success, auto failure) {
        marlune->fetchCurrentConditionsForLocation(std::nullopt, success, failure);
    });
    EXPECT_TRUE(marluneNone.error && marluneNone.error->is(HVQWeatherErrorDomain, HVQWeatherErrorNoLocation));

    // Plain HTTP or the table's placeholder host: the key never travels.
    for (auto base :
        { backend->accountService()->baseURL(), std::string("https://api.accuweather.hovaquin.example") }) {
        auto plain = base;
        // Only the backend's own base is changed, from https to http: five characters are replaced
        // by four and the rest of the address is kept. The other base is used as written.
        if (plain.starts_with("https://127."))
            plain.replace(0, 5, "http");
        HVQWeatherSettings::setServiceBaseURLs(plain + "/accuweather/{subdomain}", plain);
        provider->flushSharedCache();
        auto refused = conditions(*provider);
        EXPECT_TRUE(refused.error) << plain;
        // This call takes no location, so the refusal can only come from the address and not from
        // a missing place.
        auto refusedMarlune = run<std::shared_ptr<HVQWeatherConditions>>(
            [&](auto success, auto failure) { marlune->fetchCurrentConditionsWithSuccess(success, failure); });
        EXPECT_TRUE(refusedMarlune.error) << plain;
    }
    // One count covers the whole test: the calls without a location and both rounds of refused
    // addresses must have sent nothing at all.
    EXPECT_EQ(service().requests().size(), 0u);
}

TEST_F(WeatherServicesTest, ThePublishersWeatherForAPlaceAndForTheNetworksPlace)
{
    auto provider = HVQWeatherProviderMarlune::providerWithNetworkClient(HVQNetworkClient::sharedClient());
    auto atParis = run<std::shared_ptr<HVQWeatherConditions>>(
        [&](auto success, auto failure) { provider->fetchCurrentConditionsForLocation(paris, success, failure); });
    ASSERT_FALSE(atParis.error) << atParis.error->localizedDescription();
    EXPECT_EQ((*atParis.value)->locationName(), "Paris");
    EXPECT_EQ((*atParis.value)->temperature()->unit(), HVQWeatherTemperatureUnitFahrenheit);
    // The coordinates never reach this service. The geocoder turns them into a city and a country
    // first, and those form the last path segment, with two dashes between them when there is no
    // state.
    EXPECT_EQ(service().requests().back(), "/services/weather/v2/current/iso-Paris--FR.json");

    // A place name with a space travels escaped and comes back as the same place.
    auto santaFe = run<std::shared_ptr<HVQWeatherConditions>>([&](auto success, auto failure) {
        // Goes through the geocoder to a city with a space in its name. Getting the same name back
        // shows that the escaping and the service's unescaping agree.
        provider->fetchCurrentConditionsForLocation(sys::Location(35.69, -105.94), success, failure);
    });
    ASSERT_TRUE(santaFe.value);
    EXPECT_EQ((*santaFe.value)->locationName(), "Santa Fe");

    auto week = run<std::pair<std::shared_ptr<HVQWeatherConditions>, Forecast>>([&](auto success, auto failure) {
        // This success callback takes two arguments, while run collects a single value. The lambda
        // packs both into a pair, and the failure callback is passed on as it is.
        provider->fetchCurrentConditionsAndSevenDayForecastWithSuccess(
            [success](std::shared_ptr<HVQWeatherConditions> now, Forecast days) {
                success(std::pair { now, days });
            },
            failure);
    });
    ASSERT_FALSE(week.error) << week.error->localizedDescription();
    auto const& [now, days] = *week.value;
    // No place was sent with this request, so the service picks one itself, and the demo service
    // picks New York.
    EXPECT_EQ(now->locationName(), "New York");
    ASSERT_EQ(days.size(), 7u);
    for (auto const& day : days) {
        ASSERT_TRUE(day->high() && day->low());
        EXPECT_GE(day->high()->value(), day->low()->value());
        // A day has no single reading, so its general temperature is the high. Code that treats
        // daily and current conditions alike depends on this.
        EXPECT_TRUE(day->temperature()->isEqual(*day->high()));
        EXPECT_TRUE(day->day());
    }
    EXPECT_EQ(service().requests().back(), "/services/weather/v2/current-and-seven-day-forecast.json");
}

TEST_F(WeatherServicesTest, EveryPlaceOfTheServiceIsFoundByTheGeocoderAndAnsweredAsItself)
{
    auto provider = HVQWeatherProviderMarlune::providerWithNetworkClient(HVQNetworkClient::sharedClient());
    // Walks the service's own table, so a place added there is tested without a change here. Its
    // name must survive the whole way from coordinates through geocoder and request path to the
    // answer.
    for (auto const& place : demo::WeatherService::places()) {
        SCOPED_TRACE(place.city);
        auto outcome = run<std::shared_ptr<HVQWeatherConditions>>([&](auto success, auto failure) {
            // The point is moved by a hundredth of a degree both ways, so the geocoder has to find
            // the nearby place and can't rely on equal coordinates.
            provider->fetchCurrentConditionsForLocation(
                sys::Location(place.latitude + 0.01, place.longitude - 0.01), success, failure);
        });
        ASSERT_TRUE(outcome.value) << outcome.error->localizedDescription();
        EXPECT_EQ((*outcome.value)->locationName(), place.city);
    }
}

TEST_F(WeatherServicesTest, PlacesAreEscapedAsOnePathSegment)
{
    // A null field is left out of the address altogether, which is not the same as an empty
    // string. An absent expectation means that the address must be refused.
    struct Case {
        char const* city;
        char const* state;
        char const* country;
        std::optional<std::string> expected;
    };
    // City and country are required, and a U.S. address also needs a state that isn't empty. With
    // a state the three parts are joined directly, as in BostonMAUS. Without one, two dashes stand
    // between city and country. Escaping works on UTF-8 bytes, so the single letter ü becomes
    // %C3%BC.
    Case const cases[] = {
        { "Paris", nullptr, "FR", "Paris--FR" },
        { "Boston", "MA", "US", "BostonMAUS" },
        { "Santa Fe", "NM", "US", "Santa%20FeNMUS" },
        { "Boston", nullptr, "US", std::nullopt },
        { "Boston", "", "US", std::nullopt },
        { nullptr, "MA", "US", std::nullopt },
        { "Paris", nullptr, nullptr, std::nullopt },
        { "../a/b?x=1#top", nullptr, "FR", "..%2Fa%2Fb%3Fx%3D1%23top--FR" },
        { "Zürich", nullptr, "CH", "Z%C3%BCrich--CH" },
    };
    for (auto const& c : cases) {
        core::Dictionary address;
        if (c.city)
            address.set("City", core::Value(c.city));
        if (c.state)
            address.set("State", core::Value(c.state));
        if (c.country)
            address.set("CountryCode", core::Value(c.country));
        EXPECT_EQ(MRQMarluneWeatherAPIClient::encodedLocationWithDictionary(core::Value(address)), c.expected)
            << (c.city ? c.city : "(no city)");
    }

    // A U.S. place without a state, or no place at all, asks the service nothing.
    auto provider = HVQWeatherProviderMarlune::providerWithNetworkClient(HVQNetworkClient::sharedClient());
    // Leaves the geocoder one place, New York without its state. The first point below finds it
    // but can't be encoded, and the second finds no place. Both end in the same weather error. The
    // fixture's destructor restores the normal places.
    sys::Geocoder::setPlacesForTesting(std::vector<sys::Geocoder::Place> { { newYork, 5000,
        core::Value::dictionary({ { "City", core::Value("New York") }, { "CountryCode", core::Value("US") } }) } });
    for (auto const& at : { newYork, sys::Location(-45, 170) }) {
        auto outcome = run<std::shared_ptr<HVQWeatherConditions>>(
            [&](auto success, auto failure) { provider->fetchCurrentConditionsForLocation(at, success, failure); });
        ASSERT_TRUE(outcome.error);
        EXPECT_TRUE(outcome.error->is(HVQWeatherErrorDomain, HVQWeatherErrorUnknown));
    }
    EXPECT_EQ(service().requests().size(), 0u);
}

TEST_F(WeatherServicesTest, ThePublishersBadAnswersAreWeatherErrors)
{
    auto provider = HVQWeatherProviderMarlune::providerWithNetworkClient(HVQNetworkClient::sharedClient());
    struct Case {
        char const* name;
        bool forecast;
        demo::WeatherService::CannedAnswer answer;
        std::optional<std::int64_t> code; // none: the network client's own error
    };
    // The same fragment, "/current", matches both requests, since the combined forecast path
    // starts with it as well. The mark for the default place sits at the root of a current answer
    // but inside the results of a combined one, so the two forms need separate cases.
    Case const cases[] = {
        { "default place", false,
            { "/current", 200, R"({"is_default": true, "results": [{"temp": 50, "city": "X", "icon": 1}]})" },
            HVQWeatherErrorUnsupported },
        { "results not a list", false, { "/current", 200, R"({"results": {"temp": 50}})" },
            HVQWeatherErrorResponseNotWellFormatted },
        { "no results", false, { "/current", 200, R"({"results": []})" }, HVQWeatherErrorResponseEmpty },
        { "result without a temperature", false, { "/current", 200, R"({"results": [{"city": "X"}]})" },
            HVQWeatherErrorResponseNotWellFormatted },
        { "list root", false, { "/current", 200, R"([1])" }, std::nullopt },
        { "server error", false, { "/current", 503, R"({"status": "ERROR"})" }, std::nullopt },
        { "forecast of the default place", true,
            { "/current", 200, R"({"results": {"is_default": true, "current": [{"temp": 1}],
                                     "seven_day_forecast": [{"high": 2, "low": 1}]}})" },
            HVQWeatherErrorUnsupported },
        { "forecast missing", true, { "/current", 200, R"({"results": {"current": [{"temp": 1}]}})" },
            HVQWeatherErrorResponseNotWellFormatted },
        { "forecast empty", true,
            { "/current", 200, R"({"results": {"current": [{"temp": 1}], "seven_day_forecast": []}})" },
            HVQWeatherErrorResponseEmpty },
        { "no day readable", true,
            { "/current", 200,
                R"({"results": {"current": [{"temp": 1}], "seven_day_forecast": [{"high": "hot"}, 4, {"low": 2}]}})" },
            HVQWeatherErrorResponseEmpty },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        service().setCannedAnswer(c.answer);
        std::optional<core::Error> error;
        if (c.forecast) {
            // Success would bring two values that nobody looks at, so it is reduced to a plain 0.
            // If it did come, the error would stay empty and the assertion after the branch would
            // fail.
            error = run<int>([&](auto success, auto failure) {
                provider->fetchCurrentConditionsAndSevenDayForecastWithSuccess(
                    [success](std::shared_ptr<HVQWeatherConditions>, Forecast) { success(0); }, failure);
            }).error;
        } else {
            error = run<std::shared_ptr<HVQWeatherConditions>>([&](auto success, auto failure) {
                provider->fetchCurrentConditionsWithSuccess(success, failure);
            }).error;
        }
        ASSERT_TRUE(error);
        if (c.code)
            EXPECT_TRUE(error->is(HVQWeatherErrorDomain, *c.code)) << error->domain() << " " << error->code();
        else
            EXPECT_NE(error->domain(), HVQWeatherErrorDomain);
    }
}

// Needs no fixture, because the parser's functions are static and work on JSON values alone.
TEST(MarluneWeatherConditionsParser, ReadsNumbersOrDigitStringsAndRefusesObjectsWithoutTemperatures)
{
    auto day = core::Json::parse(
        R"({"phrase": "Rain", "city": "Boston", "day": "Tuesday", "high": "61", "low": 48, "icon": "18"})");
    ASSERT_TRUE(day);
    // The high comes as the string "61" and the low as the number 48, and both are read. The icon
    // is accepted as a string of digits as well.
    auto parsed = HVQMarluneWeatherConditionsParser::forecastConditionsWithDictionary(*day);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->high()->temperatureString(), "61°F");
    EXPECT_EQ(parsed->low()->temperatureString(), "48°F");
    EXPECT_EQ(parsed->weatherIcon(), HVQWeatherIconRain);
    EXPECT_EQ(parsed->day(), "Tuesday");
    // A day needs a readable high and a readable low. The four texts fail in turn on a high that
    // isn't a number, a missing low, a root that isn't an object, and a current temperature with
    // neither bound.
    for (auto text : { R"({"high": "warm", "low": 1})", R"({"high": 3})", R"([1])", R"({"temp": 3})" }) {
        auto json = core::Json::parse(text);
        ASSERT_TRUE(json);
        EXPECT_FALSE(HVQMarluneWeatherConditionsParser::forecastConditionsWithDictionary(*json)) << text;
    }
    auto current = core::Json::parse(R"({"temp": -4, "description": "Snow", "city": "Oslo", "icon": 0})");
    ASSERT_TRUE(current);
    auto now = HVQMarluneWeatherConditionsParser::currentConditionsWithDictionary(*current);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->temperature()->temperatureString(), "-4°F");
    // An icon number of 0 counts as no icon and doesn't make the conditions invalid. The negative
    // temperature above is kept with its sign.
    EXPECT_EQ(now->weatherIcon(), HVQWeatherIcon::none);
}
