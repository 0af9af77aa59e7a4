#pragma once

#include <memory>

class HVQAB;

// The push-permission experiment at launch: on a phone that has no push
// device id yet, a variation that shows the promo banner before the
// system's prompt holds the launch's registration back (the banner asks
// first). The tablet shows no banner, so nothing holds it back there.
class HVQABPushPromoController {
public:
    // The variation of the push-permission experiment that shows the banner.
    static constexpr long promoBannerBeforePromptTreatment = 1;

    // Without a client, the app's shared one.
    explicit HVQABPushPromoController(std::shared_ptr<HVQAB const> ab = nullptr);

    bool shouldPreventPushRegistration() const;

private:
    std::shared_ptr<HVQAB const> m_ab;
};
