#include "alerts/HVQABPushPromoController.h"

#include "alerts/HVQPellinoSubscription.h"
#include "foundation/DeviceAdditions.h"
#include "network/HVQAB.h"

HVQABPushPromoController::HVQABPushPromoController(std::shared_ptr<HVQAB const> ab)
    : m_ab(std::move(ab))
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
    // The shared client only when the answer depends on it.
    auto ab = m_ab ? m_ab : HVQAB::defaultManager();
    return ab
        && ab->treatmentForExperimentWithIdentifier(HVQAB::pushPermissionExperimentIdentifier)
        == promoBannerBeforePromptTreatment;
}
