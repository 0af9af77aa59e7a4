#include "demo/AccountService.h"

#include "demo/JsonText.h"
#include "demo/Secrets.h"
#include "demo/ServiceSupport.h"
#include "demo/Sqlite.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace demo {

using core::Value;

namespace {

    // The count is stored with each user, so a new value here applies to passwords set from then
    // on, while older records are checked with their own count.
    constexpr int passwordIterations = 100000;
    // Thirty days, which is 2,592,000 seconds.
    constexpr double sessionLifetimeSeconds = 30 * 24 * 3600;
    // Five minutes, for both types of token that issueToken makes.
    constexpr double tokenLifetimeSeconds = 300;
    // A body larger than this is refused before it is read.
    constexpr std::size_t maximumRequestBytes = 64 * 1024;
    constexpr double resetTokenLifetimeSeconds = 3600;
    // Reset mails to one address in the window below.
    constexpr int resetMailsPerWindow = 3;
    constexpr double resetMailWindowSeconds = 3600;
    // Wrong passwords before an account, or a client's address (which many
    // readers may share), waits, and how long at most: the wait doubles with
    // each further failure.
    constexpr int freeAccountLoginFailures = 5;
    constexpr int freeAddressLoginFailures = 50;
    constexpr double firstLoginWait = 30;
    constexpr double longestLoginWait = 60 * 60;
    // Connections served at once on the port, each on its own thread, so a
    // held stream or a client that never speaks keeps only its own.
    constexpr std::size_t maximumConnections = 512;

    // Expiry times are stored in the database and compared after a restart, so they need the wall
    // clock; a steady clock's zero point may differ from one run to the next.
    double now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

    std::string pbkdf2(std::string const& password, std::string const& salt, int iterations)
    {
        // 32 bytes is the full output of SHA-256, and checkPassword relies on this length for its
        // placeholder hash.
        std::string out(32, '\0');
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
            reinterpret_cast<unsigned char const*>(salt.data()), static_cast<int>(salt.size()), iterations,
            EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data()));
        return out;
    }

    // Splits the header at semicolons, drops the spaces before each pair and compares names
    // exactly; the first match wins. For "a=1; HVQ-S=x" and the name HVQ-S it returns "x". A
    // missing cookie and an empty one both give an empty string, so callers treat the two alike.
    std::string cookieValue(httplib::Request const& req, std::string_view name)
    {
        std::string header = req.get_header_value("Cookie");
        std::string_view rest(header);
        while (!rest.empty()) {
            auto semi = rest.find(';');
            std::string_view pair = rest.substr(0, semi);
            // The last pair has no semicolon. Without the test, npos + 1 would wrap to 0, rest
            // would become the same text again and the loop would not end.
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            while (!pair.empty() && pair.front() == ' ')
                pair.remove_prefix(1);
            // The first equals sign ends the name, so a value may contain further ones.
            auto eq = pair.find('=');
            if (eq != std::string_view::npos && pair.substr(0, eq) == name)
                return std::string(pair.substr(eq + 1));
        }
        return {};
    }

    // An address fit to be an account's name: a UTF-8 text without controls
    // (NUL among them) or the marks that turn text around (U+202A to U+202E,
    // U+2066 to U+2069, U+200E, U+200F, U+061C), so that no two accounts
    // look alike and none hides a tail.
    bool isAcceptableEmail(std::string_view email)
    {
        // The limit is in bytes, so an address with non-ASCII characters reaches it with fewer
        // characters.
        if (email.size() > 254)
            return false;
        // Exactly one @ is required, with something on both sides: "a@b" passes, while "@b", "a@"
        // and "a@b@c" do not.
        auto at = email.find('@');
        if (at == std::string_view::npos || at == 0 || at + 1 == email.size() || email.find('@', at + 1) != email.npos)
            return false;
        for (std::size_t i = 0; i < email.size();) {
            auto c = static_cast<unsigned char>(email[i]);
            if (c < 0x80) {
                // The comparison includes 0x20, so a space is refused along with the control
                // characters.
                if (c <= 0x20 || c == 0x7f)
                    return false;
                ++i;
                continue;
            }
            int length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
            if (length == 0 || i + length > email.size())
                return false;
            // The mask keeps the payload bits of the first byte: 0x1f for a length of 2, 0x0f for
            // 3 and 0x07 for 4. The bytes E2 80 AE give 2, then 0x80, then 0x202e, which is
            // refused below as a mark that turns text around.
            char32_t code = c & (0x7f >> length);
            for (int k = 1; k < length; ++k) {
                auto next = static_cast<unsigned char>(email[i + k]);
                if ((next & 0xc0) != 0x80)
                    return false;
                code = (code << 6) | (next & 0x3f);
            }
            // An overlong form spells a character in more bytes than it needs, which would give
            // one address several spellings. Two-byte ones are already out, because their first
            // byte has to be at least 0xc2.
            bool overlong = (length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff));
            bool surrogate = code >= 0xd800 && code <= 0xdfff;
            bool control = code >= 0x80 && code <= 0x9f;
            // The line and paragraph separators, U+2028 and U+2029, and the byte order mark,
            // U+FEFF, are refused here as well.
            bool turning = (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069) || code == 0x200e
                || code == 0x200f || code == 0x061c || code == 0x2028 || code == 0x2029 || code == 0xfeff;
            if (overlong || surrogate || control || turning)
                return false;
            i += static_cast<std::size_t>(length);
        }
        return true;
    }

    std::string lowercasedASCII(std::string text)
    {
        // std::tolower is undefined for negative values, so each char goes through unsigned char
        // first. The result is the key for log-in failures: the email column ignores ASCII case,
        // and the key has to do the same or each spelling would get free tries of its own.
        for (auto& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    // Wrong passwords by a key (an account's address, a client's address):
    // past the free ones, each makes the key wait twice as long as the last.
    class LoginThrottle {
    public:
        explicit LoginThrottle(int freeFailures)
            : m_freeFailures(freeFailures)
        {
        }
        // Seconds the key must still wait; 0 when it may try.
        double waitFor(std::string const& key, double at)
        {
            std::lock_guard lock(m_mutex);
            auto it = m_failures.find(key);
            // A key still within its free failures has until at 0, so the difference is negative
            // and max turns it into 0. With until at 1030 and a call at 1000, the answer is 30.
            return it == m_failures.end() ? 0 : std::max(0.0, it->second.until - at);
        }
        void failed(std::string const& key, double at)
        {
            std::lock_guard lock(m_mutex);
            // Pruning walks the whole map, so it waits until there are more than 100000 keys. It
            // drops the keys whose wait ended more than longestLoginWait ago.
            if (m_failures.size() > 100000)
                prune(at);
            auto& entry = m_failures[key];
            ++entry.count;
            // With 5 free failures the sixth waits 30 seconds, the seventh 60 and the eighth 120.
            // The thirteenth would wait 30 * 128 = 3840 and is cut to 3600. The inner limit of 20
            // holds the exponent down however many failures follow.
            if (entry.count > m_freeFailures)
                entry.until = at
                    + std::min(longestLoginWait,
                        firstLoginWait * std::ldexp(1.0, std::min(entry.count - m_freeFailures - 1, 20)));
        }
        void succeeded(std::string const& key)
        {
            std::lock_guard lock(m_mutex);
            // Erasing the entry drops the count as well as the wait, so the key has all its free
            // failures again.
            m_failures.erase(key);
        }

    private:
        struct Failures {
            int count = 0;
            // A time on the clock of now(), not a duration; 0 means no wait has been set.
            double until = 0;
        };
        void prune(double at)
        {
            std::erase_if(m_failures, [at](auto const& entry) { return entry.second.until + longestLoginWait < at; });
        }
        int const m_freeFailures;
        // Guards m_failures.
        std::mutex m_mutex;
        std::map<std::string, Failures> m_failures;
    };

    // Each connection on a thread of its own, up to a cap; those beyond wait
    // for a free one. A stream held open or a client that never finishes its
    // handshake keeps its thread and nobody else's.
    class ConnectionThreads : public httplib::TaskQueue {
    public:
        explicit ConnectionThreads(std::size_t limit)
            : m_limit(limit)
        {
        }
        // Destroying a std::thread that is still joinable ends the program, so the destructor
        // joins them all through shutdown. Calling shutdown twice is harmless, since the second
        // call finds nothing to join.
        ~ConnectionThreads() override { shutdown(); }
        void enqueue(std::function<void()> fn) override
        {
            std::vector<std::thread> finished;
            {
                std::lock_guard lock(m_mutex);
                // Finished threads leave the map before the size is compared with the limit, so
                // they do not take up places that a new connection could use.
                finished = takeFinished();
                if (m_threads.size() < m_limit) {
                    // The thread starts while the lock is held. Its run needs the same lock to
                    // report that it is done, so it cannot do so before the map has its entry,
                    // which takeFinished depends on.
                    std::thread thread([this, fn = std::move(fn)]() mutable { run(std::move(fn)); });
                    auto id = thread.get_id();
                    m_threads.emplace(id, std::move(thread));
                } else {
                    // At the limit no thread is started; the next one to end its connection takes
                    // this task from the queue.
                    m_waiting.push_back(std::move(fn));
                }
            }
            // Joining happens after the lock is released, so other threads can go on queueing and
            // finishing meanwhile.
            for (auto& thread : finished)
                thread.join();
        }
        void shutdown() override
        {
            std::vector<std::thread> all;
            {
                std::unique_lock lock(m_mutex);
                // Waits until the queue is empty and each thread has reported itself finished. A
                // connection that does not end keeps this call waiting, so streams have to be
                // closed for it to return.
                m_idle.wait(lock, [this] { return m_finished.size() == m_threads.size() && m_waiting.empty(); });
                all = takeFinished();
            }
            for (auto& thread : all)
                thread.join();
        }

    private:
        // Runs one connection after another until none is waiting. The choice between taking the
        // next task and finishing is made under the lock that enqueue holds, so a task cannot slip
        // into the queue after the thread has decided to leave.
        void run(std::function<void()> fn)
        {
            for (;;) {
                // The task runs without the lock; holding it here would let one connection run at
                // a time.
                fn();
                std::lock_guard lock(m_mutex);
                if (m_waiting.empty()) {
                    m_finished.push_back(std::this_thread::get_id());
                    m_idle.notify_all();
                    return;
                }
                fn = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
        }
        // Threads done with their last connection, to join outside the lock.
        std::vector<std::thread> takeFinished()
        {
            std::vector<std::thread> done;
            // Each id was put here by a run that had already been entered in the map, so the
            // lookup finds it. The list is cleared afterwards so that no thread is taken twice.
            for (auto id : m_finished) {
                auto it = m_threads.find(id);
                done.push_back(std::move(it->second));
                m_threads.erase(it);
            }
            m_finished.clear();
            return done;
        }
        std::size_t const m_limit;
        // Guards the members below; m_idle signals them.
        std::mutex m_mutex;
        std::condition_variable m_idle;
        std::deque<std::function<void()>> m_waiting;
        std::map<std::thread::id, std::thread> m_threads;
        std::vector<std::thread::id> m_finished;
    };

    bool writePrivateFile(std::string const& path, std::string const& bytes)
    {
        // The bytes go to a neighbouring file that is then renamed over the target, so a reader
        // finds either the old content or the complete new one. The mode is set to 0600 after the
        // file is created and before its content is written.
        std::string temporary = path + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out)
                return false;
            ::chmod(temporary.c_str(), 0600);
            out << bytes;
            // Flushing here brings a write error to light, such as a full disk, while there is
            // still time to leave the target untouched.
            if (!out.flush())
                return false;
        }
        return std::rename(temporary.c_str(), path.c_str()) == 0;
    }

    // Frees an OpenSSL object at the end of the scope, on early returns too, and does nothing for
    // null. Keep one Owned per pointer: the struct can be copied, and each copy would free p.
    template<typename T, void (*Free)(T*)> struct Owned {
        T* p = nullptr;
        ~Owned()
        {
            if (p)
                Free(p);
        }
    };

    std::string pemOfKey(EVP_PKEY* key)
    {
        BIO* bio = BIO_new(BIO_s_mem());
        // No cipher and no passphrase are given, so the key is written unencrypted and the server
        // can load it unattended; the file's mode is what restricts access to it.
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        // data points into the BIO's own memory, so it has to be copied before BIO_free.
        std::string out(data, static_cast<std::size_t>(length));
        BIO_free(bio);
        return out;
    }

    std::string pemOfCertificate(X509* certificate)
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, certificate);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        std::string out(data, static_cast<std::size_t>(length));
        BIO_free(bio);
        return out;
    }

    // The context names the issuer and the subject because the values "hash" and "keyid" are
    // computed from those certificates. The subject therefore needs its public key set before this
    // is called, and the issuer its key identifier. A value OpenSSL cannot turn into an extension
    // adds nothing.
    void addExtension(X509* certificate, X509* issuer, int nid, char const* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
        if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value)) {
            // X509_add_ext stores a copy, so the extension made here is still this function's to
            // free.
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }

    // Without an issuer the certificate is self-signed: it takes its own subject as issuer name
    // and is signed with its own key. The caller owns the returned object.
    X509* makeCertificate(EVP_PKEY* key, char const* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority)
    {
        X509* certificate = X509_new();
        // The field counts from zero, so 2 means version 3, the version that allows the extensions
        // added below.
        X509_set_version(certificate, 2);
        std::string serial = secureRandomHex(8);
        BIGNUM* number = nullptr;
        BN_hex2bn(&number, serial.c_str());
        BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
        BN_free(number);
        // Starting an hour in the past keeps a client whose clock runs slightly behind from
        // rejecting a fresh certificate. It ends 365 days from now.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 365L * 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>(commonName), -1, -1, 0);
        // For a self-signed certificate this copies the subject name, so the name has to be filled
        // in first.
        X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
        X509* issuing = issuer ? issuer : certificate;
        if (authority) {
            addExtension(certificate, issuing, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(certificate, issuing, NID_key_usage, "critical,keyCertSign,cRLSign");
            addExtension(certificate, issuing, NID_subject_key_identifier, "hash");
        } else {
            addExtension(certificate, issuing, NID_basic_constraints, "critical,CA:FALSE");
            addExtension(certificate, issuing, NID_key_usage, "critical,digitalSignature,keyEncipherment");
            addExtension(certificate, issuing, NID_ext_key_usage, "serverAuth");
            // Clients match the host against these entries rather than the common name, and an
            // address has to be listed as IP, not DNS, to match.
            addExtension(certificate, issuing, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
            addExtension(certificate, issuing, NID_authority_key_identifier, "keyid");
        }
        // The signature covers all the fields set above, so it has to come last; a change made
        // after it would make the certificate invalid.
        X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256());
        return certificate;
    }

    // A local authority and the server's certificate under it, made once.
    core::Result<void> ensureTLSFiles(std::string const& folder)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(folder, ec);
        std::string ca = folder + "/ca.pem", cert = folder + "/server.pem", key = folder + "/server-key.pem";
        // The three files belong together, so if one is missing all are made again. Clients that
        // were given the old ca.pem then need the new one.
        if (fs::exists(ca) && fs::exists(cert) && fs::exists(key))
            return {};
        // The authority's key stays in memory and is freed on return. No further certificate can
        // be issued under the same ca.pem, which is why the set is remade as a whole.
        Owned<EVP_PKEY, EVP_PKEY_free> caKey { EVP_EC_gen("P-256") };
        Owned<EVP_PKEY, EVP_PKEY_free> serverKey { EVP_EC_gen("P-256") };
        if (!caKey.p || !serverKey.p)
            return core::Error("demo.AccountService", 2, "could not make the TLS keys");
        Owned<X509, X509_free> caCert { makeCertificate(caKey.p, "Hovaquin demo authority", nullptr, nullptr, true) };
        Owned<X509, X509_free> serverCert { makeCertificate(serverKey.p, "127.0.0.1", caCert.p, caKey.p, false) };
        // The authority's file is written last. If a first run stops part way, ca.pem is missing
        // and the next start makes the whole set again.
        if (!writePrivateFile(key, pemOfKey(serverKey.p)) || !writePrivateFile(cert, pemOfCertificate(serverCert.p))
            || !writePrivateFile(ca, pemOfCertificate(caCert.p)))
            return core::Error("demo.AccountService", 3, "could not write the TLS files in " + folder);
        return {};
    }

    using sql::Statement;

    struct Reply {
        int status = 200;
        Value body;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    Value meta(int code, std::string const& message)
    {
        return Value::dictionary(
            { { "meta", Value::dictionary({ { "code", Value(code) }, { "msg", Value(message) } }) } });
    }

    // The error form of the social requests. Several of them send it with HTTP status 200, so a
    // client has to look for errors in the body.
    Value errorList(std::string const& text, int code)
    {
        return Value::dictionary({ { "meta",
            Value::dictionary({ { "errors",
                Value::array({ Value::dictionary({ { "text", Value(text) }, { "code", Value(code) } }) }) } }) } });
    }

}

struct AccountService::Impl {
    Options options;
    std::string domain = "127.0.0.1";
    mutable std::mutex mutex; // guards the database and everything below
    // Opened by the first start and kept when the server stops, so accounts can still be read
    // then.
    std::unique_ptr<sql::Database> db;
    // The key is the path alone, so one entry answers all the methods the server handles.
    std::map<std::string, CannedAnswer> canned;
    // Searched in the order added, and the first matching prefix wins, so a narrow prefix has to
    // be added before a wider one that covers it.
    std::vector<std::pair<std::string, ServiceHandler>> services;
    SocialTokenVerifier socialTokenVerifier;
    std::vector<std::string> log;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    // Atomic because port and baseURL read it without taking the mutex.
    std::atomic<int> port { 0 };
    LoginThrottle accountThrottle { freeAccountLoginFailures };
    LoginThrottle addressThrottle { freeAddressLoginFailures };
    // A salt and hash no account has: an unknown address costs the same work.
    std::string const dummySalt = secureRandomHex(16);

    std::string tlsFolder() const { return options.dataFolder + "/tls"; }

    core::Result<void> openDatabase()
    {
        std::string path = options.dataFolder + "/accounts.sqlite";
        try {
            db = std::make_unique<sql::Database>(path);
        } catch (sql::Failure const& failure) {
            return core::Error("demo.AccountService", 4, "could not open " + path + ": " + failure.what());
        }
        ::chmod(path.c_str(), 0600);
        try {
            // Each statement can run again on an existing file. The email column ignores ASCII
            // case, both for uniqueness and in lookups. The id sequence is seeded with 70000000 if
            // it has no entry for users, so the first user gets 70000001; the seeding follows the
            // users table because SQLite creates sqlite_sequence along with the first
            // AUTOINCREMENT table.
            db->execute("PRAGMA journal_mode=WAL;"
                        "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " email TEXT NOT NULL UNIQUE COLLATE NOCASE, salt BLOB NOT NULL, hash BLOB NOT NULL,"
                        " iterations INTEGER NOT NULL, marketing INTEGER NOT NULL, source TEXT NOT NULL);"
                        "INSERT OR IGNORE INTO sqlite_sequence (name, seq) SELECT 'users', 70000000"
                        " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'users');"
                        "CREATE TABLE IF NOT EXISTS sessions (value TEXT PRIMARY KEY, mps TEXT NOT NULL,"
                        " user_id INTEGER NOT NULL, expires REAL NOT NULL, stale INTEGER NOT NULL DEFAULT 0,"
                        " ended INTEGER NOT NULL DEFAULT 0);"
                        "CREATE TABLE IF NOT EXISTS tokens (value TEXT PRIMARY KEY, type INTEGER NOT NULL,"
                        " user_id INTEGER, expires REAL NOT NULL, used INTEGER NOT NULL DEFAULT 0);"
                        "CREATE TABLE IF NOT EXISTS resets (id INTEGER PRIMARY KEY, email TEXT NOT NULL,"
                        " rmid TEXT NOT NULL, sent REAL NOT NULL);"
                        "CREATE TABLE IF NOT EXISTS reset_tokens (token TEXT PRIMARY KEY, reset_id INTEGER NOT NULL,"
                        " user_id INTEGER NOT NULL, expires REAL NOT NULL, used INTEGER NOT NULL DEFAULT 0);"
                        "CREATE TABLE IF NOT EXISTS social_tokens (value TEXT PRIMARY KEY, provider TEXT NOT NULL,"
                        " email TEXT NOT NULL, provider_user TEXT NOT NULL);"
                        "CREATE TABLE IF NOT EXISTS social_links (provider TEXT NOT NULL, provider_user TEXT NOT NULL,"
                        " user_id INTEGER NOT NULL, PRIMARY KEY (provider, provider_user));");
        } catch (std::exception const& e) {
            return core::Error("demo.AccountService", 5, e.what());
        }
        return {};
    }

    // A session that has not ended nor expired; a stale one only when allowed
    // (the web site's refresh swaps it), an expired one never.
    std::optional<std::int64_t> userOfSession(std::string const& value, bool allowStale)
    {
        // A request without the cookie arrives here as an empty string and is turned away without
        // a query. The caller has to hold the mutex, as for the other members that use db.
        if (value.empty())
            return std::nullopt;
        Statement s(*db, "SELECT user_id, expires, stale FROM sessions WHERE value = ? AND ended = 0");
        s.bind(1, value);
        if (!s.step())
            return std::nullopt;
        // Result columns count from 0, while bound parameters count from 1. An expired session is
        // refused even when stale ones are allowed.
        if (s.real(1) < now() || (!allowStale && s.integer(2) != 0))
            return std::nullopt;
        return s.integer(0);
    }

    std::string emailOf(std::int64_t id)
    {
        Statement s(*db, "SELECT email FROM users WHERE id = ?");
        s.bind(1, id);
        return s.step() ? s.text(0) : std::string();
    }

    // Each call opens a new session in the database besides building the cookie list, so it
    // belongs at the point where a log-in has succeeded. HVQ-S comes first in the list, and
    // refresh depends on that.
    Value sessionCookies(std::int64_t userID)
    {
        std::string value = secureRandomHex(24), mps = secureRandomHex(16);
        double expires = now() + sessionLifetimeSeconds;
        Statement(*db, "INSERT INTO sessions (value, mps, user_id, expires) VALUES (?, ?, ?, ?)")
            .bind(1, value)
            .bind(2, mps)
            .bind(3, userID)
            .bind(4, expires)
            .step();
        auto cookie = [&](char const* name, std::string const& v) {
            return Value::dictionary({ { "name", Value(name) }, { "cipheredValue", Value(v) }, { "path", Value("/") },
                { "domain", Value(domain) }, { "secure", Value(true) },
                { "exp", Value(static_cast<std::int64_t>(expires)) } });
        };
        return Value::array({ cookie("HVQ-S", value), cookie("HVQ-MPS", mps) });
    }

    std::string issueToken(int type, std::optional<std::int64_t> user)
    {
        std::string value = secureRandomHex(16);
        Statement s(*db, "INSERT INTO tokens (value, type, user_id, expires) VALUES (?, ?, ?, ?)");
        s.bind(1, value).bind(2, std::int64_t(type));
        // An unbound parameter is NULL in SQLite, so a token made without a user is stored with
        // none.
        if (user)
            s.bind(3, *user);
        s.bind(4, now() + tokenLifetimeSeconds).step();
        return value;
    }

    bool useLoginToken(std::string const& value)
    {
        // The test and the marking are one statement, so a token cannot be accepted twice. Type 0
        // is required, which keeps a profile token, type 1, from being used to log in.
        Statement s(*db, "UPDATE tokens SET used = 1 WHERE value = ? AND type = 0 AND used = 0 AND expires > ?");
        s.bind(1, value).bind(2, now()).step();
        // One changed row means the token was valid. The count belongs to the latest change, so it
        // has to be read before another statement modifies the database.
        return db->changes() == 1;
    }

    struct PasswordRecord {
        std::string salt;
        std::string hash;
    };
    // Slow on purpose: made outside the lock.
    static PasswordRecord passwordRecord(std::string const& password)
    {
        // A fresh salt for each record makes equal passwords give different hashes.
        std::string salt = secureRandomHex(16);
        return { salt, pbkdf2(password, salt, passwordIterations) };
    }

    std::optional<std::int64_t> createUser(
        std::string const& email, std::string const& password, bool marketing, std::string const& source)
    {
        // Hashes while the caller's lock is held, which suits createAccount and socialLogin.
        // signUp makes the record first, with the lock released, and calls the other overload.
        return createUser(email, passwordRecord(password), marketing, source);
    }

    std::optional<std::int64_t> createUser(
        std::string const& email, PasswordRecord const& record, bool marketing, std::string const& source)
    {
        Statement s(*db,
            "INSERT OR IGNORE INTO users (email, salt, hash, iterations, marketing, source) VALUES (?, ?, ?, ?, ?, ?)");
        s.bind(1, email)
            .bindBlob(2, record.salt)
            .bindBlob(3, record.hash)
            .bind(4, std::int64_t(passwordIterations))
            .bind(5, std::int64_t(marketing ? 1 : 0))
            .bind(6, source)
            .step();
        if (db->changes() != 1)
            return std::nullopt;
        return db->lastInsertRowID();
    }

    // The password is hashed with the lock let go, so another reader's
    // request never waits on it; an unknown address is hashed all the same,
    // against a salt no account has, and answers alike in time and text.
    std::optional<std::int64_t> checkPassword(
        std::unique_lock<std::mutex>& lock, std::string const& email, std::string const& password)
    {
        std::optional<std::int64_t> id;
        // These values stand in for an address without an account. The hash of 32 zero bytes has
        // the length pbkdf2 returns, so the comparison below takes the same course for both.
        std::string salt = dummySalt, expected(32, '\0');
        int iterations = passwordIterations;
        {
            // The inner scope ends the statement before the lock is released, so no open query is
            // left on the shared connection while other requests use it.
            Statement s(*db, "SELECT id, salt, hash, iterations FROM users WHERE email = ?");
            s.bind(1, email);
            if (s.step()) {
                id = s.integer(0);
                salt = s.text(1);
                expected = s.text(2);
                // Holds a stored count between 1 and 1,000,000, so an odd value in the row can
                // neither be passed on as zero or less nor keep the thread busy for very long.
                iterations = static_cast<int>(std::clamp<std::int64_t>(s.integer(3), 1, 10 * passwordIterations));
            }
        }
        lock.unlock();
        std::string got = pbkdf2(password, salt, iterations);
        lock.lock();
        // CRYPTO_memcmp takes the same time wherever the bytes differ. It compares equal lengths,
        // so the sizes are checked first. The missing id is considered after the comparison, not
        // before it.
        bool same = expected.size() == got.size() && CRYPTO_memcmp(expected.data(), got.data(), got.size()) == 0;
        if (!id || !same)
            return std::nullopt;
        return id;
    }

    Reply token(httplib::Request const& req, int type)
    {
        std::optional<std::int64_t> user;
        // Type 0 is the token for logging in and needs no session; type 1 is tied to the user of a
        // current session.
        if (type == 1) {
            user = userOfSession(cookieValue(req, "HVQ-S"), false);
            if (!user)
                return { 401, meta(401, "The session is not valid.") };
        }
        Value body = meta(200, "OK");
        body.mutableDictionary().set("data", Value::dictionary({ { "token", Value(issueToken(type, user)) } }));
        return { 200, body };
    }

    Reply login(httplib::Request const& req, std::unique_lock<std::mutex>& lock)
    {
        // The token is spent before the password is looked at, so another try needs a new token
        // even after a simple typing mistake. Refusals keep HTTP status 200 and tell the outcome
        // in "status": 5 for the token, 3 for a wait or wrong credentials, and 0 for success.
        if (!useLoginToken(req.get_header_value("X-HVQ-Brovik-Token")))
            return { 200,
                Value::dictionary(
                    { { "status", Value(5) }, { "result", Value::dictionary({ { "message", "Invalid token." } }) } }) };
        auto form = core::firstFormValues(req.body);
        std::string const accountKey = lowercasedASCII(form["username"]);
        std::string const addressKey = req.remote_addr;
        // Taken before the slow hashing, so a penalty runs from the arrival of the request and not
        // from the end of the check.
        double const at = now();
        // Waiting is per account and per client address, whether the account
        // exists or not, and even the right password waits its turn.
        if (accountThrottle.waitFor(accountKey, at) > 0 || addressThrottle.waitFor(addressKey, at) > 0)
            return {
                200,
                Value::dictionary({ { "status", Value(3) },
                    { "result",
                        Value::dictionary({ { "message", "Too many failed attempts. Please try again later." } }) } })
            };
        auto user = checkPassword(lock, form["username"], form["password"]);
        if (!user) {
            accountThrottle.failed(accountKey, at);
            addressThrottle.failed(addressKey, at);
            return { 200,
                Value::dictionary({ { "status", Value(3) },
                    { "result", Value::dictionary({ { "message", "The e-mail or the password is wrong." } }) } }) };
        }
        // The address keeps its count, so logging in to one account does not wipe out failures
        // made against others from the same place.
        accountThrottle.succeeded(accountKey);
        return { 200,
            Value::dictionary({ { "status", Value(0) },
                { "result",
                    Value::dictionary(
                        { { "regi",
                              Value::dictionary({ { "id", Value(*user) }, { "email_address", emailOf(*user) } }) },
                            { "cookies", sessionCookies(*user) } }) } }) };
    }

    static Reply registrationError(std::string const& message)
    {
        return { 400,
            Value::dictionary(
                { { "errors", Value::array({ Value::dictionary({ { "result_message", Value(message) } }) }) } }) };
    }

    Reply signUp(httplib::Request const& req, std::unique_lock<std::mutex>& lock)
    {
        auto form = core::firstFormValues(req.body);
        // These references stay valid while later lookups add missing keys, because a std::map
        // does not move its entries.
        std::string const& email = form["email"];
        std::string const& password = form["password"];
        if (!isAcceptableEmail(email))
            return registrationError("Please enter a valid e-mail address.");
        // The length is counted in bytes, so fewer than six characters can pass when some are not
        // ASCII.
        if (password.size() < 6)
            return registrationError("The password must be at least 6 characters long.");
        // Nothing is reserved while the lock is released. If two requests sign up one address,
        // both hash, and the unique column lets the first insert win; the other is told the
        // address is registered.
        lock.unlock();
        auto record = passwordRecord(password);
        lock.lock();
        auto user = createUser(email, record, form["sub"] == "1", form["regi_info_source"]);
        if (!user)
            return registrationError("This e-mail address is already registered.");
        return { 200,
            Value::dictionary({ { "user", Value::dictionary({ { "email", Value(email) }, { "id", Value(*user) } }) },
                { "cookies", sessionCookies(*user) } }) };
    }

    // The mail carries a token the server made, good once and for an hour;
    // the client's pass_rmid only names the device that asked. Known and
    // unknown addresses get the same answer, and one address gets a few
    // mails an hour at most.
    Reply reset(httplib::Request const& req)
    {
        std::string email = req.get_param_value("email-address");
        std::string rmid = req.get_param_value("pass_rmid");
        // The RMID cookie is required as well as both parameters, but its value is not compared
        // with pass_rmid.
        if (email.empty() || rmid.empty() || cookieValue(req, "RMID").empty())
            return { 400, Value::dictionary({ { "status", "ERROR" }, { "errors", Value::array({ Value("-1") }) } }) };
        // Built once and returned for an unknown address, for one past its limit and for a
        // recorded mail, so the three answers cannot drift apart.
        Reply sent { 200, Value::dictionary({ { "status", "OK" } }) };
        Statement s(*db, "SELECT id FROM users WHERE email = ?");
        s.bind(1, email);
        if (!s.step())
            return sent;
        std::int64_t user = s.integer(0);
        double const at = now();
        // Counts the mails of the past hour. With three on record the fourth request adds no row,
        // though the client is still told OK.
        Statement recent(*db, "SELECT COUNT(*) FROM resets WHERE email = ? COLLATE NOCASE AND sent > ?");
        recent.bind(1, email).bind(2, at - resetMailWindowSeconds);
        if (recent.step() && recent.integer(0) >= resetMailsPerWindow)
            return sent;
        // No mail is sent from here. The rows stand for it, and resetMails reads them back.
        Statement(*db, "INSERT INTO resets (email, rmid, sent) VALUES (?, ?, ?)")
            .bind(1, email)
            .bind(2, rmid.substr(0, 200))
            .bind(3, at)
            .step();
        // The row id is read while binding, before this insert runs, so it is still that of the
        // mail stored just above and ties the token to it.
        Statement(*db, "INSERT INTO reset_tokens (token, reset_id, user_id, expires) VALUES (?, ?, ?, ?)")
            .bind(1, secureRandomHex(24))
            .bind(2, db->lastInsertRowID())
            .bind(3, user)
            .bind(4, at + resetTokenLifetimeSeconds)
            .step();
        return sent;
    }

    // The link in the mail: its token, once and before it expires, sets a
    // new password and ends the account's sessions.
    Reply completeReset(httplib::Request const& req, std::unique_lock<std::mutex>& lock)
    {
        auto form = core::firstFormValues(req.body);
        std::string const& password = form["password"];
        if (password.size() < 6)
            return registrationError("The password must be at least 6 characters long.");
        // Hashing comes before the token is claimed, so the claim and the changes after it happen
        // under one unbroken hold of the lock.
        lock.unlock();
        auto record = passwordRecord(password);
        lock.lock();
        // As in useLoginToken, checking and marking are one statement, so two requests with the
        // same token cannot both pass.
        Statement claim(*db, "UPDATE reset_tokens SET used = 1 WHERE token = ? AND used = 0 AND expires > ?");
        claim.bind(1, form["token"]).bind(2, now()).step();
        if (form["token"].empty() || db->changes() != 1)
            return { 400, Value::dictionary({ { "status", "ERROR" }, { "errors", Value::array({ Value("-1") }) } }) };
        Statement owner(*db, "SELECT user_id FROM reset_tokens WHERE token = ?");
        owner.bind(1, form["token"]);
        if (!owner.step())
            return { 400, Value::dictionary({ { "status", "ERROR" }, { "errors", Value::array({ Value("-1") }) } }) };
        std::int64_t user = owner.integer(0);
        Statement(*db, "UPDATE users SET salt = ?, hash = ?, iterations = ? WHERE id = ?")
            .bindBlob(1, record.salt)
            .bindBlob(2, record.hash)
            .bind(3, std::int64_t(passwordIterations))
            .bind(4, user)
            .step();
        // Whoever was logged in with the old password has to log in again, on this device too, as
        // no new session is opened here.
        Statement(*db, "UPDATE sessions SET ended = 1 WHERE user_id = ?").bind(1, user).step();
        // Links from earlier mails to the same account stop working as well, though they may not
        // have expired.
        Statement(*db, "UPDATE reset_tokens SET used = 1 WHERE user_id = ?").bind(1, user).step();
        return { 200, Value::dictionary({ { "status", "OK" } }) };
    }

    Reply logout(httplib::Request const& req)
    {
        // The row stays and is marked as ended. A missing or unknown cookie matches no row, and
        // the answer is still 200.
        Statement(*db, "UPDATE sessions SET ended = 1 WHERE value = ?").bind(1, cookieValue(req, "HVQ-S")).step();
        return { 200, meta(200, "OK") };
    }

    Reply me(httplib::Request const& req)
    {
        // A stale session gets a 401 here although it could still be swapped through /glogin.
        auto user = userOfSession(cookieValue(req, "HVQ-S"), false);
        if (!user)
            return { 401, meta(401, "The session is not valid.") };
        Value body = meta(200, "OK");
        body.mutableDictionary().set(
            "data", Value::dictionary({ { "id", Value(*user) }, { "email", Value(emailOf(*user)) } }));
        return { 200, body };
    }

    static bool knownClient(httplib::Request const& req)
    {
        std::string id = req.get_header_value("client_id");
        return id == "hvq-ipad-app" || id == "hvq-iphone-app";
    }

    Reply socialCredentials(httplib::Request const& req)
    {
        if (!knownClient(req))
            return { 403, errorList("Unknown client.", 403) };
        auto form = core::firstFormValues(req.body);
        std::string provider = form["provider"];
        if (provider != "facebook" && provider != "google")
            return { 200, errorList("Unknown provider.", 400) };
        // The response type tells the client which form field to send later: "token" for facebook
        // and "code" for google, the same fields that socialIdentity reads.
        return { 200,
            Value::dictionary({ { "data",
                Value::dictionary(
                    { { "oauthApp",
                          Value::dictionary({ { "id", Value("demo-" + provider + "-app") },
                              { "scopes", Value::array({ Value("email"), Value("public_profile") }) } }) },
                        { "oauthCredentials",
                            Value::dictionary({ { "responseType", Value(provider == "facebook" ? "token" : "code") },
                                { "clientId", Value("demo-" + provider + "-server-key") } }) } }) } }) };
    }

    // The identity behind a token the providers' side issued; none for any other.
    std::optional<std::pair<std::string, std::string>> socialIdentity(
        std::map<std::string, std::string>& form, std::string const& provider)
    {
        // Tokens from issueSocialToken are looked up first, and one not found there goes to the
        // verifier if one is set. The pair returned is the e-mail address, then the provider's
        // user id.
        std::string token = form[provider == "facebook" ? "token" : "code"];
        if (token.empty())
            return std::nullopt;
        Statement s(*db, "SELECT email, provider_user FROM social_tokens WHERE value = ? AND provider = ?");
        s.bind(1, token).bind(2, provider);
        if (s.step())
            return std::make_pair(s.text(0), s.text(1));
        // The verifier runs with the mutex held. It must not call a method of this service that
        // locks it, or the thread would wait for itself.
        return socialTokenVerifier ? socialTokenVerifier(provider, token) : std::nullopt;
    }

    Reply socialLogin(httplib::Request const& req)
    {
        if (!knownClient(req))
            return { 403, errorList("Unknown client.", 403) };
        auto form = core::firstFormValues(req.body);
        std::string provider = form["provider"];
        auto identity = socialIdentity(form, provider);
        if (!identity)
            return { 200, errorList("The identity could not be verified.", 401) };
        auto const& [email, providerUser] = *identity;
        // There are three outcomes. A linked identity logs in; an unlinked one whose address
        // already has an account is answered PENDING; and one with an unknown address gets a new
        // account and a link.
        std::optional<std::int64_t> user;
        {
            Statement s(*db, "SELECT user_id FROM social_links WHERE provider = ? AND provider_user = ?");
            s.bind(1, provider).bind(2, providerUser);
            if (s.step())
                user = s.integer(0);
        }
        if (!user) {
            // A matching address alone does not log anyone in. The reader has to log in to that
            // account and then send the link request, which is why no cookies go out with PENDING.
            Statement s(*db, "SELECT id FROM users WHERE email = ?");
            s.bind(1, email);
            if (s.step())
                return { 200,
                    Value::dictionary({ { "data",
                        Value::dictionary({ { "oauthIdentity",
                            Value::dictionary({ { "status", "PENDING" }, { "oauthEmail", Value(email) } }) } }) } }) };
            // A new account with a password nobody knows: the identity is its way in.
            user = createUser(email, secureRandomHex(16), false, form["regi_info_source"]);
            if (!user)
                return { 500, errorList("The account could not be made.", 500) };
            // The link is kept by the provider's user id, so the account is still found if the
            // address at the provider changes later.
            Statement(*db, "INSERT OR REPLACE INTO social_links (provider, provider_user, user_id) VALUES (?, ?, ?)")
                .bind(1, provider)
                .bind(2, providerUser)
                .bind(3, *user)
                .step();
        }
        return { 200,
            Value::dictionary({ { "data",
                Value::dictionary({ { "oauthIdentity", Value::dictionary({ { "status", "ACTIVE" } }) },
                    { "userInfo",
                        Value::dictionary({ { "email", Value(emailOf(*user)) }, { "userId", Value(*user) } }) },
                    { "cookies", sessionCookies(*user) } }) } }) };
    }

    Reply socialLink(httplib::Request const& req)
    {
        if (!knownClient(req))
            return { 403, errorList("Unknown client.", 403) };
        auto form = core::firstFormValues(req.body);
        std::string provider = form["provider"];
        auto identity = socialIdentity(form, provider);
        if (!identity)
            return { 200, errorList("The identity could not be verified.", 401) };
        // The session decides which account is linked; the identity's address is not compared with
        // the account's.
        auto user = userOfSession(cookieValue(req, "HVQ-S"), false);
        if (!user)
            return { 200, errorList("Log in to link this identity.", 401) };
        // The provider and its user id form the primary key, so an identity linked to another
        // account moves to this one.
        Statement(*db, "INSERT OR REPLACE INTO social_links (provider, provider_user, user_id) VALUES (?, ?, ?)")
            .bind(1, provider)
            .bind(2, identity->second)
            .bind(3, *user)
            .step();
        return { 200,
            Value::dictionary({ { "data",
                Value::dictionary({ { "oauthIdentity", Value::dictionary({ { "status", "ACTIVE" } }) } }) } }) };
    }

    // The web site's log-in refresh: a known session, stale or not, is
    // swapped for a fresh one set by the redirect.
    void refresh(httplib::Request const& req, httplib::Response& res)
    {
        std::string old = cookieValue(req, "HVQ-S");
        // This is the one caller that accepts a stale session. Without a usable one the reader is
        // still sent to the done page, but with no new cookie.
        auto user = userOfSession(old, true);
        if (!user) {
            res.status = 302;
            res.set_header("Location", "/glogin/done");
            return;
        }
        // The old session ends before the new one is made, so its cookie cannot be used for a
        // second refresh.
        Statement(*db, "UPDATE sessions SET ended = 1 WHERE value = ?").bind(1, old).step();
        Value cookies = sessionCookies(*user);
        // Index 0 is the HVQ-S cookie, by the order in sessionCookies.
        std::string fresh(cookies[0]["cipheredValue"].stringView());
        res.status = 302;
        res.set_header("Location", "/glogin/done");
        res.set_header("Set-Cookie", "HVQ-S=" + fresh + "; Path=/; Secure; HttpOnly");
    }

    // Needs the lock held on entry. login, signUp and completeReset may release it for a while but
    // hold it again when they return. Method and path both have to match exactly, so the right
    // path with the wrong method is a 404.
    Reply dispatch(httplib::Request const& req, std::unique_lock<std::mutex>& lock)
    {
        std::string const& p = req.path;
        if (req.method == "POST" && p == "/svc/ecommerce/token.json")
            return token(req, 0);
        if (req.method == "POST" && p == "/svc/profile/token.json")
            return token(req, 1);
        if (req.method == "POST" && p == "/services/profile/user/login.json")
            return login(req, lock);
        if (req.method == "POST" && p == "/svc/user")
            return signUp(req, lock);
        if (req.method == "PUT" && p == "/svc/profile/v2/email/forgot-password-email")
            return reset(req);
        if (req.method == "POST" && p == "/svc/profile/v2/email/reset-password")
            return completeReset(req, lock);
        if (req.method == "POST" && p == "/svc/profile/logout.json")
            return logout(req);
        if (req.method == "GET" && p == "/svc/profile/me.json")
            return me(req);
        if (req.method == "POST" && p == "/svc/vimble/v1/oauth/credentials")
            return socialCredentials(req);
        if (req.method == "POST" && p == "/svc/vimble/v1/oauth/login")
            return socialLogin(req);
        if (req.method == "POST" && p == "/svc/vimble/v1/oauth/link/activate")
            return socialLink(req);
        return { 404, meta(404, "not found") };
    }

    void route(httplib::Request const& req, httplib::Response& res)
    {
        // The handler is copied under the lock and called after it is released. A slow service
        // then does not hold up other requests, and it may call methods of this class that take
        // the mutex.
        ServiceHandler service;
        std::optional<std::int64_t> user;
        {
            std::lock_guard lock(mutex);
            for (auto const& [prefix, handler] : services) {
                if (req.path.starts_with(prefix)) {
                    service = handler;
                    break;
                }
            }
            if (service) {
                // The log stops growing at 100000 entries, and later requests are served without
                // being recorded.
                if (log.size() < 100000)
                    log.push_back(req.method + " " + req.path);
                try {
                    // A request without a valid session still goes to the service, with no user;
                    // refusing it is up to the handler.
                    user = userOfSession(cookieValue(req, "HVQ-S"), false);
                } catch (std::exception const& e) {
                    core::log::error("demo account service: {} {}: {}", req.method, req.path, e.what());
                    res.status = 500;
                    return;
                }
            }
        }
        if (service) {
            service(req, res, user);
            return;
        }
        // A unique_lock, because some handlers reached through dispatch release and retake it. If
        // one throws while it is released, the destructor sees that and does not unlock it again.
        std::unique_lock lock(mutex);
        if (log.size() < 100000)
            log.push_back(req.method + " " + req.path);
        // Canned answers come before the built-in handlers, so a test can replace any of those by
        // path, but they come after added services.
        if (auto it = canned.find(req.path); it != canned.end()) {
            // The answer is copied first because the entry may be erased on the next line. A count
            // of 2 serves two requests and then goes away; a count of 0 stays until it is cleared.
            CannedAnswer answer = it->second;
            if (it->second.count > 0 && --it->second.count == 0)
                canned.erase(it);
            res.status = answer.status;
            for (auto const& [name, value] : answer.headers)
                res.set_header(name, value);
            if (answer.cutShort) {
                setCutShortContent(res, std::move(answer.body), answer.contentType);
            } else {
                res.set_content(answer.body, answer.contentType);
            }
            return;
        }
        try {
            // These two pages answer with a redirect or HTML, so they bypass dispatch, whose
            // replies are sent as JSON.
            if (req.method == "GET" && (req.path == "/glogin" || req.path == "/glogin/done")) {
                if (req.path == "/glogin")
                    refresh(req, res);
                else
                    res.set_content("<html><body>Logged in.</body></html>", "text/html");
                return;
            }
            Reply reply = dispatch(req, lock);
            res.status = reply.status;
            for (auto const& [name, value] : reply.headers)
                res.set_header(name, value);
            res.set_content(toJSON(reply.body), "application/json");
        } catch (std::exception const& e) {
            // The exception's text goes to the log, and the client gets a general message.
            core::log::error("demo account service: {} {}: {}", req.method, req.path, e.what());
            res.status = 500;
            res.set_content(toJSON(meta(500, "internal error")), "application/json");
        }
    }
};

AccountService::AccountService(Options options)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->options = std::move(options);
}

AccountService::~AccountService() { stop(); }

core::Result<int> AccountService::start(int port)
{
    // When the server is already running, the requested port is ignored and the current one
    // returned.
    if (isRunning())
        return m_impl->port.load();
    std::error_code ec;
    std::filesystem::create_directories(m_impl->options.dataFolder, ec);
    // A start after a stop finds the database still open and uses it again.
    if (!m_impl->db) {
        if (auto opened = m_impl->openDatabase(); !opened)
            return opened.error();
    }
    if (auto tls = ensureTLSFiles(m_impl->tlsFolder()); !tls)
        return tls.error();
    // The accounts need the open database. Each is a pair of words separated by white space, so a
    // password in the file cannot contain any. Those already registered are left as they are,
    // which lets the same file be read at each start.
    if (m_impl->options.accountsFile) {
        std::ifstream in(*m_impl->options.accountsFile);
        if (!in)
            return core::Error("demo.AccountService", 7, "cannot read " + *m_impl->options.accountsFile);
        std::string email, password;
        while (in >> email >> password)
            createAccount(email, password);
    }
    std::string folder = m_impl->tlsFolder();
    auto server
        = std::make_unique<httplib::SSLServer>((folder + "/server.pem").c_str(), (folder + "/server-key.pem").c_str());
    if (!server->is_valid())
        return core::Error("demo.AccountService", 6, "the TLS server could not be made from " + folder);
    // A connection kept open between requests holds a thread of its own, so idle ones are dropped
    // after a second.
    server->set_keep_alive_timeout(1);
    server->set_payload_max_length(maximumRequestBytes);
    // A client that sends nothing (no handshake, no request) is let go soon.
    server->set_read_timeout(5);
    // The HTTP library takes ownership of the returned queue and deletes it when it stops
    // listening.
    server->new_task_queue = [] { return new ConnectionThreads(maximumConnections); };
    // Binding comes before the handlers are set, but connections are accepted further down, so no
    // request meets a server without handlers.
    int bound = bindToLoopback(*server, port);
    if (bound <= 0)
        return core::Error("demo.AccountService", 1, fmt::format("could not bind 127.0.0.1:{}", port));
    m_impl->port = bound;
    // The handlers keep a plain pointer to Impl. That holds because the destructor stops the
    // server and joins its thread before m_impl goes.
    Impl* impl = m_impl.get();
    auto handler = [impl](httplib::Request const& req, httplib::Response& res) { impl->route(req, res); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Delete(".*", handler);
    m_impl->server = std::move(server);
    m_impl->thread = startAcceptLoop(*m_impl->server);
    return bound;
}

void AccountService::stop()
{
    // Makes a second call, or one before start, do nothing; the destructor relies on that.
    if (!m_impl->server)
        return;
    // The order matters: stopping ends the accept loop, joining waits for the thread that runs it,
    // and then the server it used can be destroyed.
    m_impl->server->stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
    m_impl->server.reset();
}

bool AccountService::isRunning() const { return m_impl->server && m_impl->server->is_running(); }
int AccountService::port() const { return m_impl->port.load(); }
// Keeps the last port after a stop, and has port 0 before the first start.
std::string AccountService::baseURL() const { return "https://127.0.0.1:" + std::to_string(m_impl->port.load()); }
std::string AccountService::certificateAuthorityPath() const { return m_impl->tlsFolder() + "/ca.pem"; }
std::string const& AccountService::cookieDomain() const { return m_impl->domain; }

std::string AccountService::issueSocialToken(
    std::string const& provider, std::string const& email, std::string const& providerUserID)
{
    std::lock_guard lock(m_impl->mutex);
    // The token has no expiry and is not used up by a lookup, so after a PENDING answer the same
    // one can be sent again to link the account.
    std::string value = secureRandomHex(20);
    Statement(*m_impl->db, "INSERT INTO social_tokens (value, provider, email, provider_user) VALUES (?, ?, ?, ?)")
        .bind(1, value)
        .bind(2, provider)
        .bind(3, email)
        .bind(4, providerUserID)
        .step();
    return value;
}

void AccountService::addService(std::string pathPrefix, ServiceHandler handler)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->services.emplace_back(std::move(pathPrefix), std::move(handler));
}

void AccountService::setSocialTokenVerifier(SocialTokenVerifier verifier)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->socialTokenVerifier = std::move(verifier);
}

void AccountService::setCannedAnswer(std::string const& path, CannedAnswer answer)
{
    std::lock_guard lock(m_impl->mutex);
    // Replaces an answer set earlier for the same path, along with what was left of its count.
    m_impl->canned[path] = std::move(answer);
}

void AccountService::clearCannedAnswers()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->canned.clear();
}

void AccountService::expireSessions()
{
    std::lock_guard lock(m_impl->mutex);
    // Marks the present sessions without ending them: requests that need a current session refuse
    // them, while /glogin can still swap them. Sessions opened afterwards are not affected.
    m_impl->db->execute("UPDATE sessions SET stale = 1");
}

bool AccountService::createAccount(std::string const& email, std::string const& password)
{
    // The password is hashed with the lock held, so requests that need it wait meanwhile. The
    // result is false when the address is already registered.
    std::lock_guard lock(m_impl->mutex);
    return m_impl->createUser(email, password, false, "demo").has_value();
}

std::optional<AccountService::Account> AccountService::account(std::string const& email) const
{
    std::lock_guard lock(m_impl->mutex);
    // The lookup ignores ASCII case, and the account comes back with the address as it was first
    // stored.
    Statement s(*m_impl->db, "SELECT id, email, marketing, source FROM users WHERE email = ?");
    s.bind(1, email);
    if (!s.step())
        return std::nullopt;
    return Account { s.integer(0), s.text(1), s.integer(2) != 0, s.text(3) };
}

std::vector<AccountService::ResetMail> AccountService::resetMails() const
{
    std::lock_guard lock(m_impl->mutex);
    std::vector<ResetMail> mails;
    // Oldest mail first. The outer join keeps a mail that has no token in the list, with an empty
    // string in its place.
    Statement s(*m_impl->db,
        "SELECT r.email, r.rmid, COALESCE(t.token, '') FROM resets r LEFT JOIN reset_tokens t ON t.reset_id = r.id"
        " ORDER BY r.id");
    while (s.step())
        mails.push_back({ s.text(0), s.text(1), s.text(2) });
    return mails;
}

std::string AccountService::storedPasswordRecord(std::string const& email) const
{
    std::lock_guard lock(m_impl->mutex);
    Statement s(*m_impl->db, "SELECT salt, hash, iterations FROM users WHERE email = ?");
    s.bind(1, email);
    if (!s.step())
        return {};
    // The hash is raw bytes, which may include a colon, so the text suits comparing one record
    // with another rather than splitting.
    return s.text(0) + ":" + s.text(1) + ":" + std::to_string(s.integer(2));
}

std::vector<std::string> AccountService::requestLog() const
{
    std::lock_guard lock(m_impl->mutex);
    // Returns a copy, so the caller can read it while requests go on being logged.
    return m_impl->log;
}

}
