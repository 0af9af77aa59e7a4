#pragma once

#include "media/HVQImageMediaView.h"

// The promotional image of an interactive (or its text alone for an article
// interactive without image): the interactive's intro line, then the owning
// article's summary; a tap online asks the delegate to open it.
class HVQInteractiveMediaView : public HVQImageMediaView {
public:
    // The info text, paragraph-styled for the context.
    static text::AttributedString infoStringForMultimedia(HVQMultimedia const& multimedia, int context);
    // The intro line and the caption, before paragraph styling.
    static text::AttributedString infoStringBelowWithMultimedia(HVQMultimedia const& multimedia, int context);
    // The owning article's summary and a blank, in the caption font.
    static text::AttributedString attributedCaptionWithMultimedia(HVQMultimedia const& multimedia, int context);
    void mediaViewWasTapped(ui::GestureRecognizer& sender) override;

protected:
    HVQInteractiveMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();
};
