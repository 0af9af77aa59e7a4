#pragma once

#include "platform/core/Value.h"

#include <memory>

class HVQKAPIMultimediaTranslator;
class HVQKAPINewsVideo;
class HVQNewsVideo;

// Reads the inner "video" object of a video asset: geometry, channel, show,
// playlist and the two renditions the app plays.
class HVQNewsVideoParser {
public:
    HVQNewsVideoParser() = default;

    std::shared_ptr<HVQKAPINewsVideo> KAPINewsVideoWithDictionary(core::Value const& video) const;
    std::shared_ptr<HVQNewsVideo> newsVideoWithDictionary(core::Value const& video);

    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
