#include "media/HVQSlideshowImageViewController.h"

#include "media/HVQImageMediaView.h"

#include "model/HVQImage.h"
#include "model/HVQModelKinds.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"

#include "platform/core/Make.h"
#include "platform/sdk/CallLog.h"
#include "platform/text/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <fmt/format.h>

std::shared_ptr<ui::NavigationController> HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQSection> const& section,
    std::shared_ptr<HVQDeepLinkRouter> const& router)
{
    if (!multimedia || !(isSlideshow(multimedia.get()) || isImage(multimedia.get())))
        return nullptr;
    sdk::CallLog::shared().record("media", "modalNavigationControllerForMultimedia",
        core::Value::dictionary({ { "url", core::Value(multimedia->url()) },
            { "section", core::Value(section ? section->uniqueFeedName() : std::string()) } }));
    auto slideshow = core::make<HVQSlideshowImageViewController>(multimedia, section, router);
    auto navigation = core::make<ui::NavigationController>(slideshow);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    return navigation;
}

HVQSlideshowImageViewController::HVQSlideshowImageViewController(std::shared_ptr<HVQMultimedia> multimedia,
    std::shared_ptr<HVQSection> section, std::shared_ptr<HVQDeepLinkRouter> router)
    : m_multimedia(std::move(multimedia))
    , m_section(std::move(section))
    , m_router(std::move(router))
{
    if (auto slideshow = std::dynamic_pointer_cast<HVQSlideshow>(m_multimedia))
        m_slides = slideshow->slides();
    else if (auto image = std::dynamic_pointer_cast<HVQImage>(m_multimedia))
        m_slides.push_back(image);
    setTitle(m_multimedia ? m_multimedia->title() : std::string());
}

void HVQSlideshowImageViewController::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::black());
    m_counterLabel = core::make<ui::Label>();
    m_counterLabel->setFont(text::Font::systemFont(14));
    m_counterLabel->setTextColor(gfx::Color::whiteColor());
    m_counterLabel->setTextAlignment(text::TextAlignment::Center);
    view()->addSubview(m_counterLabel);
    std::weak_ptr<ui::ViewController> weak = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        core::make<ui::BarButtonItem>("Done", ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto controller = weak.lock())
                controller->dismissViewController(true);
        }));
    showSlideAtIndex(0);
}

void HVQSlideshowImageViewController::showSlideAtIndex(std::size_t index)
{
    if (index >= m_slides.size())
        return;
    m_currentIndex = index;
    if (!viewIfLoaded())
        return;
    if (m_slideView)
        m_slideView->removeFromSuperview();
    m_slideView = std::static_pointer_cast<HVQImageMediaView>(HVQMediaView::mediaViewWithMultimedia(
        m_slides[index], { 0, 0, view()->bounds().width(), view()->bounds().height() }, HVQMediaViewContextArticle));
    if (m_slideView) {
        m_slideView->setBackgroundColor(gfx::Color::black());
        view()->insertSubview(m_slideView, 0);
    }
    m_counterLabel->setText(fmt::format("{} of {}", index + 1, m_slides.size()));
    layoutSlide();
}

void HVQSlideshowImageViewController::viewWillLayoutSubviews() { layoutSlide(); }

void HVQSlideshowImageViewController::layoutSlide()
{
    if (!viewIfLoaded())
        return;
    auto bounds = view()->bounds();
    double top = 64;
    double bottom = 40;
    if (m_slideView && !m_slides.empty()) {
        double width = std::min(bounds.width() - 80, 900.0);
        auto size = HVQMediaView::sizeThatFits(
            { width, bounds.height() - top - bottom }, *m_slides[m_currentIndex], HVQMediaViewContextArticle);
        m_slideView->setFrame({ std::floor((bounds.width() - width) / 2),
            top + std::max(0.0, std::floor((bounds.height() - top - bottom - size.height) / 2)), width, size.height });
    }
    m_counterLabel->setFrame({ 0, bounds.height() - bottom, bounds.width(), 24 });
}
