/*
 * Holds one subscription name and writes it to and reads it from a keyed archive. Archives are
 * written by the public class but decoded through a private subclass that takes the unarchiver, so
 * registerArchiveClass has to run before a stored list is read.
 */
#include "alerts/HVQForcedPellinoSubscription.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>
#include <mutex>

namespace {

// Part of the stored format: under another key, names already archived would decode as empty.
constexpr std::string_view nameKey = "HVQForcedPellinoSubscriptionCodingKeySubscriptionName";

// Decodes to an empty holder for an empty name; the list drops those.
class DecodedForcedSubscription : public HVQForcedPellinoSubscription {
public:
    explicit DecodedForcedSubscription(core::KeyedUnarchiver& coder)
        : HVQForcedPellinoSubscription(coder.decodeString(nameKey).value_or(""))
    {
    }
};

}

std::shared_ptr<HVQForcedPellinoSubscription> HVQForcedPellinoSubscription::make(std::string subscriptionName)
{
    if (subscriptionName.empty())
        return nullptr;
    return std::make_shared<HVQForcedPellinoSubscription>(std::move(subscriptionName));
}

HVQForcedPellinoSubscription::HVQForcedPellinoSubscription(std::string subscriptionName)
    : m_name(std::move(subscriptionName))
{
}

void HVQForcedPellinoSubscription::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(nameKey, m_name);
}

void HVQForcedPellinoSubscription::registerArchiveClass()
{
    static std::once_flag once;
    // The registered name has to equal archiveClassName(). The once flag lets callers ask for
    // registration as often as they like.
    std::call_once(once,
        [] { core::ArchiveClassRegistry::registerClass<DecodedForcedSubscription>("HVQForcedPellinoSubscription"); });
}

std::string HVQForcedPellinoSubscription::description() const
{
    return fmt::format("<HVQForcedPellinoSubscription>, subscriptionName: {}", m_name);
}
