#pragma once
// The SSL state a secure socket carries, as far as its users fill it before
// the switch: the server name to check, the trusted roots and the verify
// hook. The SSL client adds its session state behind these. The caller owns
// the record, zero-fills it and keeps it alive while the socket lives.
//
// Sources: socl_ssl_attach.cpp.
#include "zul/types.h"

struct SslConnection;

// A trusted root: subject text, RSA modulus and exponent.
struct SslRootCa {
    const char *subject;
    const u8 *modulus;
    u32 modulusLength;
    const u8 *exponent;
    u32 exponentLength;
};

// Gets each certificate's result flags; what it returns (0: accepted)
// decides.
using SslVerifyCallback = s32 (*)(s32 flags, SslConnection *connection, s32 index);

struct SslConnection {
    char *serverName;
    SslRootCa *rootCa;
    s32 rootCaCount;
    SslVerifyCallback verify;
};

// Switches a created, not yet connected stream socket of the socket layer
// to SSL (null switches it back): 0, or -28 for a bad socket or one whose
// connect has started, -39 when its creation has not finished.
s32 SOCL_AttachSsl(s32 socket, SslConnection *connection);
