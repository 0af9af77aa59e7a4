/*
 * Runs the app's A/B tests. A check-out asks the service for assignments, matches them against the
 * built-in definitions and saves the result, so a later start can use them before the network
 * answers. Callers then read a treatment number or analytics code, and logged events wait in
 * memory until a check-in delivers them. One mutex guards the manager's changing state; functions
 * ending in Locked expect the caller to hold it, and requests are sent after it has been released.
 */
#include "network/HVQAB.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/UUID.h"
#include "platform/core/UserDefaults.h"

#include <fmt/format.h>

namespace {

// Guards sharedManager.
std::mutex sharedMutex;
std::shared_ptr<HVQAB> sharedManager; // guarded by sharedMutex

// Wraps a single number in the list a variation takes. treatmentForExperimentWithIdentifier()
// later reads the first entry of that list.
std::shared_ptr<HVQABVariation const> variation(char const* name, std::int64_t treatment, std::string code)
{
    return std::make_shared<HVQABVariation>(name, std::vector<std::int64_t> { treatment }, std::move(code));
}

std::optional<net::URLRequest> postRequest(std::string const& url, core::Value const& body)
{
    auto parsed = core::URL::parse(url);
    // An address can parse and still lack a scheme, as a relative path does. Both cases give
    // nullopt, and the callers must then finish without a request.
    if (!parsed || parsed->scheme().empty())
        return std::nullopt;
    net::URLRequest request = HVQURLRequestWithURL(*parsed);
    request.setHTTPMethod("POST");
    request.setValue("application/json", "Content-Type");
    request.setHTTPBody(core::Json::write(body));
    return request;
}

}

// Builds new objects at each call. The variation names are matched against the names in the
// service's answer, so renaming one here breaks that match. The numbers are what callers branch
// on: "Three Next Articles" gives treatment 1 and analytics code "eoa-1".
std::vector<std::shared_ptr<HVQABExperiment>> HVQAB::experimentDefinitions()
{
    auto make = [](std::string_view identifier, char const* name,
                    std::vector<std::shared_ptr<HVQABVariation const>> variations) {
        return std::make_shared<HVQABExperiment>(std::string(identifier), name, std::move(variations));
    };
    return {
        make(endOfArticleExperimentIdentifier, "End of Article",
            { variation("One Next Article", 0, "eoa-0"), variation("Three Next Articles", 1, "eoa-1"),
                variation("One Missed Article", 2, "eoa-2"), variation("Three Missed Articles", 3, "eoa-3"),
                variation("No Articles", 4, "eoa-4") }),
        make(pushPermissionExperimentIdentifier, "Push Permission",
            { variation("System Prompt", 0, "push-0"), variation("Promo Banner Before Prompt", 1, "push-1") }),
        make(iPadAppRatingPromoSessionExperimentIdentifier, "iPad App Rating Promo Session",
            { variation("Control", 0, "ipad-rating-0"), variation("Second Session", 1, "ipad-rating-1"),
                variation("Third Session", 2, "ipad-rating-2") }),
        make(iPhoneAppRatingPromoSessionExperimentIdentifier, "iPhone App Rating Promo Session",
            { variation("Control", 0, "iphone-rating-0"), variation("Second Session", 1, "iphone-rating-1"),
                variation("Third Session", 2, "iphone-rating-2") }),
        make(iPhoneAppRatingPromoPositionExperimentIdentifier, "iPhone App Rating Promo Position",
            { variation("Control", 0, "iphone-rating-position-0"),
                variation("Alternate Position", 1, "iphone-rating-position-1") }),
    };
}

void HVQAB::registerArchiveClasses()
{
    static std::once_flag once;
    // Several managers may be constructed, for instance after resetForTesting(), but the
    // registration runs once per process, also when threads race.
    std::call_once(once, [] {
        core::ArchiveClassRegistry::registerClass<HVQABVariation>(std::string(HVQABVariation::className));
        core::ArchiveClassRegistry::registerClass<HVQABExperiment>(std::string(HVQABExperiment::className));
    });
}

// Creates the manager on first use. The lock is held during construction, including the reading of
// the archive, so two threads cannot create two managers.
std::shared_ptr<HVQAB> HVQAB::defaultManager()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedManager)
        sharedManager = std::make_shared<HVQAB>(HVQNetworkClient::sharedClient(), HVQRouter::abTestingBaseURLString(),
            core::Container::applicationSupportPath() + "/" + std::string(archiveFileName));
    return sharedManager;
}

void HVQAB::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    // Drops the shared reference alone: holders of the old manager keep it, and the archive file
    // stays, so the next default manager loads it again.
    sharedManager.reset();
}

HVQAB::HVQAB(std::shared_ptr<HVQNetworkClient> networkClient, std::string serviceBaseURL, std::string archivePath)
    : m_networkClient(std::move(networkClient))
    , m_serviceBaseURL(std::move(serviceBaseURL))
    , m_archivePath(std::move(archivePath))
{
    // Must come before loadArchiveLocked(), which decodes objects of the registered classes.
    registerArchiveClasses();
    // "base//" becomes "base", so the ending of the configured address does not affect how the
    // request paths are joined to it.
    while (!m_serviceBaseURL.empty() && m_serviceBaseURL.back() == '/')
        m_serviceBaseURL.pop_back();
    std::lock_guard lock(m_mutex);
    loadArchiveLocked();
}

std::string HVQAB::deviceIdentifier() const
{
    auto& defaults = core::UserDefaults::standard();
    // A missing, non-string or empty entry leads to a new identifier. It is stored before being
    // returned, so later calls and later runs send the same one.
    if (auto const* stored = defaults.objectForKey(deviceIdentifierKey).asString(); stored && !stored->empty())
        return std::string(*stored);
    std::string identifier = core::UUID::make().string();
    defaults.set(deviceIdentifierKey, core::Value(identifier));
    return identifier;
}

// The completion, if given, is called whether or not a check-out takes place. When testing is
// disabled or the device is offline, it runs before this function returns, so the caller must not
// rely on it coming later.
void HVQAB::setupABTestingWithCompletion(std::function<void()> completion)
{
    bool const enabled = !HVQDefaults::feedConfigurableBooleanForKey(HVQABTestingDisabledKey, false);
    // Set before the early return below, so being offline still leaves testing enabled with the
    // archived assignments.
    setEnabled(enabled);
    if (!enabled || HVQNetworkReachability::isOffline()) {
        if (completion)
            completion();
        return;
    }
    checkout(std::move(completion));
}

void HVQAB::checkout(std::function<void()> completion)
{
    // Offers the service the identifiers of the built-in experiments; applyCheckout() accepts
    // answers for those alone.
    core::Array identifiers;
    for (auto const& experiment : experimentDefinitions())
        identifiers.emplace_back(experiment->identifier());
    auto request = postRequest(m_serviceBaseURL + std::string(checkoutPath),
        core::Value::dictionary({
            { "deviceId", deviceIdentifier() },
            { "appVersion", HVQAppVersionString() },
            { "deviceType", deviceTypeForAppType(appTypeForCurrentDevice()) },
            { "experiments", core::Value(std::move(identifiers)) },
        }));
    if (!request) {
        core::log::warning("A/B check-out skipped: the service address \"{}\" is not a URL", m_serviceBaseURL);
        if (completion)
            completion();
        return;
    }
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(*request);
    auto deserializer = HVQJSONResponseDeserializer::deserializer();
    // applyCheckout() reads the answer by key, so a dictionary is required at the root.
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    item->setResponseDeserializer(deserializer);
    m_networkClient->enqueueRequest(
        item, [weak = weak_from_this(), completion = std::move(completion)](auto const& response) {
            auto self = weak.lock();
            if (auto const* error = response->error())
                core::log::warning(
                    "A/B check-out failed: {} ({} {})", error->localizedDescription(), error->domain(), error->code());
            else if (self)
                self->applyCheckout(response->responseObject());
            if (completion)
                completion();
        });
}

void HVQAB::applyCheckout(core::Value const& answer)
{
    auto const* session = answer["sessionId"].asString();
    // Without a session id the whole answer is dropped: the earlier session, experiments and
    // archive stay as they were.
    if (!session || session->empty()) {
        core::log::warning("A/B check-out answer without a session id");
        return;
    }
    std::map<std::string, std::shared_ptr<HVQABExperiment const>> active;
    auto definitions = experimentDefinitions();
    // Held from reading the old overrides to saving, so a setBetaOverride() on another thread
    // cannot fall in between and be lost.
    std::lock_guard lock(m_mutex);
    if (auto const* assignments = answer["assignments"].asArray()) {
        for (auto const& assignment : *assignments) {
            auto const* identifier = assignment["experimentId"].asString();
            if (!identifier)
                continue;
            for (auto const& definition : definitions) {
                // An identifier without a built-in definition matches nothing and is ignored.
                if (definition->identifier() != std::string_view(*identifier))
                    continue;
                // The assignment goes into a copy, leaving the definition clean for a second entry
                // with the same identifier. In that case the later entry wins.
                auto experiment = std::make_shared<HVQABExperiment>(*definition);
                if (auto const* name = assignment["variation"].asString())
                    experiment->setVariation(experiment->variationNamed(*name));
                // Carries a tester's override over to the new assignment. It is looked up again by
                // name, so the experiment refers to a variation from the current definitions.
                if (auto previous = m_activeExperiments.find(std::string(*identifier));
                    previous != m_activeExperiments.end() && previous->second->betaVariation())
                    experiment->setBetaVariation(experiment->variationNamed(previous->second->betaVariation()->name()));
                active[std::string(*identifier)] = std::move(experiment);
            }
        }
    }
    m_sessionIdentifier = *session;
    // Replaces rather than merges: experiments absent from the answer disappear with their
    // overrides. A valid session with no assignments leaves the map empty.
    m_activeExperiments = std::move(active);
    saveArchiveLocked();
}

void HVQAB::checkin()
{
    std::vector<std::shared_ptr<HVQABEvent const>> events;
    std::string session;
    {
        std::lock_guard lock(m_mutex);
        // A session exists once a check-out has succeeded in this process, because the archive
        // does not hold it. m_checkingIn stops a second call from sending the same events while
        // the first is under way.
        if (!m_enabled || !m_sessionIdentifier || m_events.empty() || m_checkingIn)
            return;
        // Takes a snapshot under the lock, so the JSON can be built and sent while other threads
        // go on logging.
        events = m_events;
        session = *m_sessionIdentifier;
        m_checkingIn = true;
    }
    core::Array sent;
    for (auto const& event : events)
        sent.push_back(event->JSONObject());
    auto request = postRequest(m_serviceBaseURL + std::string(checkinPath),
        core::Value::dictionary({ { "sessionId", session }, { "deviceId", deviceIdentifier() },
            { "events", core::Value(std::move(sent)) } }));
    if (!request) {
        std::lock_guard lock(m_mutex);
        // No answer will arrive to clear the flag, so it is cleared here; otherwise later
        // check-ins would be blocked.
        m_checkingIn = false;
        return;
    }
    m_networkClient->enqueueRequest(HVQNetworkRequestItem::requestItemWithURLRequest(*request),
        [weak = weak_from_this(), events](auto const& response) {
            auto self = weak.lock();
            if (!self)
                return;
            std::lock_guard lock(self->m_mutex);
            // Cleared before the error test: after a failure the events remain queued and the next
            // check-in sends them again.
            self->m_checkingIn = false;
            if (response->error()) {
                core::log::warning("A/B check-in failed: {}", response->error()->localizedDescription());
                return;
            }
            // Only what was sent goes; events logged meanwhile wait for the next check-in.
            std::erase_if(self->m_events,
                [&](auto const& event) { return std::find(events.begin(), events.end(), event) != events.end(); });
        });
}

// Returns 0 when testing is off, the experiment is not active or no treatment is available. The
// first variation in each definition also uses 0, so callers cannot tell these cases from a real
// assignment to it.
std::int64_t HVQAB::treatmentForExperimentWithIdentifier(std::string_view identifier) const
{
    std::lock_guard lock(m_mutex);
    if (!m_enabled)
        return 0;
    auto it = m_activeExperiments.find(std::string(identifier));
    if (it == m_activeExperiments.end())
        return 0;
    auto variation = it->second->effectiveVariation();
    if (!variation || variation->treatmentPositions().empty())
        return 0;
    return variation->treatmentPositions().front();
}

void HVQAB::logEvent(std::shared_ptr<HVQABEvent const> event)
{
    if (!event)
        return;
    std::lock_guard lock(m_mutex);
    // While testing is disabled, new events are discarded rather than queued. Events already
    // waiting stay.
    if (m_enabled)
        m_events.push_back(std::move(event));
}

bool HVQAB::isEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

void HVQAB::setEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

std::optional<std::string> HVQAB::sessionIdentifier() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionIdentifier;
}

// Returns a copy of the map with shared, read-only experiments. A later check-out or override puts
// other objects into the manager's map and leaves this copy unchanged.
std::map<std::string, std::shared_ptr<HVQABExperiment const>> HVQAB::activeExperiments() const
{
    std::lock_guard lock(m_mutex);
    return m_activeExperiments;
}

std::size_t HVQAB::pendingEventCount() const
{
    std::lock_guard lock(m_mutex);
    return m_events.size();
}

// Does nothing for an experiment that is not active, so an override needs an earlier check-out or
// archive entry. A null variation removes the override. The change is saved at once.
void HVQAB::setBetaOverride(std::shared_ptr<HVQABVariation const> variation, std::string_view identifier)
{
    std::lock_guard lock(m_mutex);
    auto it = m_activeExperiments.find(std::string(identifier));
    if (it == m_activeExperiments.end())
        return;
    // Experiments handed out stay as they were: the change goes into a copy.
    auto changed = std::make_shared<HVQABExperiment>(*it->second);
    changed->setBetaVariation(std::move(variation));
    it->second = std::move(changed);
    saveArchiveLocked();
}

void HVQAB::clearBetaOverrideForExperimentWithIdentifier(std::string_view identifier)
{
    // Takes no lock here, since setBetaOverride() locks the mutex itself.
    setBetaOverride(nullptr, identifier);
}

void HVQAB::clearPersistedExperimentsForDebug()
{
    if (!HVQConfiguration::isAlphaOrBetaConfiguration())
        return;
    std::lock_guard lock(m_mutex);
    // The empty map is written out too, so the experiments do not return at the next start.
    // Session and queued events are kept.
    m_activeExperiments.clear();
    saveArchiveLocked();
}

// Gives nullopt when the experiment is inactive or has no effective variation. The analytics
// functions below differ just in the identifier they pass.
std::optional<std::string> HVQAB::analyticsCode(std::string_view identifier) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_activeExperiments.find(std::string(identifier));
    if (it == m_activeExperiments.end())
        return std::nullopt;
    auto variation = it->second->effectiveVariation();
    return variation ? variation->analyticsCode() : std::nullopt;
}

std::optional<std::string> HVQAB::analyticsABTestEndOfArticle() const
{
    return analyticsCode(endOfArticleExperimentIdentifier);
}
std::optional<std::string> HVQAB::analyticsABTestPushPermissionTest() const
{
    return analyticsCode(pushPermissionExperimentIdentifier);
}
std::optional<std::string> HVQAB::analyticsABTestiPadAppRatingPromoSession() const
{
    return analyticsCode(iPadAppRatingPromoSessionExperimentIdentifier);
}
std::optional<std::string> HVQAB::analyticsABTestiPhoneAppRatingPromoSession() const
{
    return analyticsCode(iPhoneAppRatingPromoSessionExperimentIdentifier);
}
std::optional<std::string> HVQAB::analyticsABTestiPhoneAppRatingPromoPosition() const
{
    return analyticsCode(iPhoneAppRatingPromoPositionExperimentIdentifier);
}

void HVQAB::loadArchiveLocked()
{
    // No file is the normal state before the first save, so it is not logged.
    if (!core::FileManager::defaultManager().fileExists(m_archivePath))
        return;
    auto bytes = core::readFile(m_archivePath);
    if (!bytes) {
        core::log::warning("the A/B experiments archive cannot be read: {}", bytes.error().localizedDescription());
        return;
    }
    // An unreadable or damaged archive is logged and skipped. The manager then starts without
    // experiments, and a successful check-out writes a new file.
    auto experiments = core::KeyedUnarchiver::unarchiveObjects<HVQABExperiment>(*bytes);
    if (!experiments) {
        core::log::warning(
            "the A/B experiments archive is damaged and is ignored: {}", experiments.error().localizedDescription());
        return;
    }
    for (auto& experiment : *experiments)
        m_activeExperiments[experiment->identifier()] = std::move(experiment);
}

// Saves just the active experiments, with their overrides. Failures are logged and not reported to
// the caller, and the state in memory remains in force.
void HVQAB::saveArchiveLocked() const
{
    std::vector<std::shared_ptr<HVQABExperiment const>> experiments;
    for (auto const& [identifier, experiment] : m_activeExperiments)
        experiments.push_back(experiment);
    auto bytes = core::KeyedArchiver::archivedDataWithRootObjects(experiments);
    if (!bytes) {
        core::log::warning("the A/B experiments cannot be archived: {}", bytes.error().localizedDescription());
        return;
    }
    auto folder = m_archivePath.substr(0, m_archivePath.rfind('/'));
    if (!folder.empty())
        (void)core::FileManager::defaultManager().createDirectory(folder, true);
    // The atomic write keeps an interrupted save from leaving a half-written archive for the next
    // start.
    if (auto written = core::writeFileAtomically(m_archivePath, *bytes); !written)
        core::log::warning("the A/B experiments cannot be written: {}", written.error().localizedDescription());
}
