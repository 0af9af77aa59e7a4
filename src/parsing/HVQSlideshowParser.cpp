/*
 * Reads a slideshow dictionary into an HVQKAPISlideshow and, for callers wanting the model object,
 * passes that on to the multimedia translator. Both helpers are made on first use without a lock,
 * so calls on one parser must not overlap.
 */
#include "parsing/HVQSlideshowParser.h"

#include "foundation/DictionaryAdditions.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQSlideshow.h"
#include "parsing/HVQImageParser.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"
#include "parsing/HVQParserConfiguration.h"

HVQSlideshowParser::HVQSlideshowParser(std::shared_ptr<HVQImageParser> imageParser)
    : m_imageParser(std::move(imageParser))
{
}

std::shared_ptr<HVQKAPISlideshow> HVQSlideshowParser::KAPISlideShowWithDictionary(
    core::Value const& inner, HVQParserConfiguration const* configuration)
{
    if (!inner.isDictionary() || !configuration)
        return nullptr;
    auto slideshow = std::make_shared<HVQKAPISlideshow>();
    std::vector<std::shared_ptr<HVQKAPIImage>> slides;
    // Without a "slides" array the slideshow is still returned, just with no slides; null is kept
    // for refused input.
    if (auto const* elements = arrayForKey(inner, "slides")) {
        for (auto const& element : *elements) {
            auto slide = imageParser()->KAPIImageWithDictionary(element, configuration->preferredCropsForSlideshow());
            if (!slide)
                continue;
            // A slide that does not read uses up no rank.
            slide->setRank(static_cast<std::int64_t>(slides.size()));
            // Comes after the rank is taken from the size, so ranks start at 0: if the second of
            // three elements does not read, the others get 0 and 1.
            slides.push_back(std::move(slide));
        }
    }
    slideshow->setSlides(std::move(slides));
    return slideshow;
}

std::shared_ptr<HVQSlideshow> HVQSlideshowParser::slideShowWithDictionary(
    core::Value const& inner, HVQParserConfiguration const* configuration)
{
    // Refused input reaches the translator as a null pointer. Otherwise the temporary owns the
    // slideshow until the call has returned.
    return multimediaTranslator()->translateSlideshow(KAPISlideShowWithDictionary(inner, configuration).get());
}

std::shared_ptr<HVQImageParser> const& HVQSlideshowParser::imageParser()
{
    if (!m_imageParser)
        m_imageParser = std::make_shared<HVQImageParser>();
    return m_imageParser;
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQSlideshowParser::multimediaTranslator()
{
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}
