#pragma once

#include <optional>
#include <string>

namespace net {

// Certificate authorities trusted besides the system's: a PEM file whose
// certificates every TLS connection made after the call also accepts. The
// server's certificate is still verified, name included; this only widens
// whom it may be issued by (a local authority of a test or demo service).
// None trusts the system's authorities alone. Safe from any thread.
void setAdditionalTrustedCertificatesFile(std::optional<std::string> path);
std::optional<std::string> additionalTrustedCertificatesFile();

}
