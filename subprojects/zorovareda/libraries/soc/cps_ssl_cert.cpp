/*
 * Parses X.509 certificates and decides whether the peer's chain leads to a configured root. Walk
 * recurses through the DER elements and leaves what it finds, such as names, key, signature and
 * signed range, in the SslConnection, whose flags also carry context from one element to the next.
 * CPSi_CertCheckChain resets those fields per certificate, walks it, checks its signature against
 * a root, and looks ahead to the next certificate when no root has the issuer's name.
 * CPSi_CertReadAnchor loads roots with the same walk, so both sides build their name text alike.
 */
#include "soc/cps_ssl.h"

#include "rtc/rtc.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kElementLimit = 2000;

// A leaf's key is copied into the connection; later certificates refill names and signature fields
// but leave that key alone. A look-ahead records just the next certificate's key and subject, so
// the current certificate's issuer, signature and digest are still there to be verified.
enum WalkMode : int {
    MODE_LEAF = 0,
    MODE_LATER = 1,
    MODE_LOOK_AHEAD = 2,
};

struct OidEntry {
    u8 length;
    u8 bytes[9];
};

// Order matters, as Walk and CheckSignature go by the index: entries 1 and 2 announce a key, 3
// selects MD5, 4 selects SHA-1 and 5 marks the next string as the common name.
const OidEntry kOids[] = {
    { 3, { 0xFF, 0xFF, 0xFF } },
    { 9, { 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01 } },
    { 4, { 0x55, 0x08, 0x01, 0x01 } },
    { 9, { 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x04 } },
    { 9, { 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x05 } },
    { 3, { 0x55, 0x04, 0x03 } },
};

int MatchOid(const u8 *content, u32 length)
{
    for (int i = 0; i < int(sizeof kOids / sizeof kOids[0]); i++) {
        if (length >= kOids[i].length && std::memcmp(content, kOids[i].bytes, kOids[i].length) == 0) {
            return i;
        }
    }
    return -1;
}

// The content length, the cursor past the length bytes; -1 when it would
// not fit in 32 bits or runs past end.
s64 ReadLength(const u8 **cursor, const u8 *end)
{
    if (*cursor >= end) {
        return -1;
    }
    u8 first = *(*cursor)++;
    if (first < 0x80) {
        return first;
    }
    // Long form: the low seven bits count the length bytes that follow, so 0x82 0x01 0x0A means
    // two bytes and a length of 266. A count of 0, the indefinite form that DER doesn't allow, is
    // refused.
    u32 count = first & 0x7F;
    if (count == 0 || count > 4 || u32(end - *cursor) < count) {
        return -1;
    }
    u64 length = 0;
    for (u32 i = 0; i < count; i++) {
        length = length << 8 | *(*cursor)++;
    }
    return s64(length);
}

// Joins the parts as "US, Example CA" and cuts the result off at SSL_NAME_SIZE - 1 characters. The
// text must already be terminated, since its current end is found with strlen.
void AppendName(char *text, const u8 *value, u32 length)
{
    size_t used = std::strlen(text);
    auto put = [&](char c) {
        if (used < SSL_NAME_SIZE - 1) {
            text[used++] = c;
        }
    };
    if (used != 0) {
        put(',');
        put(' ');
    }
    for (u32 i = 0; i < length; i++) {
        put(char(value[i]));
    }
    text[used] = 0;
}

// DER puts a zero in front of a positive number whose top bit is set. Dropping it makes the length
// the true key size, 256 bytes instead of 257 for a 2048-bit modulus, and VerifySignature lays out
// its block by that length.
const u8 *SkipZeros(const u8 *p, u32 *length)
{
    while (*length > 0 && *p == 0) {
        p++;
        (*length)--;
    }
    return p;
}

int Walk(SslConnection *ssl, const u8 **cursor, const u8 *end, int depth, int index, int mode);

void OnInteger(SslConnection *ssl, const u8 *content, u32 length, int index, int mode)
{
    // Integers matter while captureKey is set; the version and serial number come before that and
    // are ignored. Inside the key, index 0 is the modulus and 1 the exponent.
    if (!ssl->captureKey || index > 1) {
        return;
    }
    content = SkipZeros(content, &length);
    if (mode == MODE_LOOK_AHEAD) {
        if (index == 0) {
            // These point into the handshake message, so issuerKey is usable as long as that
            // buffer stays unchanged.
            ssl->issuerKey.modulus = content;
            ssl->issuerKey.modulusLength = s32(length);
        } else {
            ssl->issuerKey.exponent = content;
            ssl->issuerKey.exponentLength = length;
        }
    } else if (mode == MODE_LEAF) {
        // A number too big for its buffer isn't stored; its length stays at the 0 the entry points
        // start from, and they then reject the certificate.
        if (index == 0 && length <= sizeof ssl->leafModulus) {
            std::memcpy(ssl->leafModulus, content, length);
            ssl->leafModulusLength = length;
        } else if (index == 1 && length <= sizeof ssl->leafExponent) {
            std::memcpy(ssl->leafExponent, content, length);
            ssl->leafExponentLength = length;
        }
    }
}

void OnString(SslConnection *ssl, const u8 *content, u32 length, int mode)
{
    if (mode == MODE_LOOK_AHEAD) {
        if (ssl->inSubject) {
            AppendName(ssl->nextSubjectText, content, length);
        }
    } else if (ssl->inSubject) {
        AppendName(ssl->subjectText, content, length);
        if (ssl->nextIsCommonName && length < SSL_COMMON_NAME_SIZE) {
            std::memcpy(ssl->commonName, content, length);
            ssl->commonName[length] = 0;
        }
    } else {
        AppendName(ssl->issuerText, content, length);
    }
    ssl->nextIsCommonName = 0;
}

int OnTime(SslConnection *ssl, const u8 *content, u32 length, u8 tag, int index, int mode)
{
    if (length < (tag == 23 ? 6u : 8u)) {
        return 1;
    }
    if (mode != MODE_LOOK_AHEAD) {
        u32 date = CPSi_CertParseDate(content, length, tag);
        if (index == 0 && ssl->today >= date) {
            ssl->datesOk = 1;
        } else if (index == 1 && date < ssl->today) {
            std::printf("Warning: Certificate expired. Allowing it through anyways.\n");
            ssl->datesOk = 1;
        }
    }
    // The validity dates stand between issuer and subject in a certificate, so strings from here
    // on belong to the subject.
    ssl->inSubject = 1;
    return 0;
}

int WalkChildren(SslConnection *ssl, const u8 *content, const u8 *end, int depth, bool numbered, int mode)
{
    const u8 *cursor = content;
    // Walk consumes at least two bytes or fails, so the loop ends. Positions are passed on for
    // sequences alone, where they tell modulus from exponent and the first date from the second.
    for (int i = 0; cursor < end; i++) {
        if (Walk(ssl, &cursor, end, depth + 1, numbered ? i : 0, mode) != 0) {
            return 1;
        }
    }
    return 0;
}

// One element at the cursor, which must stay inside end; 1 on an error.
int Walk(SslConnection *ssl, const u8 **cursor, const u8 *end, int depth, int index, int mode)
{
    if (*cursor >= end) {
        return 1;
    }
    const u8 *start = *cursor;
    u8 tag = *(*cursor)++;
    s64 length = ReadLength(cursor, end);
    // The limit holds for the whole certificate as well as its parts. It bounds the recursion too,
    // because a nested element uses up at least two bytes of its parent.
    if (length < 0 || length > s64(kElementLimit) || length > end - *cursor) {
        return 1;
    }
    const u8 *content = *cursor;
    const u8 *contentEnd = content + length;
    u32 size = u32(length);
    *cursor = contentEnd;
    bool named = mode != MODE_LOOK_AHEAD;
    // The low five bits drop the class and constructed bits: 0x30 becomes 16 and 0x31 becomes 17.
    // 0xA0 becomes 0 and is picked out by its full tag in the default case.
    switch (tag & 0x1F) {
    case 2:
        OnInteger(ssl, content, size, index, mode);
        return 0;
    case 3:
        if (depth == 1 && named && size > 0) {
            // A bit string begins with its count of unused bits; the signature starts after that
            // byte.
            ssl->signature = content + 1;
            ssl->signatureLength = s32(size - 1);
        }
        if (ssl->captureKey) {
            if (size == 0) {
                return 1;
            }
            const u8 *inner = content + 1;
            if (Walk(ssl, &inner, contentEnd, depth, 0, mode) != 0) {
                return 1;
            }
            ssl->captureKey = 0;
        }
        return 0;
    case 6: {
        int entry = MatchOid(content, size);
        if (entry == 1 || entry == 2) {
            if (mode == MODE_LEAF) {
                ssl->leafKeyAlgorithm = entry;
            }
            ssl->captureKey = u8(entry);
        } else if (named && (entry == 3 || entry == 4)) {
            ssl->signatureAlgorithm = entry;
        } else if (named && entry == 5) {
            ssl->nextIsCommonName = 5;
        }
        return 0;
    }
    case 12:
    case 19:
    case 20:
    case 22:
        OnString(ssl, content, size, mode);
        return 0;
    case 16:
        if (depth == 0 && index == 0 && named) {
            // The signed bytes include the inner sequence's own tag and length, so the start is
            // the outer sequence's content, while the end is taken from the inner sequence at
            // depth 1.
            ssl->signedStart = content;
        }
        if (WalkChildren(ssl, content, contentEnd, depth, true, mode) != 0) {
            return 1;
        }
        if (depth == 1 && index == 0 && named) {
            ssl->signedEnd = contentEnd;
        }
        (void)start;
        return 0;
    case 17:
        return WalkChildren(ssl, content, contentEnd, depth, false, mode);
    case 23:
    case 24:
        return OnTime(ssl, content, size, tag & 0x1F, index, mode);
    default:
        if (tag == 0xA0) {
            return WalkChildren(ssl, content, contentEnd, depth, false, mode);
        }
        return 0;
    }
}

// DigestInfo prefixes of PKCS #1 v1.5 for MD5 and SHA-1.
const u8 kMd5Info[] = { 0x30, 0x20, 0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05, 0x05,
    0x00, 0x04, 0x10 };
const u8 kSha1Info[] = { 0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14 };

s32 VerifySignature(SslConnection *ssl, const SslRootCa *key)
{
    if (ssl->signature == nullptr || ssl->signatureLength <= 0 || key->exponent == nullptr ||
        key->exponentLength == 0 || key->modulus == nullptr || key->modulusLength <= 0 ||
        key->modulusLength > 512 || ssl->signatureLength > key->modulusLength) {
        return SSL_CERT_BAD_SIGNATURE;
    }
    const u8 *info = ssl->digestLength == 16 ? kMd5Info : kSha1Info;
    u32 infoLength = ssl->digestLength == 16 ? sizeof kMd5Info : sizeof kSha1Info;
    u32 k = u32(key->modulusLength);
    u32 tLength = infoLength + u32(ssl->digestLength);
    if (k < tLength + 11) {
        return SSL_CERT_BAD_SIGNATURE;
    }
    // For a 128-byte key and SHA-1, tLength is 15 + 20 = 35: 0xFF fills bytes 2 to 91, the zero is
    // at 92, the prefix at 93 and the digest at 108. The whole block is compared, so one differing
    // byte fails the signature.
    u8 expected[512], got[512];
    expected[0] = 0;
    expected[1] = 1;
    std::memset(expected + 2, 0xFF, k - tLength - 3);
    expected[k - tLength - 1] = 0;
    std::memcpy(expected + k - tLength, info, infoLength);
    std::memcpy(expected + k - u32(ssl->digestLength), ssl->digest, u32(ssl->digestLength));
    if (CPSi_RsaPublic(got, ssl->signature, u32(ssl->signatureLength), key->modulus, k, key->exponent,
            key->exponentLength) != 0) {
        return SSL_CERT_BAD_SIGNATURE;
    }
    return std::memcmp(expected, got, k) == 0 ? SSL_CERT_OK : SSL_CERT_BAD_SIGNATURE;
}

const SslRootCa *FindRootCa(SslConnection *ssl, const char *name)
{
    for (s32 i = 0; ssl->rootCaList != nullptr && i < ssl->rootCaCount; i++) {
        const SslRootCa *root = ssl->rootCaList[i];
        if (root != nullptr && root->name != nullptr && std::strcmp(root->name, name) == 0) {
            return root;
        }
    }
    return nullptr;
}

s32 CheckSignature(SslConnection *ssl)
{
    s32 flags = ssl->datesOk ? 0 : SSL_CERT_BAD_DATES;
    if (ssl->leafKeyAlgorithm == -1) {
        return flags + SSL_CERT_UNKNOWN_KEY;
    }
    if (ssl->signedStart == nullptr || ssl->signedEnd == nullptr || ssl->signedEnd < ssl->signedStart) {
        return flags + SSL_CERT_UNKNOWN_SIGNATURE;
    }
    u32 signedLength = u32(ssl->signedEnd - ssl->signedStart);
    if (ssl->signatureAlgorithm == 3) {
        CPSi_Md5Init(&ssl->scratchMd5);
        CPSi_Md5Update(&ssl->scratchMd5, ssl->signedStart, signedLength);
        CPSi_Md5Final(&ssl->scratchMd5, ssl->digest);
        ssl->digestLength = 16;
    } else if (ssl->signatureAlgorithm == 4) {
        CPSi_Sha1Init(&ssl->scratchSha1);
        CPSi_Sha1Update(&ssl->scratchSha1, ssl->signedStart, signedLength);
        CPSi_Sha1Final(&ssl->scratchSha1, ssl->digest);
        ssl->digestLength = 20;
    } else {
        return flags + SSL_CERT_UNKNOWN_SIGNATURE;
    }
    const SslRootCa *root = FindRootCa(ssl, ssl->issuerText);
    return root == nullptr ? flags + SSL_CERT_NO_ROOT : flags + VerifySignature(ssl, root);
}

u32 Be24(const u8 *p)
{
    return u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
}

// Packs the date like CPSi_CertParseDate, so that dates compare as plain integers: year 2024,
// month 3, day 5 gives 0x07E80305.
u32 Today()
{
    RtcDate date {};
    RTC_GetDate(&date);
    return u32(2000 + date.year) << 16 | u32(date.month) << 8 | u32(date.day);
}

} // namespace

// Tag 23 has a two-digit year, where 50 to 99 means 19xx and 00 to 49 means 20xx; tag 24 has four
// digits. The year is read before the length test, so the caller must supply at least those
// characters, as OnTime does.
u32 CPSi_CertParseDate(const u8 *text, u32 length, u8 tag)
{
    auto two = [&](u32 at) { return u32((text[at] - '0') * 10 + (text[at + 1] - '0')) & 0xFFFF; };
    u32 year, at;
    if (tag == 23) {
        year = two(0);
        year += year >= 50 ? 1900 : 2000;
        at = 2;
    } else {
        year = two(0) * 100 + two(2);
        at = 4;
    }
    if (length < at + 4) {
        return 0;
    }
    return year << 16 | (two(at) & 0xFF) << 8 | (two(at + 2) & 0xFF);
}

s32 CPSi_CertMatchHostName(const char *host, const char *pattern)
{
    while (*host != 0 || *pattern != 0) {
        if (*host == *pattern) {
            host++;
            pattern++;
            continue;
        }
        if (*pattern != '*') {
            return 1;
        }
        // The star swallows just enough of the label to leave as many characters as follow it in
        // the pattern. For "shop12" against "s*12" the host is at "hop12", 5 - 2 = 3 characters
        // are skipped, and "12" is compared as usual. A star doesn't cross a dot.
        size_t hostLabel = std::strcspn(host, ".");
        size_t patternRest = std::strcspn(pattern + 1, ".");
        if (hostLabel < patternRest) {
            return 1;
        }
        host += hostLabel - patternRest;
        pattern++;
    }
    return 0;
}

int CPSi_CertReadAnchor(const u8 *der, u32 length, SslConnection *scratch)
{
    *scratch = {};
    scratch->leafKeyAlgorithm = -1;
    const u8 *cursor = der;
    return Walk(scratch, &cursor, der + length, 0, 0, MODE_LEAF) == 0 && scratch->leafKeyAlgorithm != -1 &&
            scratch->leafModulusLength != 0 && scratch->leafExponentLength != 0 && scratch->subjectText[0] != 0
        ? 0
        : 1;
}

void CPSi_CertCheckChain(SslConnection *ssl, const u8 *body, u32 length)
{
    ssl->leafKeyAlgorithm = -1;
    ssl->leafModulusLength = 0;
    ssl->leafExponentLength = 0;
    ssl->subjectText[0] = 0;
    ssl->today = Today();
    if (length < 3 || Be24(body) != length - 3) {
        ssl->state = SSL_STATE_FAILED;
        return;
    }
    const u8 *cursor = body + 3;
    const u8 *end = body + length;
    for (s32 i = 0;; i++) {
        if (end - cursor < 3 || Be24(cursor) > u32(end - cursor - 3) || Be24(cursor) == 0) {
            ssl->state = SSL_STATE_FAILED;
            return;
        }
        u32 size = Be24(cursor);
        cursor += 3;
        const u8 *certEnd = cursor + size;
        ssl->signatureAlgorithm = -1;
        ssl->captureKey = 0;
        ssl->inSubject = 0;
        ssl->datesOk = 0;
        ssl->signedStart = ssl->signedEnd = nullptr;
        ssl->signature = nullptr;
        ssl->signatureLength = 0;
        ssl->subjectText[0] = ssl->issuerText[0] = ssl->commonName[0] = 0;
        ssl->currentCertificate = cursor;
        ssl->currentCertificateLength = size;
        const u8 *walk = cursor;
        // SendClientKeyExchange subtracts 51 from the modulus length to size its padding, so
        // shorter keys must stop here.
        if (Walk(ssl, &walk, certEnd, 0, 0, i == 0 ? MODE_LEAF : MODE_LATER) != 0 ||
            ssl->leafModulusLength <= 50 || ssl->leafExponentLength == 0) {
            ssl->state = SSL_STATE_FAILED;
            return;
        }
        cursor = certEnd;
        s32 flags = CheckSignature(ssl);
        s32 first = flags & 0xFF;
        if (i == 0 && ssl->hostName != nullptr && CPSi_CertMatchHostName(ssl->hostName, ssl->commonName) != 0) {
            flags += SSL_CERT_HOST_MISMATCH;
        }
        bool more = cursor < end;
        // CheckSignature has already computed the digest when it reports no root, so the next
        // certificate's key can be tried at once. The walk's flags are cleared first, since the
        // last walk left inSubject set.
        if (first == SSL_CERT_NO_ROOT && more) {
            if (end - cursor < 3 || Be24(cursor) == 0 || Be24(cursor) > u32(end - cursor - 3)) {
                ssl->state = SSL_STATE_FAILED;
                return;
            }
            const u8 *next = cursor + 3;
            ssl->captureKey = 0;
            ssl->inSubject = 0;
            ssl->issuerKey = {};
            ssl->nextSubjectText[0] = 0;
            if (Walk(ssl, &next, cursor + 3 + Be24(cursor), 0, 0, MODE_LOOK_AHEAD) != 0) {
                ssl->state = SSL_STATE_FAILED;
                return;
            }
            // Position alone makes no issuer: the names must chain too.
            s32 verified = std::strcmp(ssl->issuerText, ssl->nextSubjectText) == 0
                ? VerifySignature(ssl, &ssl->issuerKey)
                : SSL_CERT_NO_ROOT;
            flags = (flags & ~0xFF) | verified;
        }
        if (ssl->verifyCallback != nullptr) {
            flags = ssl->verifyCallback(flags, ssl, i);
        }
        // Another round follows when no root settled this certificate, the flags are 0 and
        // certificates remain; the next one must then find its own issuer. The callback's return
        // value has replaced the flags by now, so it can clear a failure or cause one.
        if (first == SSL_CERT_OK || flags != 0 || !more) {
            ssl->state = flags == 0 ? SSL_STATE_CERTIFICATE : SSL_STATE_FAILED;
            return;
        }
    }
}
