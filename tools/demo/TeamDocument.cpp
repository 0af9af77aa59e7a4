/*
 * Builds a JSON document of four fixed teams with invented members. One generator, seeded from the
 * argument and a label, supplies both the team sizes and the Writer's names, so the order of the
 * draws decides the result.
 */
#include "demo/TeamDocument.h"

#include "demo/JsonText.h"
#include "demo/Random.h"
#include "demo/Text.h"

#include "platform/core/Value.h"

namespace demo {

std::string teamDocumentJSON(std::uint64_t seed)
{
    Rng rng(Rng::mix(seed, Rng::hashString("team")));
    Writer writer("technology", rng);
    core::Array teams;
    for (auto const* name : { "Product", "Design", "Engineering", "Quality" }) {
        core::Array members;
        // A remainder of 0 to 4 on top of 3 gives three to seven members.
        auto count = 3 + rng.next() % 5;
        for (std::uint64_t i = 0; i < count; ++i) {
            auto person = writer.personName();
            // Everything before the last space is the first name; without a space the last name
            // stays empty.
            auto space = person.rfind(' ');
            auto first = space == std::string::npos ? person : person.substr(0, space);
            auto last = space == std::string::npos ? std::string() : person.substr(space + 1);
            members.push_back(
                core::Value::dictionary({ { "firstName", core::Value(first) }, { "lastName", core::Value(last) } }));
        }
        teams.push_back(core::Value::dictionary(
            { { "displayName", core::Value(name) }, { "teamMembers", core::Value(std::move(members)) } }));
    }
    return toJSON(core::Value::dictionary({ { "teams", core::Value(std::move(teams)) } }));
}

}
