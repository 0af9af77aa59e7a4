#pragma once

// What the app and the content service agree on where the service's formats
// leave it open: header names, the request signature and the CDN access
// cookie. The network client sends exactly this; the demo backend checks it.

#include <string_view>

namespace HVQServiceProtocol {

// App identity headers, on every app request.
inline constexpr std::string_view appTypeHeader = "HVQ-App-Type"; // "0" phone interface, "1" tablet
inline constexpr std::string_view deviceTypeHeader = "HVQ-Device-Type"; // "ipad" or "iphone"
inline constexpr std::string_view appVersionHeader = "HVQ-App-Version"; // the short version string, "1.0"
inline constexpr std::string_view sectionHeader = "HVQ-Section"; // unique feed name, when a request is for a section
inline constexpr std::string_view articleURLHeader = "HVQ-Article-URL"; // absolute article URL, with the section header
inline constexpr std::string_view buildTypeHeader = "HVQ-Build-Type"; // "debug" or "release"
inline constexpr std::string_view sprinkleHeader = "HVQ-Sprinkle"; // "embed" under the sprinkling flag

// Signed content-service requests carry:
//   HVQ-Timestamp: the request time, whole seconds since 1970 in decimal;
//   HVQ-Signature: base64 (standard alphabet, padded) of the RSA PKCS#1 v1.5
//   signature with SHA-256 over the UTF-8 text
//       <HVQ-App-Type value> "\n" <HVQ-App-Version value> "\n" <HVQ-Timestamp value>
// The service verifies with the public key of the app's signing key and
// refuses (403) a signature that does not verify or a timestamp more than
// signatureMaxSkewSeconds from its own clock.
inline constexpr std::string_view timestampHeader = "HVQ-Timestamp";
inline constexpr std::string_view signatureHeader = "HVQ-Signature";
inline constexpr double signatureMaxSkewSeconds = 300;
inline constexpr std::string_view signatureDigest = "SHA256";

// The CDN access cookie, named "auth", for feed files under an access path:
//   value  = "expires=" <E> "~access=" <P> "~md5=" <D> ";"
//   E      = expiry, whole seconds since 1970 in decimal (now + 15 minutes,
//            corrected by the server-time difference)
//   P      = the access path, e.g. "/cms/mobile/v5/json/ipad"
//   D      = lower-case hex MD5 of  "expires=" <E> "~access=" <P> "~"  followed
//            by the shared secret (a setting, never in the code)
// The service refuses (403) a cookie whose digest is wrong, that has expired,
// or whose access path is not a prefix (on "/" boundaries) of the request path.
inline constexpr std::string_view cdnCookieName = "auth";
inline constexpr double cdnCookieLifetimeSeconds = 15 * 60;

// The feed locator answers GET <host> + feedLocatorPath + <device word> + ".txt"
// with the feed base URL as plain text (one line).
inline constexpr std::string_view feedLocatorPath = "/cms/mobile/v5/locator/";

}
