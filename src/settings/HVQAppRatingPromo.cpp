#include "settings/HVQAppRatingPromo.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cmath>

void HVQAppRatingPromo::encodeWithCoder(core::KeyedArchiver& coder) const { coder.encodeInt64("position", m_position); }

void HVQAppRatingPromoSectionFrontCell::didInit()
{
    ui::CollectionViewCell::didInit();
    m_question = core::make<ui::Label>();
    m_question->setFont(text::Font::boldSystemFont(17));
    m_question->setTextAlignment(text::TextAlignment::Center);
    m_question->setText("Enjoying the app?");
    contentView().addSubview(m_question);
    std::weak_ptr<HVQAppRatingPromoSectionFrontCell> weak
        = std::static_pointer_cast<HVQAppRatingPromoSectionFrontCell>(shared_from_this());
    auto button = [&](std::string title, bool positive) {
        auto b = core::make<ui::Button>(gfx::Rect { 0, 0, 140, 36 });
        b->setTitle(title, 0);
        b->setTitleColor(gfx::Color::rgba255(0, 122, 255), 0);
        b->addTarget(
            [weak, positive](ui::Control&, ui::Event*) {
                if (auto cell = weak.lock())
                    cell->answer(positive);
            },
            ui::ControlEventTouchUpInside);
        contentView().addSubview(b);
        return b;
    };
    m_positive = button("Yes!", true);
    m_negative = button("Not really", false);
}

void HVQAppRatingPromoSectionFrontCell::answer(bool positive)
{
    if (m_step == 0) {
        m_step = 1;
        m_liked = positive;
        if (m_userChoiceBlock)
            m_userChoiceBlock(positive);
        m_question->setText(positive ? "Would you rate us in the store?" : "Would you tell us how to do better?");
        m_positive->setTitle(positive ? "Rate the app" : "Send feedback", 0);
        m_negative->setTitle("No thanks", 0);
        return;
    }
    if (positive && m_takeActionBlock)
        m_takeActionBlock(m_liked);
    if (m_dismissBlock)
        m_dismissBlock();
}

void HVQAppRatingPromoSectionFrontCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    auto b = bounds();
    m_question->setFrame({ 16, 20, b.width() - 32, 24 });
    double x = std::floor(b.width() / 2);
    m_negative->setFrame({ x - 150, 64, 140, 36 });
    m_positive->setFrame({ x + 10, 64, 140, 36 });
}
