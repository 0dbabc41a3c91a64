#pragma once
// The SSL 3.0 client of the IP stack. A stream socket whose secure flag is
// set carries an SslConnection that its user owns and zero-fills: connect
// runs the handshake (RSA key exchange, RC4 with an MD5 or SHA-1 MAC,
// resumption from a four-entry process-wide cache), the server's chain is
// checked against the user's root list and host name, and application data
// travels in protected records of at most 2,895 plaintext bytes out and
// 18,437 record bytes in. Any protocol, MAC, certificate, allocation or read
// failure leaves state 9: connect gives 1, receive null, pending -1, send 0,
// and so does a handshake whose peer stays silent past its limit.
// Record buffers come from the stack's configured allocator.
//
// Sources: cps_ssl.cpp (record layer, connect, send, receive, close),
// cps_ssl_handshake.cpp (client handshake, session cache, random pool,
// priority), cps_ssl_cert.cpp (certificate chain check),
// cps_ssl_crypto.cpp (hashes, RC4 and RSA over the platform libraries),
// cps_ssl_anchors.cpp (trust anchors from PEM text).
#include "soc/cps.h"

#include "crypto/rc4.h"
#include "math/math_digest.h"
#include "math/math_sha1.h"

using CpsMd5Context = DigestMd5Context;
using CpsSha1Context = Sha1Context;
using CpsRc4State = Rc4State;

// A trust anchor: name is the CA's subject attribute values joined by ", ".
struct SslRootCa {
    const char *name;
    s32 modulusLength;
    const u8 *modulus; // big-endian
    u32 exponentLength;
    const u8 *exponent; // big-endian
};

// Server role's RSA key in CRT form, each part big-endian of modulusLength.
struct SslServerKey {
    u32 modulusLength;
    const u8 *modulus;
    const u8 *prime1;
    const u8 *prime2;
    const u8 *exponent1;
    const u8 *exponent2;
    const u8 *coefficient;
};

// Result flags of one certificate.
enum SslCertFlag : s32 {
    SSL_CERT_OK = 0,
    SSL_CERT_NO_ROOT = 1,
    SSL_CERT_BAD_SIGNATURE = 2,
    SSL_CERT_UNKNOWN_SIGNATURE = 3,
    SSL_CERT_UNKNOWN_KEY = 4,
    SSL_CERT_HOST_MISMATCH = 0x4000,
    SSL_CERT_BAD_DATES = 0x8000,
};

struct SslConnection;
// (flags, connection, certificate index from 0 for the leaf) -> new flags.
using SslVerifyCallback = s32 (*)(s32 flags, SslConnection *ssl, s32 index);

enum SslState : u8 {
    SSL_STATE_RESET = 0,
    SSL_STATE_CLIENT_HELLO = 1,
    SSL_STATE_SERVER_HELLO = 2,
    SSL_STATE_CERTIFICATE = 3,
    SSL_STATE_HELLO_DONE = 4,
    SSL_STATE_KEY_EXCHANGE = 5,
    SSL_STATE_FINISHED = 6,
    SSL_STATE_CHANGE_CIPHER = 7,
    SSL_STATE_ESTABLISHED = 8,
    SSL_STATE_FAILED = 9,
};

inline constexpr u16 SSL_RC4_MD5 = 0x0004;
inline constexpr u16 SSL_RC4_SHA = 0x0005;
inline constexpr u32 SSL_RECORD_LIMIT = 18437;
inline constexpr u32 SSL_SEND_CHUNK = 2895;
inline constexpr u32 SSL_NAME_SIZE = 256;
inline constexpr u32 SSL_COMMON_NAME_SIZE = 80;
// A handshake fails (state 9) once its peer sent nothing for this long.
inline constexpr u32 SSL_HANDSHAKE_SILENCE_MS = 30'000;

struct SslConnection {
    u8 secret[48]; // pre-master secret, then the master secret
    u8 sessionHeld;
    u8 resuming;
    u16 cipherSuite;
    u8 clientRandom[32];
    u8 serverRandom[32];
    u8 keyArea[80]; // the session id until the keys are derived
    u8 *writeMacSecret;
    u8 *writeKey;
    CpsRc4State writeCipher;
    u8 writeSequence[8];
    u8 *readMacSecret; // null until the read side is keyed
    u8 *readKey;
    CpsRc4State readCipher;
    u8 readSequence[8];
    CpsSha1Context handshakeSha1;
    CpsSha1Context scratchSha1;
    CpsMd5Context handshakeMd5;
    CpsMd5Context scratchMd5;
    u8 role; // 0 client, 1 server
    u8 state;
    u8 holdsApplicationData;
    u8 certificateRequested;
    // Certificate check.
    s32 signatureAlgorithm;
    s32 leafKeyAlgorithm;
    const u8 *signedStart;
    const u8 *signedEnd;
    u8 digest[20];
    s32 digestLength;
    SslRootCa issuerKey;
    u8 leafModulus[256];
    u32 leafModulusLength;
    u8 leafExponent[8];
    u32 leafExponentLength;
    const u8 *signature;
    s32 signatureLength;
    u8 inSubject;
    u8 captureKey;
    u8 nextIsCommonName;
    u8 datesOk;
    char issuerText[SSL_NAME_SIZE];
    char subjectText[SSL_NAME_SIZE];
    char nextSubjectText[SSL_NAME_SIZE]; // the look-ahead certificate's subject
    char commonName[SSL_COMMON_NAME_SIZE];
    // Set by the caller before connecting.
    const char *hostName; // null: no name check
    const u8 *currentCertificate;
    u32 currentCertificateLength;
    u32 today; // year << 16 | month << 8 | day
    SslVerifyCallback verifyCallback;
    SslRootCa **rootCaList;
    s32 rootCaCount;
    const SslServerKey *serverKey;
    void *serverKeyCompanion;
    u8 *record; // one received record, or null
    u32 recordEnd;
    u32 recordPosition;
};

// Trust anchors read from PEM text: each CERTIFICATE block gives an anchor
// named by its subject text with its RSA key. The store owns the bytes.
inline constexpr u32 SSL_ANCHOR_LIMIT = 16;

struct SslAnchorStore {
    SslRootCa anchors[SSL_ANCHOR_LIMIT];
    SslRootCa *list[SSL_ANCHOR_LIMIT];
    char names[SSL_ANCHOR_LIMIT][SSL_NAME_SIZE];
    u8 moduli[SSL_ANCHOR_LIMIT][256];
    u8 exponents[SSL_ANCHOR_LIMIT][8];
    s32 count;
};

// The anchors read (blocks that do not decode or hold no RSA key are
// skipped); at most SSL_ANCHOR_LIMIT.
s32 CPS_SslReadAnchorsPem(const char *text, u32 length, SslAnchorStore *store);
// The anchors of the PEM file named by [Online] Anchors, read when first
// asked and again when the name changes; null with a count of 0 when the
// file is missing or holds none. The list stays valid to the process end.
SslRootCa **CPS_SslConfiguredAnchors(s32 *count);

// Settings of the calling thread's socket.
void CPS_SocSetRootCaList(SslRootCa **list, s32 count);
// Process-wide; 0 restores SSL_HANDSHAKE_SILENCE_MS.
void CPS_SetSslHandshakeSilence(u32 milliseconds);
void CPS_SocSetServerKey(void *companion, const SslServerKey *key);
void CPS_SetSslPriority(u32 priority);
u32 CPS_GetSslPriority();
void CPS_SslAddEntropy(const void *bytes, u32 count);
void CPS_SslClearSessionCache();

// What the stack hands over for a secure socket.
s32 CPSi_SslAvailable(CpsSocket *socket);
void CPSi_SslConsume(u32 count, CpsSocket *socket);
u8 *CPSi_SslReceive(CpsSocket *socket, u32 *count);
int CPSi_SslConnect(CpsSocket *socket);
void CPSi_SslAccept(CpsSocket *socket);
void CPSi_SslClose(CpsSocket *socket);
// Plaintext bytes sent; 0 unless established.
u32 CPSi_SslSend(const void *first, u32 firstLength, const void *second, u32 secondLength, CpsSocket *socket);

// Inner steps shared by the SSL sources and their tests.
u8 CPSi_SslReadRecord(CpsSocket *socket);
u32 CPSi_SslSeal(SslConnection *ssl, u8 *record);
void CPSi_SslHashHandshake(SslConnection *ssl, const u8 *message, u32 length);
int CPSi_SslClientHandshake(CpsSocket *socket);
void CPSi_SslParseServerHello(SslConnection *ssl, const u8 *body, u32 length);
void CPSi_SslCheckFinished(SslConnection *ssl, const u8 *body, u32 length);
void CPSi_SslRandomBytes(u8 *buffer, u32 count);
s32 CPSi_SslEnterPriority();
void CPSi_SslLeavePriority(s32 previous);
// The slot written (0-3).
s32 CPSi_SslCacheStore(SslConnection *ssl, u32 address, u16 port);
void CPSi_SslCacheRemove(SslConnection *ssl);
// 1 on a hit: id in the key area, master secret in the secret field.
int CPSi_SslCacheLookup(SslConnection *ssl, u32 address, u16 port);

void CPSi_CertCheckChain(SslConnection *ssl, const u8 *body, u32 length);
s32 CPSi_CertMatchHostName(const char *host, const char *pattern);
u32 CPSi_CertParseDate(const u8 *text, u32 length, u8 tag);
// Walks one certificate into scratch's subject text and leaf key; 0 when it
// holds an RSA key and a subject.
int CPSi_CertReadAnchor(const u8 *der, u32 length, SslConnection *scratch);

// Primitives (bit-exact with RFC 1321, FIPS 180-1, ARCFOUR, PKCS #1 v1.5).
void CPSi_Md5Init(CpsMd5Context *context);
void CPSi_Md5Update(CpsMd5Context *context, const void *bytes, u32 count);
void CPSi_Md5Final(CpsMd5Context *context, u8 *out);
void CPSi_Sha1Init(CpsSha1Context *context);
void CPSi_Sha1Update(CpsSha1Context *context, const void *bytes, u32 count);
void CPSi_Sha1Final(CpsSha1Context *context, u8 *out);
void CPSi_Rc4Init(CpsRc4State *state, const u8 *key, u32 length);
void CPSi_Rc4Crypt(CpsRc4State *state, u8 *buffer, u32 count);
// Numbers of n 16-bit limbs, least significant first; 0 when memory ran out
// or the modulus is 0 (result untouched).
int CPSi_BnModExp(u16 *result, const u16 *base, const u16 *exponent, u32 n, const u16 *modulus);
int CPSi_BnModExpMont(u16 *result, const u16 *base, const u16 *exponent, u32 n, const u16 *modulus);
// out (modulusLength bytes, big-endian) = value^exponent mod modulus; 0 ok.
int CPSi_RsaPublic(u8 *out, const u8 *value, u32 valueLength, const u8 *modulus, u32 modulusLength,
    const u8 *exponent, u32 exponentLength);
