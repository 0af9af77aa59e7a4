/*
 * Checks how a location becomes a placemark, using a table of places set by the test, a property
 * list with unusable entries, and the bundled table. The fixture turns the asynchronous callback
 * into a returned Answer by running the main loop until it comes. Its destructor takes the test's
 * table away again, so one test's places do not answer in the next.
 */
#include "platform/system/Geocoder.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PropertyList.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

namespace {

class GeocoderTest : public ::testing::Test {
protected:
    ~GeocoderTest() override { sys::Geocoder::setPlacesForTesting(std::nullopt); }

    struct Answer {
        bool done = false;
        bool onMainThread = false;
        std::vector<std::shared_ptr<sys::Placemark>> placemarks;
        std::optional<core::Error> error;
    };

    Answer reverse(sys::Location const& location)
    {
        // Shared with the callback rather than kept on the stack, so a callback that comes after
        // the wait has given up still writes to live memory.
        auto answer = std::make_shared<Answer>();
        sys::Geocoder().reverseGeocodeLocation(location, [answer](auto placemarks, core::Error const* error) {
            answer->done = true;
            answer->onMainThread = core::DispatchQueue::main().isCurrent();
            answer->placemarks = std::move(placemarks);
            if (error)
                answer->error = *error;
        });
        // The loop has not run yet, so an answer here would mean the callback was called from
        // inside the request.
        EXPECT_FALSE(answer->done);
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return answer->done; }));
        EXPECT_TRUE(answer->onMainThread);
        return *answer;
    }
};

core::Value address(char const* city) { return core::Value::dictionary({ { "City", core::Value(city) } }); }

}

TEST_F(GeocoderTest, TheNearestPlaceWithinItsRadiusAnswers)
{
    sys::Geocoder::setPlacesForTesting(std::vector<sys::Geocoder::Place> {
        { sys::Location(48.8566, 2.3522), 30000, address("Paris") },
        { sys::Location(48.80, 2.13), 30000, address("Versailles") },
        { sys::Location(-33.87, 151.21), 1000, address("Sydney") },
    });
    struct Case {
        sys::Location at;
        char const* city; // none: no place
    };
    // The radii are in metres. The first two places lie about 17 km apart, each inside the other's
    // 30 km, so distance decides and not table order: (48.81, 2.15) is some 16 km from Paris,
    // which comes first and would also cover it, but about 2 km from Versailles.
    Case const cases[] = {
        { sys::Location(48.85, 2.35), "Paris" },
        { sys::Location(48.81, 2.15), "Versailles" },
        { sys::Location(-33.87, 151.21), "Sydney" },
        // Twenty kilometres from Sydney's centre is outside its radius.
        { sys::Location(-34.05, 151.21), nullptr },
        { sys::Location(0, 0), nullptr },
    };
    for (auto const& c : cases) {
        auto answer = reverse(c.at);
        if (!c.city) {
            // No place is reported as an error together with an empty list, not as an empty
            // success.
            EXPECT_TRUE(answer.placemarks.empty());
            ASSERT_TRUE(answer.error);
            EXPECT_TRUE(answer.error->is(sys::GeocoderErrorDomain, sys::GeocoderErrorNoResult));
            continue;
        }
        ASSERT_EQ(answer.placemarks.size(), 1u) << c.city;
        EXPECT_FALSE(answer.error);
        EXPECT_EQ(answer.placemarks[0]->addressDictionary()["City"].stringView(), c.city);
    }
}

TEST_F(GeocoderTest, TheTableSkipsEntriesItCannotUseAndTheBundleHasOne)
{
    // The first entry has no radius and is kept with the default of 25000. The others are dropped
    // one by one: a longitude that is a string, an address that is a string, and an entry that is
    // no dictionary.
    auto list = core::PropertyList::read(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
  <dict><key>latitude</key><real>1</real><key>longitude</key><real>2</real>
        <key>address</key><dict><key>City</key><string>Kept</string></dict></dict>
  <dict><key>latitude</key><real>1</real><key>longitude</key><string>east</string>
        <key>address</key><dict/></dict>
  <dict><key>latitude</key><real>1</real><key>longitude</key><real>2</real><key>address</key><string>x</string></dict>
  <string>not a place</string>
</array></plist>)");
    ASSERT_TRUE(list);
    auto places = sys::Geocoder::placesFromPropertyList(*list);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].radius, 25000);
    // A root that is not an array gives an empty table rather than a failure.
    EXPECT_TRUE(sys::Geocoder::placesFromPropertyList(core::Value("no list")).empty());

    // This test sets no table, so the answer comes from the bundled places, through the
    // synchronous lookup that needs no run loop.
    auto paris = sys::Geocoder::placemarksNear(sys::Location(48.86, 2.35));
    ASSERT_EQ(paris.size(), 1u);
    EXPECT_EQ(paris[0]->addressDictionary()["CountryCode"].stringView(), "FR");
}
