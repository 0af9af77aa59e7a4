#pragma once

#include "media/HVQImageMediaView.h"

// The lead image of a slideshow; a tap opens the slideshow.
class HVQSlideshowMediaView : public HVQImageMediaView {
public:
    static text::AttributedString infoStringForMultimedia(HVQMultimedia const& multimedia, int context);
    static text::AttributedString infoStringOverlayWithMultimedia(HVQMultimedia const& multimedia, int context);
    static text::AttributedString infoStringBelowWithMultimedia(HVQMultimedia const& multimedia, int context);
    // Offline with slides missing: the offline alert; otherwise the delegate
    // begins the slideshow.
    void mediaViewWasTapped(ui::GestureRecognizer& sender) override;

protected:
    HVQSlideshowMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();
};
