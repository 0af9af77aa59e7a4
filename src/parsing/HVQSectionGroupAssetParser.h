#pragma once

#include "platform/core/Value.h"

#include <memory>

class HVQKAPISectionGroupAsset;
class HVQKAPISectionGroupAssetTranslator;
class HVQMultimediaParser;
class HVQParserConfiguration;
class HVQSectionGroupAsset;

// Reads one entry of a front group: the story's asset id and how to show it.
class HVQSectionGroupAssetParser {
public:
    explicit HVQSectionGroupAssetParser(std::shared_ptr<HVQMultimediaParser> multimediaParser);
    HVQSectionGroupAssetParser();

    // None unless the entry is an object and a configuration is given; an
    // entry with no known key still reads.
    std::shared_ptr<HVQKAPISectionGroupAsset> KAPISectionGroupAssetWithDictionary(
        core::Value const& dictionary, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQSectionGroupAsset> sectionGroupAssetWithDictionary(
        core::Value const& dictionary, HVQParserConfiguration const* configuration);

    std::shared_ptr<HVQMultimediaParser> const& multimediaParser();
    void setMultimediaParser(std::shared_ptr<HVQMultimediaParser> value) { m_multimediaParser = std::move(value); }
    std::shared_ptr<HVQKAPISectionGroupAssetTranslator> const& translator();
    void setTranslator(std::shared_ptr<HVQKAPISectionGroupAssetTranslator> value) { m_translator = std::move(value); }

private:
    std::shared_ptr<HVQMultimediaParser> m_multimediaParser;
    std::shared_ptr<HVQKAPISectionGroupAssetTranslator> m_translator;
};
