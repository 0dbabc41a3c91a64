#pragma once
// The debug panel's content download: the online library's download front
// started against a local download service, then a count and a list of up
// to four files; the Online window's line gives the count and each file's
// name and size. The service locator asks the authentication service at
// the address given here for the download service's host and token (the
// address it had before is kept). Starts the socket layer when it is not
// running and installs a plain allocator for the online library; blocks
// until the download has ended.
#include <string>

struct PortDownloadCheck {
    const char *authUrl; // the authentication service, whose locator answers
    const char *dnsFirst; // dotted quads
    const char *dnsSecond;
};

// Where tools/online-service answers when started twice, with "--auth 43407
// --https 43406=43407 --auth-reply SVCLOC:svchost=service.test:43408 ...
// --dns service.test=127.0.0.1" and with "--download 43409 --https
// 43408=43409 ..." and some --download-file options, both with
// --https-chain FILE --https-key FILE for service.test, the chain's root
// named by [Online] Anchors.
inline constexpr PortDownloadCheck PORT_DOWNLOAD_CHECK_LOCAL = { "https://service.test:43406/ac", "127.0.0.2",
    "127.0.0.3" };

// One line for the Online window, "Download: ..." with the outcome.
std::string PortDownloadCheck_Run(const PortDownloadCheck &check);
