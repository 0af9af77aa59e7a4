/*
 * Archives an interactive's label text on top of the inherited state, and picks the image that
 * stands for it.
 */
#include "model/HVQArticleInteractive.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view multimediaLabelTextKey = "multimediaLabelText";

}

std::vector<std::string> HVQArticleInteractive::archiveClassHierarchy() const
{
    // Runs from this class up to the root. A subclass lists the whole chain again with its own
    // name in front, so a change of base class must be made in both lists.
    return { std::string(archiveName), std::string(HVQInteractive::archiveName),
        std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQArticleInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    HVQInteractive::encodeWithCoder(coder);
    coder.encodeString(multimediaLabelTextKey, m_multimediaLabelText);
}

void HVQArticleInteractive::initWithCoder(core::KeyedUnarchiver& coder)
{
    HVQInteractive::initWithCoder(coder);
    m_multimediaLabelText = model_coding::decodeString(coder, multimediaLabelTextKey);
}

std::shared_ptr<HVQImage> HVQArticleInteractive::multimediaImage() const
{
    // The cast gives null for absent media or another class, and the type is read only after it
    // succeeds. An HVQImage whose type is not "promo" falls through to the article's image.
    if (auto image = std::dynamic_pointer_cast<HVQImage>(promotionalMedia());
        image && promotionalMedia()->assetType() == "promo")
        return image;
    auto shown = article();
    return shown ? shown->promotionalMedia3x2Image() : nullptr;
}
