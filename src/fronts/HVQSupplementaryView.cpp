/*
 * Touch handling for the supplementary view: the recognizer's callback finds its view and passes
 * itself to the handler, which informs the delegate and then sets the alpha.
 */
#include "fronts/HVQSupplementaryView.h"

#include "fronts/HVQFrontConstants.h"

void HVQSupplementaryView::didInit()
{
    // Captures nothing and asks the recognizer for its view, so the recognizer this view owns
    // holds no reference back through the callback.
    m_touchDownGestureRecognizer
        = std::make_shared<HVQTouchDownGestureRecognizer>([](ui::GestureRecognizer& recognizer) {
              auto* view = dynamic_cast<HVQSupplementaryView*>(recognizer.view());
              auto* touchDown = dynamic_cast<HVQTouchDownGestureRecognizer*>(&recognizer);
              if (view && touchDown)
                  view->handleTouch(*touchDown);
          });
    addGestureRecognizer(m_touchDownGestureRecognizer);
    m_animationDuration = HVQSectionFrontHighlightAnimationDuration;
    m_highlightedAlpha = HVQSectionFrontHighlightedAlpha;
}

void HVQSupplementaryView::handleTouch(HVQTouchDownGestureRecognizer& recognizer)
{
    // Held for the call: the delegate may drop the view.
    auto self = shared_from_this();
    unsigned state = recognizer.touchDownState();
    if (auto delegate = m_delegate.lock())
        delegate->tappableViewDidModifyState(*this, state);
    if (state == 1)
        setAlpha(m_highlightedAlpha);
    else
        ui::View::animate(m_animationDuration, [this] { setAlpha(HVQSectionFrontUnhighlightedAlpha); });
    // The delegate is locked again because the state callback above may have replaced or cleared
    // it.
    if (recognizer.state() == ui::GestureRecognizerState::Ended)
        if (auto delegate = m_delegate.lock())
            delegate->tappableViewWasTapped(*this);
}
