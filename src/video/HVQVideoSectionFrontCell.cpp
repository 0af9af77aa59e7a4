#include "video/HVQVideoSectionFrontCell.h"

#include "video/HVQVideoViewController.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"

#include <cmath>

void HVQVideoSectionFrontCell::didInit()
{
    ui::CollectionViewCell::didInit();
    auto label = [&](double size, bool bold) {
        auto l = core::make<ui::Label>();
        l->setFont(bold ? text::Font::boldSystemFont(size) : text::Font::systemFont(size));
        l->setNumberOfLines(bold ? 2 : 1);
        contentView().addSubview(l);
        return l;
    };
    m_headlineLabel = label(17, true);
    m_channelLabel = label(12, false);
    m_showLabel = label(12, false);
}

void HVQVideoSectionFrontCell::setVideoViewController(std::shared_ptr<HVQVideoViewController> controller)
{
    if (m_videoViewController && m_videoViewController->isViewLoaded())
        m_videoViewController->view()->removeFromSuperview();
    m_videoViewController = std::move(controller);
    if (m_videoViewController)
        contentView().addSubview(m_videoViewController->view());
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::setHeadlineLabelText(std::string text) { m_headlineLabel->setText(std::move(text)); }
void HVQVideoSectionFrontCell::setChannelLabelText(std::string text) { m_channelLabel->setText(std::move(text)); }
void HVQVideoSectionFrontCell::setShowLabelText(std::string text) { m_showLabel->setText(std::move(text)); }

void HVQVideoSectionFrontCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    auto b = bounds();
    double playerHeight = std::floor(b.width() * 9 / 16);
    if (m_videoViewController)
        m_videoViewController->view()->setFrame({ 0, 0, b.width(), playerHeight });
    double y = playerHeight + 8;
    m_channelLabel->setFrame({ 0, y, b.width(), 18 });
    m_headlineLabel->setFrame({ 0, y + 20, b.width(), 46 });
    m_showLabel->setFrame({ 0, y + 68, b.width(), 18 });
}

void HVQVideoSectionFrontCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    setVideoViewController(nullptr);
}
