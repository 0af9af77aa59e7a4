/*
 * Passes a document value to the core JSON writer and returns its text.
 */
#include "demo/JsonText.h"

#include "platform/core/Json.h"

namespace demo {

std::string toJSON(core::Value const& value) { return core::Json::write(value); }

}
