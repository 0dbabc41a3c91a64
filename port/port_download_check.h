#pragma once
// The debug panel's content download: the online library's download front
// started against a local download service, then a count and a list of up
// to four files; the Online window's line gives the count and each file's
// name and size. The service locator asks the authentication service that
// [Online] AuthUrl names (or the check's own URL) for the download
// service's host and token. Starts the socket layer when it is not
// running and installs a plain allocator for the online library; blocks
// until the download has ended.
#include <string>

struct PortDownloadCheck {
    const char *authUrl; // null: [Online] AuthUrl
    const char *dnsFirst; // dotted quads
    const char *dnsSecond;
};

// Locally: tools/online-service started twice, with "--auth A --https
// S=A --auth-reply SVCLOC:svchost=service.test:T --dns
// service.test=127.0.0.1" and with "--download D --https T=D" and some
// --download-file options, both with --https-chain FILE --https-key FILE
// for service.test, the chain's root named by [Online] Anchors and AuthUrl
// "https://service.test:S/ac".
inline constexpr PortDownloadCheck PORT_DOWNLOAD_CHECK_CONFIGURED = { nullptr, "127.0.0.2", "127.0.0.3" };

// One line for the Online window, "Download: ..." with the outcome.
std::string PortDownloadCheck_Run(const PortDownloadCheck &check);
