#include "video/HVQVideoPosterView.h"

#include "foundation/HVQNamedImages.h"
#include "foundation/ViewAdditions.h"

#include "platform/core/Make.h"
#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

HVQVideoPosterView::HVQVideoPosterView()
    : ui::View(gfx::Rect { 0, 0, 320, 180 })
{
}

void HVQVideoPosterView::didInit()
{
    setBackgroundColor(gfx::Color::black());
    setClipsToBounds(true);
    m_image = core::make<ui::ImageView>();
    m_image->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(m_image);
    std::weak_ptr<HVQVideoPosterView> weak = std::static_pointer_cast<HVQVideoPosterView>(shared_from_this());
    m_play = core::make<ui::Button>(gfx::Rect { 0, 0, 64, 64 });
    m_play->setImage(HVQNamedImages::multimediaSectionFrontPlayIcon(), 0);
    m_play->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock())
                if (auto d = self->m_delegate.lock())
                    d->posterViewWasTapped(*self);
        },
        ui::ControlEventTouchUpInside);
    addSubview(m_play);
    m_replay = core::make<ui::Button>(gfx::Rect { 0, 0, 96, 32 });
    m_replay->setTitle("↺ Replay", 0);
    m_replay->setTitleColor(gfx::Color::white(1), 0);
    m_replay->setBackgroundColor(gfx::Color { 0, 0, 0, 0.5 });
    m_replay->addTarget(
        [weak](ui::Control& sender, ui::Event*) {
            if (auto self = weak.lock())
                if (auto d = self->m_delegate.lock())
                    d->posterViewDidTapReplayButton(*self, static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
    addSubview(m_replay);
    m_duration = core::make<ui::Label>();
    m_duration->setFont(text::Font::boldSystemFont(13));
    m_duration->setTextColor(gfx::Color::white(1));
    m_duration->setBackgroundColor(gfx::Color { 0, 0, 0, 0.55 });
    m_duration->setTextAlignment(text::TextAlignment::Center);
    addSubview(m_duration);
    apply();
}

std::shared_ptr<gfx::Image const> HVQVideoPosterView::posterImage() const { return m_image->image(); }

void HVQVideoPosterView::setPosterImage(std::shared_ptr<gfx::Image const> image, bool animated)
{
    setImage(m_image, std::move(image), animated ? 1 : 0);
}

std::string HVQVideoPosterView::durationText() const { return m_duration->text(); }

void HVQVideoPosterView::setDurationText(std::string text, bool)
{
    m_duration->setText(std::move(text));
    setNeedsLayout();
    apply();
}

void HVQVideoPosterView::transitionToPrePlayState()
{
    m_look = Look::PrePlay;
    apply();
}

void HVQVideoPosterView::transitionToPausedPlayStateWithReplayButton(bool replay)
{
    m_look = replay ? Look::PausedWithReplay : Look::Paused;
    apply();
}

void HVQVideoPosterView::transitionToPostPlayState()
{
    m_look = Look::PostPlay;
    apply();
}

void HVQVideoPosterView::endLoadingState()
{
    if (m_look == Look::Loading)
        m_look = Look::PrePlay;
    apply();
}

void HVQVideoPosterView::apply()
{
    m_play->setHidden(m_look == Look::Loading);
    m_replay->setHidden(m_look != Look::PausedWithReplay && m_look != Look::PostPlay);
    m_duration->setHidden(m_look != Look::PrePlay || m_duration->text().empty());
    m_image->setAlpha(m_look == Look::PrePlay ? 1 : 0.6);
}

void HVQVideoPosterView::layoutSubviews()
{
    auto b = bounds();
    m_image->setFrame(b);
    m_play->setFrame({ b.width() / 2 - 32, b.height() / 2 - 32, 64, 64 });
    m_replay->setFrame({ b.width() / 2 - 48, b.height() / 2 + 40, 96, 32 });
    double w = std::max(48.0, m_duration->text().size() * 9.0 + 12);
    m_duration->setFrame({ b.width() - w - 8, b.height() - 30, w, 22 });
}
