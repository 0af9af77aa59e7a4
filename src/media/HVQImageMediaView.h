#pragma once

#include "media/HVQMediaView.h"

// A still image; also the base of the slideshow, movie and interactive views.
class HVQImageMediaView : public HVQMediaView {
public:
    static text::AttributedString infoStringForMultimedia(HVQMultimedia const& multimedia, int context);

protected:
    HVQImageMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();
};
