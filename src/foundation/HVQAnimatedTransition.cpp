/*
 * Ties an interactive transition to a view controller and a gesture recognizer, and takes the
 * recognizer off its view when it is replaced or the transition is destroyed.
 */
#include "foundation/HVQAnimatedTransition.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace {

void detach(ui::GestureRecognizer& recognizer)
{
    if (auto view = recognizer.viewHandle())
        view->removeGestureRecognizer(&recognizer);
}

}

HVQInteractiveTransition::~HVQInteractiveTransition()
{
    if (m_gestureRecognizer)
        detach(*m_gestureRecognizer);
}

void HVQInteractiveTransition::wireToViewController(ui::ViewController& controller)
{
    m_wiredViewController = std::static_pointer_cast<ui::ViewController>(controller.shared_from_this());
    auto* navigation = controller.navigationController();
    m_parentNavigationController
        = navigation ? std::static_pointer_cast<ui::NavigationController>(navigation->shared_from_this()) : nullptr;
    // Comes last, so that an override can already read both controllers.
    prepareGestureRecognizerInViewController(controller);
}

void HVQInteractiveTransition::setGestureRecognizer(std::shared_ptr<ui::GestureRecognizer> recognizer)
{
    // Setting the current recognizer again would otherwise detach it and leave it in use without a
    // view.
    if (recognizer == m_gestureRecognizer)
        return;
    if (m_gestureRecognizer)
        detach(*m_gestureRecognizer);
    m_gestureRecognizer = std::move(recognizer);
}
