/*
 * Turns a slideshow value into one of two slideshow models, depending on the method called. The
 * image parser and the multimedia translator are shared helpers that callers can replace between
 * calls.
 */
#pragma once

#include "platform/core/Value.h"

#include <memory>

// Forward declarations are enough here, because the header uses these types only through pointers.
class HVQImageParser;
class HVQKAPIMultimediaTranslator;
class HVQKAPISlideshow;
class HVQParserConfiguration;
class HVQSlideshow;

// Reads the inner "imageslideshow" object: its slides, ranked in the order
// in which they read.
class HVQSlideshowParser {
public:
    explicit HVQSlideshowParser(std::shared_ptr<HVQImageParser> imageParser = nullptr);

    // Both readers borrow the configuration through a plain pointer to const and take no ownership
    // of it.
    std::shared_ptr<HVQKAPISlideshow> KAPISlideShowWithDictionary(
        core::Value const& slideshow, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQSlideshow> slideShowWithDictionary(
        core::Value const& slideshow, HVQParserConfiguration const* configuration);

    std::shared_ptr<HVQImageParser> const& imageParser();
    void setImageParser(std::shared_ptr<HVQImageParser> value) { m_imageParser = std::move(value); }
    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQImageParser> m_imageParser;
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
