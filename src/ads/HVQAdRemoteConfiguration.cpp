/*
 * Checks each remote ad setting on its own and writes it through the setter of the class that uses
 * it, so one bad value doesn't stop the others.
 */
#include "ads/HVQAdRemoteConfiguration.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQPaidPostAd.h"
#include "foundation/DeviceAdditions.h"

#include <map>

void HVQAdUpdateFromRemoteConfiguration(core::Dictionary const& configuration)
{
    HVQAdRequest::setDefaultProviderType(0);
    if (auto const* exceptions = configuration.find("dfpTaxonomyExceptions");
        exceptions && exceptions->asDictionary()) {
        // The collected pairs replace the stored map as a whole: non-string values are skipped,
        // and an empty dictionary clears the earlier exceptions.
        std::map<std::string, std::string> pairs;
        for (auto const& [key, value] : *exceptions->asDictionary()) {
            if (auto const* text = value.asString())
                pairs[std::string(key)] = std::string(*text);
        }
        HVQAdRequest::setDFPTaxonomyExceptions(pairs);
    }
    if (auto const* disabled = configuration.find("paidPostsDisabledSections"); disabled && disabled->asArray()) {
        std::vector<std::string> names;
        for (auto const& name : *disabled->asArray()) {
            if (auto const* text = name.asString())
                names.emplace_back(*text);
        }
        HVQPaidPostAd::setPaidPostsDisabledSectionNames(std::move(names));
    }
    if (auto const* cap = configuration.find("MaximumInterstitialAdsPerSession");
        cap && cap->isNumber() && isiPadUserInterface()) {
        auto value = cap->integerValue();
        // Clamped before the cast: -5 becomes 0, which stops interstitials, instead of a huge cap.
        HVQAdFetcher::setMaximumInterstitialsToShow(value < 0 ? 0u : static_cast<unsigned>(value));
    }
}
