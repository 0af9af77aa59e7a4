#pragma once

#include "media/HVQImageMediaView.h"

// The promotional image of an interactive (or its text alone for an article
// interactive without image); a tap online asks the delegate to open it.
class HVQInteractiveMediaView : public HVQImageMediaView {
public:
    static text::AttributedString infoStringForMultimedia(HVQMultimedia const& multimedia, int context);
    void mediaViewWasTapped(ui::GestureRecognizer& sender) override;

protected:
    HVQInteractiveMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();
};
