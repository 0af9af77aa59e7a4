/*
 * Archives an image, judges whether its size suits a lead position and styles its caption and
 * credit. File bytes and caption markup come from the model hooks, while the credit is styled
 * here.
 */
#include "model/HVQImage.h"

#include "model/HVQModelHooks.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Strings.h"

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <fmt/format.h>

namespace {

inline constexpr std::string_view widthKey = "width";
inline constexpr std::string_view heightKey = "height";

}

std::vector<std::string> HVQImage::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQImage::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeMultimediaWithCoder(coder);
    // Only the multimedia part and the two dimensions are stored; the HVQPhoto base adds nothing
    // to the archive.
    model_coding::encodeOptionalDouble(coder, widthKey, m_width);
    model_coding::encodeOptionalDouble(coder, heightKey, m_height);
}

void HVQImage::initWithCoder(core::KeyedUnarchiver& coder)
{
    initMultimediaWithCoder(coder);
    m_width = model_coding::decodeOptionalDouble(coder, widthKey);
    m_height = model_coding::decodeOptionalDouble(coder, heightKey);
}

std::shared_ptr<HVQImage> HVQImage::multimediaImage() const
{
    // None for an image that no shared_ptr owns.
    return std::const_pointer_cast<HVQImage>(std::static_pointer_cast<HVQImage const>(weak_from_this().lock()));
}

bool HVQImage::canBeHero() const
{
    // The fraction is cut off first, so 639.9 counts as 639 and fails; a missing width counts as
    // 0. A square is tall, so 640 by 640 fails as well, while 640 by 480 passes.
    if (static_cast<long long>(m_width.value_or(0)) < 640)
        return false;
    return !isTall();
}

std::string HVQImage::cropInformationForDisplay() const
{
    return fmt::format("{}\n{} {}\n", crop(), static_cast<long long>(m_width.value_or(0)),
        static_cast<long long>(m_height.value_or(0)));
}

std::optional<core::Data> HVQImage::imageData() const { return HVQModelHooks::current().multimediaImageData(*this); }

bool HVQImage::isAnimatedGIF() const
{
    auto data = imageData();
    return data && isAnimatedGIFData(*data);
}

std::optional<text::AttributedString> HVQImage::attributedCaptionSummary() const
{
    if (caption().empty())
        return std::nullopt;
    return HVQModelHooks::current().attributedImageCaption(*this);
}

std::optional<text::AttributedString> HVQImage::attributedCaptionCredit() const
{
    if (credit().empty())
        return std::nullopt;
    text::ParagraphStyle style;
    style.setLineSpacing(2);
    style.setParagraphSpacingBefore(3);
    text::Attributes attributes;
    // A light grey, about 0.65 of full white.
    attributes.emplace(text::attr::ForegroundColor, gfx::Color::white(165.0 / 255.0));
    attributes.emplace(text::attr::ParagraphStyle, style);
    // If the font cannot be found, the credit is still returned, just without a font attribute.
    if (auto font = text::Font::named("HVQBrassel-Medium", 11))
        attributes.emplace(text::attr::Font, font);
    return text::AttributedString(core::uppercased(credit()), attributes);
}
