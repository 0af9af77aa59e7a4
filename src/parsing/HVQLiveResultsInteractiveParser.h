#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string_view>

class HVQKAPIInteractive;
class HVQKAPIMultimediaTranslator;
class HVQLiveResultsInteractive;
class HVQParserConfiguration;

// Reads a live-results element of "liveResults": a page of running results
// shown in a web view, sized for the phone or spanning the tablet's front.
class HVQLiveResultsInteractiveParser {
public:
    HVQLiveResultsInteractiveParser() = default;

    std::shared_ptr<HVQKAPIInteractive> KAPILiveResultsInteractiveWithDictionary(
        core::Value const& dictionary, std::string_view sectionName, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQLiveResultsInteractive> liveResultsInteractiveWithDictionary(
        core::Value const& dictionary, std::string_view sectionName, HVQParserConfiguration const* configuration);

    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
