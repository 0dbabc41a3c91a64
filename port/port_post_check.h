#pragma once
// The debug panel's form post through the HTTP client library, as the
// content download makes its requests: a POST with one form field and the
// list of one root (the configured anchors), whose status, one header value
// and body length make the Online window's line; an https one says so.
// Starts the socket layer and the library when they are not running, blocks
// until the reply (or the failure) is in, and ends the library again.
#include "zul/types.h"

#include <string>

struct PortPostCheck {
    const char *url;
    const char *header; // the reply field shown
    const char *dnsFirst; // dotted quads
    const char *dnsSecond;
};

// Where tools/online-service answers when started with "--http-echo 43418
// --https 43417=43418 --https-chain FILE --https-key FILE --dns
// service.test=127.0.0.1" (its /echo target over its SSL front), the chain's
// root named by [Online] Anchors.
inline constexpr PortPostCheck PORT_POST_CHECK_LOCAL = { "https://service.test:43417/echo", "X-Connection",
    "127.0.0.2", "127.0.0.3" };

// One line for the Online window, "Form post: ..." with the outcome.
std::string PortPostCheck_Run(const PortPostCheck &check);
