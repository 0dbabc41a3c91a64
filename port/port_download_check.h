#pragma once
// The debug panel's content download: the online library's download front
// started against a local download service, then a count and a list of up
// to four files; the Online window's line gives the count and each file's
// name and size. Until the sign-in library's service locator is linked in,
// the locator answers with the service's host given here. Starts the socket
// layer when it is not running and installs a plain allocator for the
// online library; blocks until the download has ended.
#include <string>

struct PortDownloadCheck {
    const char *host;  // "name:port" of the download service's SSL front
    const char *token; // the service token the locator hands out
    const char *dnsFirst; // dotted quads
    const char *dnsSecond;
};

// Where tools/online-service answers when started with "--download 43409
// --https 43408=43409 --https-chain FILE --https-key FILE --dns
// service.test=127.0.0.1" and some --download-file options, the chain's
// root named by [Online] Anchors.
inline constexpr PortDownloadCheck PORT_DOWNLOAD_CHECK_LOCAL = { "service.test:43408", "local-token", "127.0.0.2",
    "127.0.0.3" };

// One line for the Online window, "Download: ..." with the outcome.
std::string PortDownloadCheck_Run(const PortDownloadCheck &check);
