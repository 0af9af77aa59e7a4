#pragma once

#include "platform/core/Value.h"

// What the remote configuration says of ads, stored where the ads library
// reads it: the ad server's provider (always 0), the taxonomy exceptions
// ("dfpTaxonomyExceptions", string pairs only), the sections without paid
// posts ("paidPostsDisabledSections", an array) and, on the tablet, the
// per-session cap of full-page ads ("MaximumInterstitialAdsPerSession").
// Values of another type leave the stored ones alone.
void HVQAdUpdateFromRemoteConfiguration(core::Dictionary const& configuration);
