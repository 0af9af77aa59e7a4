/*
 * Runs the rating prompt, a card that first asks a question and then, in the same place, offers a
 * follow-up link. The controls for both steps are created together and the second set stays
 * transparent until an answer arrives. The answer is stored first, and the texts and callbacks are
 * derived from it. Frames are computed from the card's bounds, each building on the container's or
 * on a neighbour's. A collection cell wraps the card for use in a list.
 */
#include "settings/HVQAppRatingPromo.h"

#include "settings/HVQAppRatingPromoDefaults.h"

#include "config/HVQiOSNewsApp.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQBlockBasedButton.h"
#include "foundation/ImageAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"

#include <cmath>

void HVQAppRatingPromo::encodeWithCoder(core::KeyedArchiver& coder) const { coder.encodeInt64("position", m_position); }

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

}

void HVQAppRatingPromoView::didInit() { setupControls(); }

void HVQAppRatingPromoView::setupControls()
{
    auto container = core::make<ui::View>(gfx::Rect {});
    container->setBackgroundColor(gfx::Color::whiteColor());
    // Added first so that it lies behind the rest. The controls become its siblings, not its
    // children, which is why their frames are in the card's coordinates.
    addSubview(container);
    m_container = container;
    // Works through m_container, so that pointer must be set before this call.
    configureContainerShadow();

    // Adds each label to the card before returning it; the members hold only weak pointers, so the
    // subview list has to keep it alive.
    auto label = [&](double size) {
        auto made = core::make<ui::Label>(gfx::Rect {});
        made->setBackgroundColor(container->backgroundColor());
        made->setTextColor(gfx::Color::black());
        made->setTextAlignment(text::TextAlignment::Center);
        made->setFont(brasselBoldFontOfSize(size));
        addSubview(made);
        return made;
    };
    auto message = label(17);
    message->setNumberOfLines(2);
    message->setText(HVQAppRatingPromoDefaults::appRatingPromoUserPrompt().value_or(""));
    m_messageLabel = message;

    std::weak_ptr<HVQAppRatingPromoView> weakSelf = std::static_pointer_cast<HVQAppRatingPromoView>(shared_from_this());
    auto segments = core::make<ui::SegmentedControl>();
    // The positions carry meaning: responseSegmentedControlValueChanged() reads index 1 as Yes and
    // anything else as No.
    segments->insertSegment(localized("No"), 0);
    segments->insertSegment(localized("Yes"), 1);
    segments->addTarget(
        [weakSelf](ui::Control&, ui::Event*) {
            if (auto self = weakSelf.lock())
                self->responseSegmentedControlValueChanged();
        },
        ui::ControlEventValueChanged);
    addSubview(segments);
    m_segmentedControl = segments;

    auto heading = label(21);
    // The heading is part of the second step, so it stays invisible until the reader answers; the
    // link below starts the same way.
    heading->setAlpha(0);
    m_helpUsTitleLabel = heading;

    auto link = core::make<ui::Button>(gfx::Rect {});
    link->setAlpha(0);
    link->titleLabel()->setFont(brasselBoldFontOfSize(18));
    link->addTarget(
        [weakSelf](ui::Control&, ui::Event*) {
            if (auto self = weakSelf.lock())
                self->helpUsOutButtonPressed();
        },
        ui::ControlEventTouchUpInside);
    addSubview(link);
    m_helpUsOutButton = link;

    auto close = core::make<HVQBlockBasedButton>(gfx::Rect {}, 3);
    close->setImage(templateImageNamed("HVQProductsViewCloseButton"), ui::ControlStateNormal);
    close->setAccessibilityLabel("Dismiss");
    close->addTarget(
        [weakSelf](ui::Control&, ui::Event*) {
            if (auto self = weakSelf.lock())
                self->dismissButtonPressed();
        },
        ui::ControlEventTouchUpInside);
    addSubview(close);
    m_dismissButton = close;
    // Gives the controls their frames at once, without waiting for the next layout pass.
    layoutSubviews();
}

void HVQAppRatingPromoView::setShadowHidden(bool hidden)
{
    m_shadowHidden = hidden;
    configureContainerShadow();
}

void HVQAppRatingPromoView::configureContainerShadow()
{
    auto container = containerView();
    // The container is missing until the controls are set up. A call to setShadowHidden() before
    // then is still remembered in m_shadowHidden and takes effect when setupControls() comes here.
    if (!container)
        return;
    auto& layer = container->layer();
    layer.setShadowOffset({ 0, 0 });
    if (m_shadowHidden) {
        layer.setCornerRadius(0);
        layer.setShadowColor(backgroundColor());
        layer.setShadowRadius(0);
        layer.setShadowOpacity(0);
    } else {
        layer.setCornerRadius(5);
        layer.setShadowColor(hvqcolor::gray80Color());
        layer.setShadowRadius(2);
        layer.setShadowOpacity(0.2);
    }
}

// Centres a box 120 high with 10 points at each side. At the minimum height of 140 and a width of
// 320 it is 300 wide and starts at 10, 10.
gfx::Rect HVQAppRatingPromoView::containerViewFrame() const
{
    auto b = bounds();
    return { 10, std::ceil((b.height() - 120) / 2), b.width() - 20, 120 };
}

gfx::Rect HVQAppRatingPromoView::messageLabelFrame() const
{
    auto f = containerViewFrame();
    return { 10, f.minY() + 12, f.width(), 40 };
}

// In the same 320 by 140 card the message spans 22 to 62, so this starts at 74 and ends at 114,
// inside the container's lower edge at 130.
gfx::Rect HVQAppRatingPromoView::responseSegmentedControlFrame() const
{
    return { std::ceil((bounds().width() - 200) / 2), messageLabelFrame().maxY() + 12, 200, 40 };
}

// Takes over the message's place: 28 to 68 in that card, against 22 to 62 for the message. The two
// overlap, so only one may be visible at a time.
gfx::Rect HVQAppRatingPromoView::helpUsTitleLabelFrame() const
{
    auto f = containerViewFrame();
    return { 10, f.minY() + 18, f.width(), 40 };
}

gfx::Rect HVQAppRatingPromoView::helpUsOutButtonFrame() const
{
    return { 10, helpUsTitleLabelFrame().maxY(), containerViewFrame().width(), 30 };
}

// Sits over the container's top right corner, 6 points beyond it both upwards and to the right.
gfx::Rect HVQAppRatingPromoView::dismissButtonFrame() const
{
    return { bounds().width() - 40 - 4, containerViewFrame().minY() - 6, 40, 40 };
}

void HVQAppRatingPromoView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (auto v = containerView())
        v->setFrame(containerViewFrame());
    if (auto v = messageLabel())
        v->setFrame(messageLabelFrame());
    if (auto v = responseSegmentedControl())
        v->setFrame(responseSegmentedControlFrame());
    if (auto v = helpUsTitleLabel())
        v->setFrame(helpUsTitleLabelFrame());
    if (auto v = helpUsOutButton())
        v->setFrame(helpUsOutButtonFrame());
    if (auto v = dismissButton())
        v->setFrame(dismissButtonFrame());
}

// Any answer other than Yes, including none yet, selects the No wording; a text that is not
// configured becomes an empty string.
std::string HVQAppRatingPromoView::helpUsTitleMessage() const
{
    auto title = m_answer == Yes ? HVQAppRatingPromoDefaults::appRatingPromoYesTitle()
                                 : HVQAppRatingPromoDefaults::appRatingPromoNoTitle();
    return title.value_or("");
}

text::AttributedString HVQAppRatingPromoView::helpUsButtonTextWithColor(std::optional<gfx::Color> color) const
{
    auto request = m_answer == Yes ? HVQAppRatingPromoDefaults::appRatingPromoRateUsOnAppStoreRequest()
                                   : HVQAppRatingPromoDefaults::appRatingPromoTellUsHowToImproveRequest();
    text::Attributes attributes;
    attributes.emplace(std::string(text::attr::ForegroundColor), color.value_or(hvqcolor::blueLinkColor()));
    attributes.emplace(std::string(text::attr::Font), text::AttributeValue(brasselMediumFontOfSize(17)));
    return text::AttributedString(request.value_or(""), std::move(attributes));
}

void HVQAppRatingPromoView::responseSegmentedControlValueChanged()
{
    auto segments = responseSegmentedControl();
    // Must come first, since the callback's argument and the texts fetched below all depend on
    // m_answer.
    m_answer = segments && segments->selectedSegmentIndex() == 1 ? Yes : No;
    if (m_userChoiceBlock)
        m_userChoiceBlock(m_answer == Yes);
    // The link is still transparent here, so its new titles are in place before it fades in.
    if (auto link = helpUsOutButton()) {
        link->setAttributedTitle(helpUsButtonTextWithColor(hvqcolor::blueLinkColor()), ui::ControlStateNormal);
        link->setAttributedTitle(
            helpUsButtonTextWithColor(hvqcolor::blueLinkColor().withAlpha(0.5)), ui::ControlStateHighlighted);
    }
    // The view may be gone by the time the transition runs its closure, so that closure locks a
    // weak pointer.
    std::weak_ptr<HVQAppRatingPromoView> weakSelf = std::static_pointer_cast<HVQAppRatingPromoView>(shared_from_this());
    ui::View::transition(messageLabel(), 0.3, ui::AnimationOptionTransitionCrossDissolve, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (auto heading = self->helpUsTitleLabel()) {
            heading->setText(self->helpUsTitleMessage());
            heading->setAlpha(1);
        }
        // The casts give both controls one common pointer type, which the braced list needs in
        // order to be looped over.
        for (auto const& gone : { std::static_pointer_cast<ui::View>(self->responseSegmentedControl()),
                 std::static_pointer_cast<ui::View>(self->messageLabel()) }) {
            if (gone)
                gone->setAlpha(0);
        }
        if (auto link = self->helpUsOutButton())
            link->setAlpha(1);
    });
}

void HVQAppRatingPromoView::helpUsOutButtonPressed()
{
    if (m_takeActionBlock)
        m_takeActionBlock(m_answer == Yes);
}

void HVQAppRatingPromoView::dismissButtonPressed()
{
    // A No counts as answered too, so the block receives false only if the card is closed before
    // any choice.
    if (m_dismissBlock)
        m_dismissBlock(m_answer != NotAnswered);
}

void HVQAppRatingPromoSectionFrontCell::didInit()
{
    ui::CollectionViewCell::didInit();
    setBackgroundColor(gfx::Color::whiteColor());
    contentView().setBackgroundColor(gfx::Color::whiteColor());
    // Must exist before the cell's block setters or layoutSubviews() are used, as they dereference
    // it without a check.
    m_view = core::make<HVQAppRatingPromoView>(contentView().bounds());
    // Comes before setShadowHidden(), which copies the card's background colour into the shadow
    // colour.
    m_view->setBackgroundColor(backgroundColor());
    m_view->setShadowHidden(true);
    contentView().addSubview(m_view);
}

void HVQAppRatingPromoSectionFrontCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    auto b = contentView().bounds();
    m_view->setFrame({ 0, 0, b.width(), b.height() });
}

void rateApp()
{
    // The store's web page: the desktop has no store application of its own.
    auto url = HVQiOSNewsApp().itunesURL();
    // Without a store address the call ends quietly, and the caller is not told that nothing was
    // opened.
    if (!url)
        return;
    auto& application = ui::Application::shared();
    if (application.canOpenURL(url->absoluteString()))
        application.openURL(url->absoluteString());
}
