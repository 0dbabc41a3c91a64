#pragma once
// The debug panel's sign-in: account authentication twice (the account
// created on a console without one, then logged in to) and the service
// locator, against the authentication service that [Online] AuthUrl names
// (or the check's own URL), as the online library's account front and the
// download's token wait will run them. The codes, the locator's outcome and
// the server date make the Online window's line; nothing of the user id,
// token or cookie. Starts the socket layer, blocks until the three requests
// are done.
#include "zul/types.h"

#include <string>

struct PortAuthCheck {
    const char *url; // null: [Online] AuthUrl
    const char *dnsFirst; // dotted quads
    const char *dnsSecond;
};

inline constexpr PortAuthCheck PORT_AUTH_CHECK_CONFIGURED = { nullptr, "127.0.0.2", "127.0.0.3" };

// "Sign-in: ..." with the outcome.
std::string PortAuthCheck_Run(const PortAuthCheck &check);
