#include "video/HVQVideoSectionFrontCell.h"

#include "video/HVQVideoViewController.h"

#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace {

constexpr int videoViewTag = 100;

std::string uppercase(std::string text)
{
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The height of the text in a box of this width and 50 points, rounded up.
double heightFor(ui::Label const& label, double width)
{
    if (label.text().empty())
        return 0;
    return std::ceil(std::min(50.0, label.sizeThatFits({ width, 50 }).height));
}

}

void HVQVideoSectionFrontCell::didInit()
{
    ui::CollectionViewCell::didInit();
    setBackgroundColor(hvqcolor::multimediaSectionBackgroundColor());
    contentView().setBackgroundColor(hvqcolor::multimediaSectionBackgroundColor());
    auto label = [&](std::shared_ptr<text::Font> font, int lines) {
        auto l = core::make<ui::Label>();
        l->setFont(std::move(font));
        l->setNumberOfLines(lines);
        l->setBackgroundColor(hvqcolor::multimediaSectionBackgroundColor());
        contentView().addSubview(l);
        return l;
    };
    m_headlineLabel = label(quelmontMediumFontOfSize(20), 0);
    m_showLabel = label(brasselMediumFontOfSize(11), 1);
    m_channelLabel = label(brasselMediumFontOfSize(13), 0);
}

ui::View* HVQVideoSectionFrontCell::videoView() const { return contentView().viewWithTag(videoViewTag); }

void HVQVideoSectionFrontCell::setVideoViewController(std::shared_ptr<HVQVideoViewController> controller)
{
    if (auto* view = videoView(); view && !controller)
        view->removeFromSuperview();
    if (m_videoViewController && m_videoViewController != controller && m_videoViewController->isViewLoaded())
        m_videoViewController->view()->removeFromSuperview();
    m_videoViewController = std::move(controller);
    if (m_videoViewController) {
        m_videoViewController->view()->setTag(videoViewTag);
        contentView().addSubview(m_videoViewController->view());
    }
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::setHeadlineLabelText(std::string text)
{
    m_headlineLabel->setText(std::move(text));
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::setChannelLabelText(std::string text)
{
    m_channelLabel->setText(std::move(text));
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::setShowLabelText(std::string text)
{
    m_showLabel->setText(uppercase(std::move(text)));
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    auto b = contentView().bounds();
    double w = b.width() - 32;
    double hShow = heightFor(*m_showLabel, w), hChannel = heightFor(*m_channelLabel, w),
           hHeadline = heightFor(*m_headlineLabel, w);
    m_showLabel->setFrame({ 16, 16, w, hShow });
    double videoY = 16 + hShow + 8;
    double videoHeight = std::max(0.0, b.height() - 16 - hShow - 8 - hChannel - 10 - hHeadline - 8);
    if (auto* view = videoView())
        view->setFrame({ 16, videoY, w, videoHeight });
    m_channelLabel->setFrame({ 16, videoY + videoHeight + 10, w, hChannel });
    m_headlineLabel->setFrame({ 16, videoY + videoHeight + 10 + hChannel + 8, w, hHeadline });
}

void HVQVideoSectionFrontCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    m_headlineLabel->setText("");
    m_channelLabel->setText("");
    m_showLabel->setText("");
    setVideoViewController(nullptr);
}
