// Both weather services' answers come from outside: any JSON is read into
// the services' records and translated without a crash, every icon is one
// of the fifteen or none, and what is translated survives the cache's archive.
#include "markets/AWRAccuWeatherModels.h"
#include "markets/HVQMarluneWeatherConditionsParser.h"
#include "markets/HVQWeatherIcon.h"

#include "platform/core/Json.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Reads one JSON answer with the models of both services, translates each result into the common
// conditions record, and passes it to a check that aborts on an icon out of range or on an
// archived copy that does not decode to an equal record. The location is read from the same
// answer, because the AccuWeather translations need one. A null record counts as refused and
// passes.
void check(std::shared_ptr<HVQWeatherConditions> const& conditions)
{
    if (!conditions)
        return;
    // An icon of 14 passes; 15 aborts unless it is the value for none.
    if (conditions->weatherIcon() != HVQWeatherIcon::none && conditions->weatherIcon() >= 15)
        std::abort();
    if (auto temperature = conditions->temperature())
        (void)temperature->kelvin()->fahrenheit()->celsius()->temperatureString();
    (void)conditions->description();
    auto archive = core::KeyedArchiver::archivedData(conditions);
    if (!archive)
        std::abort();
    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQWeatherConditions>(*archive);
    if (!decoded || !*decoded || !(*decoded)->isEqual(*conditions))
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Done once per process, before check reads its first archive.
    static bool const registered = [] {
        HVQWeatherConditions::registerArchiveClasses();
        return true;
    }();
    (void)registered;
    auto parsed = core::Json::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!parsed)
        return 0;
    auto const& answer = *parsed;
    auto place = AWRLocation::locationWithJSON(answer);
    (void)place->description();
    // The whole answer is tried as a record, and so is each element if it is a list: a list of two
    // gives three candidates. The pointers reach into parsed, which must outlive the loop.
    std::vector<core::Value const*> elements { &answer };
    if (auto const* list = answer.asArray())
        for (auto const& element : *list)
            elements.push_back(&element);
    for (auto const* element : elements) {
        check(AWRWeatherConditions::conditionsFromJSON(*element)->translateToHVQWeatherConditionsForLocation(*place));
        check(AWRWeatherForecastConditions::forecastConditionsWithJSON(*element)
                  ->translateToHVQWeatherConditionsForLocation(*place));
        check(HVQMarluneWeatherConditionsParser::currentConditionsWithDictionary(*element));
        check(HVQMarluneWeatherConditionsParser::forecastConditionsWithDictionary(*element));
    }
    return 0;
}
