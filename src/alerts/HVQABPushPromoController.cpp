#include "alerts/HVQABPushPromoController.h"

#include "alerts/HVQPellinoSubscription.h"
#include "foundation/DeviceAdditions.h"
#include "network/HVQAB.h"

HVQABPushPromoController::HVQABPushPromoController(std::shared_ptr<HVQAB const> ab)
    : m_ab(ab ? std::move(ab) : HVQAB::defaultManager())
{
}

bool HVQABPushPromoController::shouldPreventPushRegistration() const
{
    if (!isiPhoneUserInterface())
        return false;
    // Read from the archive each time: the app's manager may have stored a
    // device id since the last launch question.
    auto stored = HVQPellinoSubscription::persistedSubscription();
    if (stored && !stored->deviceID().empty())
        return false;
    return m_ab
        && m_ab->treatmentForExperimentWithIdentifier(HVQAB::pushPermissionExperimentIdentifier)
        == promoBannerBeforePromptTreatment;
}
