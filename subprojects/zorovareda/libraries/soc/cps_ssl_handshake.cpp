/*
 * Runs the client side of an SSL 3.0 handshake and keeps the session cache, random pool and thread
 * priority it needs. CPSi_SslClientHandshake looks up a cached session, sends the hello and reads
 * records until the server has resumed that session or reported its hello done; keys and Finished
 * messages follow in an order that depends on which. In the connection, keyArea holds the session
 * id until MakeKeys overwrites it with key material, and secret goes from premaster to master
 * secret. One lock guards the cache and the pool.
 */
#include "soc/cps_ssl.h"

#include "os/os_thread.h"
#include "rtc/rtc.h"

#include <cstring>
#include <mutex>
#include <sys/random.h>

namespace {

// One resumable session, found again by address, port and host name. The id is what the hello
// offers, and master takes the place of a new key exchange.
struct CacheEntry {
    u8 valid;
    u8 id[32];
    u8 master[48];
    u64 stamp;
    u32 address;
    u16 port;
    // The name the session's certificate was checked against: a session
    // resumes only for that name, as a resumed handshake checks none.
    char host[128];
};

bool SameHost(const CacheEntry &e, const SslConnection *ssl)
{
    const char *host = ssl->hostName != nullptr ? ssl->hostName : "";
    return std::strncmp(e.host, host, sizeof e.host) == 0;
}

struct Shared {
    std::mutex lock;
    CacheEntry cache[4];
    u64 clock; // store counter: a later store is always younger
    u8 pool[20];
    bool seeded;
    u32 priority = 20;
};

Shared sShared;

u32 MacSize(u16 suite)
{
    return suite == SSL_RC4_MD5 ? 16 : 20;
}

// Hashes the old pool together with the new bytes, so earlier input keeps its effect. The callers
// hold the lock.
void Stir(const void *bytes, u32 count)
{
    Sha1Context c;
    Sha1_Init(&c);
    Sha1_Update(&c, sShared.pool, 20);
    Sha1_Update(&c, bytes, count);
    Sha1_Final(&c, sShared.pool);
    sShared.seeded = true;
}

u8 Fail(SslConnection *ssl)
{
    ssl->state = SSL_STATE_FAILED;
    return 1;
}

u32 SecondsSince1970()
{
    RtcDate date {};
    RtcTime time {};
    RTC_GetDateTime(&date, &time);
    // The RTC counts from 2000; 946684800 is the 10957 days from 1970 to then, at 86400 seconds
    // each.
    return u32(RTC_DateTimeToSeconds(&date, &time) + 946684800);
}

void SendClientHello(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    u8 buffer[152];
    u32 idLength = ssl->sessionHeld ? 32 : 0;
    // Version 2, random 32, id length 1 and the 8 tail bytes make 43. Record and handshake headers
    // add 9, so with a 32-byte id 84 of the 152 bytes are used.
    u32 body = 43 + idLength;
    u8 *p = buffer;
    *p++ = 22;
    *p++ = 3;
    *p++ = 0;
    *p++ = u8((body + 4) >> 8);
    *p++ = u8(body + 4);
    *p++ = 1;
    *p++ = 0;
    *p++ = 0;
    *p++ = u8(body);
    *p++ = 3;
    *p++ = 0;
    u32 now = SecondsSince1970();
    ssl->clientRandom[0] = u8(now >> 24);
    ssl->clientRandom[1] = u8(now >> 16);
    ssl->clientRandom[2] = u8(now >> 8);
    ssl->clientRandom[3] = u8(now);
    CPSi_SslRandomBytes(ssl->clientRandom + 4, 28);
    std::memcpy(p, ssl->clientRandom, 32);
    p += 32;
    *p++ = u8(idLength);
    // CPSi_SslCacheLookup has put the id into keyArea; without a held session the length is 0 and
    // nothing is copied.
    std::memcpy(p, ssl->keyArea, idLength);
    p += idLength;
    const u8 tail[] = { 0, 4, 0, SSL_RC4_MD5, 0, SSL_RC4_SHA, 1, 0 };
    std::memcpy(p, tail, sizeof tail);
    p += sizeof tail;
    CPSi_SslHashHandshake(ssl, buffer + 5, u32(p - buffer - 5));
    CPSi_TcpWrite2Raw(buffer, u32(p - buffer), nullptr, 0, socket);
}

void SendClientKeyExchange(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    if (ssl->certificateRequested) {
        const u8 alert[] = { 21, 3, 0, 0, 2, 1, 41 };
        CPSi_TcpWrite2Raw(alert, sizeof alert, nullptr, 0, socket);
    }
    ssl->secret[0] = 3;
    ssl->secret[1] = 0;
    CPSi_SslRandomBytes(ssl->secret + 2, 46);
    u32 k = ssl->leafModulusLength;
    u8 block[256];
    block[0] = 0;
    block[1] = 2;
    // The padding is what remains after two lead bytes, a zero and the 48-byte secret. For k = 128
    // that is 77 bytes at 2 to 78, the zero at 79 and the secret from 80. k must be 51 to 256 for
    // this sum and for the buffers.
    CPSi_SslRandomBytes(block + 2, k - 51);
    block[k - 49] = 0;
    std::memcpy(block + k - 48, ssl->secret, 48);
    u8 record[9 + 256];
    if (CPSi_RsaPublic(record + 9, block, k, ssl->leafModulus, k, ssl->leafExponent, ssl->leafExponentLength) != 0) {
        Fail(ssl);
        return;
    }
    const u8 head[] = { 22, 3, 0, u8((k + 4) >> 8), u8(k + 4), 16, 0, u8(k >> 8), u8(k) };
    std::memcpy(record, head, sizeof head);
    CPSi_SslHashHandshake(ssl, record + 5, k + 4);
    CPSi_TcpWrite2Raw(record, k + 9, nullptr, 0, socket);
}

// SSL 3.0's derivation: MD5(secret + SHA-1(letters + secret + a + b)) per 16 bytes.
void Derive(SslConnection *ssl, const u8 *secret, const u8 *a, const u8 *b, u8 *out, u32 blocks)
{
    for (u32 i = 0; i < blocks; i++) {
        u8 letters[8];
        // Block 0 hashes "A", block 1 "BB", block 2 "CCC". The letters buffer allows for at most 8
        // blocks; the callers ask for 3 to 5.
        std::memset(letters, 'A' + i, i + 1);
        u8 inner[20];
        CPSi_Sha1Init(&ssl->scratchSha1);
        CPSi_Sha1Update(&ssl->scratchSha1, letters, i + 1);
        CPSi_Sha1Update(&ssl->scratchSha1, secret, 48);
        CPSi_Sha1Update(&ssl->scratchSha1, a, 32);
        CPSi_Sha1Update(&ssl->scratchSha1, b, 32);
        CPSi_Sha1Final(&ssl->scratchSha1, inner);
        CPSi_Md5Init(&ssl->scratchMd5);
        CPSi_Md5Update(&ssl->scratchMd5, secret, 48);
        CPSi_Md5Update(&ssl->scratchMd5, inner, 20);
        CPSi_Md5Final(&ssl->scratchMd5, out + 16 * i);
    }
}

void MakeMasterSecret(SslConnection *ssl)
{
    // Derive reads the secret again for each block, so the result is built aside; writing over the
    // secret directly would spoil the later blocks.
    u8 master[48];
    Derive(ssl, ssl->secret, ssl->clientRandom, ssl->serverRandom, master, 3);
    std::memcpy(ssl->secret, master, 48);
}

void MakeKeys(SslConnection *ssl)
{
    u32 h = MacSize(ssl->cipherSuite);
    u32 size = 2 * h + 32;
    u8 *k = ssl->keyArea;
    // The randoms are in the opposite order from the master secret's. MD5 needs 2 * 16 + 32 = 64
    // bytes, 4 blocks; SHA-1 needs 72, rounded up to 5 blocks, so 80 bytes of keyArea are written.
    Derive(ssl, ssl->secret, ssl->serverRandom, ssl->clientRandom, k, (size + 15) / 16);
    bool client = ssl->role == 0;
    // The block holds client MAC, server MAC, client key and server key. With SHA-1 they start at
    // 0, 20, 40 and 56, and the role decides which are for writing.
    ssl->writeMacSecret = client ? k : k + h;
    ssl->readMacSecret = client ? k + h : k;
    ssl->writeKey = client ? k + 2 * h : k + 2 * h + 16;
    ssl->readKey = client ? k + 2 * h + 16 : k + 2 * h;
    CPSi_Rc4Init(&ssl->writeCipher, ssl->writeKey, 16);
    CPSi_Rc4Init(&ssl->readCipher, ssl->readKey, 16);
}

// MD5 and SHA-1 parts of a Finished value, from copies of the running hashes.
void FinishedValue(SslConnection *ssl, const char *sender, u8 out[36])
{
    u8 pad1[48], pad2[48], inner[20];
    std::memset(pad1, 0x36, sizeof pad1);
    std::memset(pad2, 0x5C, sizeof pad2);
    ssl->scratchMd5 = ssl->handshakeMd5;
    CPSi_Md5Update(&ssl->scratchMd5, sender, 4);
    CPSi_Md5Update(&ssl->scratchMd5, ssl->secret, 48);
    CPSi_Md5Update(&ssl->scratchMd5, pad1, 48);
    CPSi_Md5Final(&ssl->scratchMd5, inner);
    CPSi_Md5Init(&ssl->scratchMd5);
    CPSi_Md5Update(&ssl->scratchMd5, ssl->secret, 48);
    CPSi_Md5Update(&ssl->scratchMd5, pad2, 48);
    CPSi_Md5Update(&ssl->scratchMd5, inner, 16);
    CPSi_Md5Final(&ssl->scratchMd5, out);
    ssl->scratchSha1 = ssl->handshakeSha1;
    CPSi_Sha1Update(&ssl->scratchSha1, sender, 4);
    CPSi_Sha1Update(&ssl->scratchSha1, ssl->secret, 48);
    // SSL 3.0 uses 40 pad bytes with SHA-1 and 48 with MD5, so the tail of both pads is left out
    // here.
    CPSi_Sha1Update(&ssl->scratchSha1, pad1, 40);
    CPSi_Sha1Final(&ssl->scratchSha1, inner);
    CPSi_Sha1Init(&ssl->scratchSha1);
    CPSi_Sha1Update(&ssl->scratchSha1, ssl->secret, 48);
    CPSi_Sha1Update(&ssl->scratchSha1, pad2, 40);
    CPSi_Sha1Update(&ssl->scratchSha1, inner, 20);
    CPSi_Sha1Final(&ssl->scratchSha1, out + 16);
}

void SendFinished(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    // A change cipher spec record of 6 bytes, then a Finished record whose 36-byte value goes in
    // at 15. The rest is room for what CPSi_SslSeal adds.
    u8 buffer[131] = { 20, 3, 0, 0, 1, 1, 22, 3, 0, 0, 40, 20, 0, 0, 36 };
    std::memset(ssl->writeSequence, 0, 8);
    FinishedValue(ssl, ssl->role == 0 ? "CLNT" : "SRVR", buffer + 15);
    // Our own Finished joins the hashes after its value is computed and before sealing, as plain
    // text; in a full handshake the server's Finished covers it.
    CPSi_SslHashHandshake(ssl, buffer + 11, 40);
    u32 sealed = CPSi_SslSeal(ssl, buffer + 6);
    CPSi_TcpWrite2Raw(buffer, 6 + sealed, nullptr, 0, socket);
}

int AwaitPeerFinished(CpsSocket *socket)
{
    if (CPSi_SslReadRecord(socket) != SSL_STATE_CHANGE_CIPHER) {
        return Fail(socket->ssl);
    }
    if (CPSi_SslReadRecord(socket) != SSL_STATE_FINISHED) {
        return Fail(socket->ssl);
    }
    return 0;
}

} // namespace

void CPSi_SslParseServerHello(SslConnection *ssl, const u8 *body, u32 length)
{
    // The first 35 bytes are version, random and id length; the 3 after the id are suite and
    // compression method. The test for 35 must come first, as body[34] is read by the next one.
    if (length < 35 || body[34] > 32 || length < 35u + body[34] + 3) {
        ssl->state = SSL_STATE_FAILED;
        return;
    }
    std::memcpy(ssl->serverRandom, body + 2, 32);
    u32 idLength = body[34];
    const u8 *id = body + 35;
    u16 suite = u16(id[idLength] << 8 | id[idLength + 1]);
    if (suite != SSL_RC4_MD5 && suite != SSL_RC4_SHA) {
        ssl->state = SSL_STATE_FAILED;
        return;
    }
    if (ssl->sessionHeld && idLength == 32 && std::memcmp(id, ssl->keyArea, 32) == 0) {
        ssl->resuming = 1;
    } else {
        // The server did not take up the offered id. The cache entry is found by the id in
        // keyArea, so it has to be removed before the new id is copied there.
        if (ssl->sessionHeld) {
            CPSi_SslCacheRemove(ssl);
        }
        // Only a full-length id can be offered again.
        ssl->sessionHeld = idLength == 32 ? 1 : 0;
        if (ssl->sessionHeld) {
            std::memcpy(ssl->keyArea, id, 32);
        }
        ssl->resuming = 0;
    }
    ssl->cipherSuite = suite;
    ssl->state = SSL_STATE_SERVER_HELLO;
}

void CPSi_SslCheckFinished(SslConnection *ssl, const u8 *body, u32 length)
{
    u8 expected[36];
    // Computes what the other side should have sent; the running hashes must not yet include the
    // message being checked.
    FinishedValue(ssl, ssl->role == 0 ? "SRVR" : "CLNT", expected);
    ssl->state = length == 36 && std::memcmp(expected, body, 36) == 0 ? SSL_STATE_FINISHED : SSL_STATE_FAILED;
}

int CPSi_SslClientHandshake(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    CPSi_SslCacheLookup(ssl, socket->remoteAddress, socket->remotePort);
    SendClientHello(socket);
    while (ssl->state != SSL_STATE_HELLO_DONE && !ssl->resuming) {
        if (CPSi_SslReadRecord(socket) == SSL_STATE_FAILED) {
            return 1;
        }
    }
    if (ssl->resuming) {
        // A resumed session has its master secret from the cache, and the server finishes first,
        // under the new keys, so those are made before reading.
        MakeKeys(ssl);
        if (AwaitPeerFinished(socket) != 0) {
            return 1;
        }
        SendFinished(socket);
    } else {
        SendClientKeyExchange(socket);
        if (ssl->state == SSL_STATE_FAILED) {
            return 1;
        }
        MakeMasterSecret(ssl);
        // Has to come before MakeKeys, which overwrites the session id in keyArea.
        if (ssl->sessionHeld) {
            CPSi_SslCacheStore(ssl, socket->remoteAddress, socket->remotePort);
        }
        MakeKeys(ssl);
        SendFinished(socket);
        if (AwaitPeerFinished(socket) != 0) {
            return 1;
        }
    }
    ssl->state = SSL_STATE_ESTABLISHED;
    return 0;
}

s32 CPSi_SslCacheStore(SslConnection *ssl, u32 address, u16 port)
{
    std::lock_guard<std::mutex> guard(sShared.lock);
    CacheEntry *cache = sShared.cache;
    s32 slot = -1;
    // Prefers the entry for the same peer and host, then a free one, then the oldest: stamps 5, 3,
    // 9, 4 give slot 1. An address and port that are both 0 match no entry.
    for (s32 i = 0; i < 4 && slot < 0 && (address != 0 || port != 0); i++) {
        if (cache[i].valid && cache[i].address == address && cache[i].port == port && SameHost(cache[i], ssl)) {
            slot = i;
        }
    }
    for (s32 i = 0; i < 4 && slot < 0; i++) {
        if (!cache[i].valid) {
            slot = i;
        }
    }
    if (slot < 0) {
        slot = 0;
        for (s32 i = 1; i < 4; i++) {
            if (cache[i].stamp < cache[slot].stamp) {
                slot = i;
            }
        }
    }
    CacheEntry &e = cache[slot];
    std::memcpy(e.id, ssl->keyArea, 32);
    std::memcpy(e.master, ssl->secret, 48);
    e.stamp = ++sShared.clock;
    e.address = address;
    e.port = port;
    const char *host = ssl->hostName != nullptr ? ssl->hostName : "";
    // A name too long to keep whole is never resumed.
    e.valid = std::strlen(host) < sizeof e.host ? 1 : 0;
    std::strncpy(e.host, host, sizeof e.host - 1);
    e.host[sizeof e.host - 1] = 0;
    return slot;
}

void CPSi_SslCacheRemove(SslConnection *ssl)
{
    std::lock_guard<std::mutex> guard(sShared.lock);
    for (CacheEntry &e : sShared.cache) {
        if (e.valid && std::memcmp(e.id, ssl->keyArea, 32) == 0) {
            e.valid = 0;
            return;
        }
    }
}

int CPSi_SslCacheLookup(SslConnection *ssl, u32 address, u16 port)
{
    std::lock_guard<std::mutex> guard(sShared.lock);
    // Cleared first, so that a miss offers nothing. On a hit the id and secret are copied under
    // the lock, and a later store may reuse the entry.
    ssl->sessionHeld = 0;
    for (const CacheEntry &e : sShared.cache) {
        if (e.valid && (address != 0 || port != 0) && e.address == address && e.port == port && SameHost(e, ssl)) {
            std::memcpy(ssl->keyArea, e.id, 32);
            std::memcpy(ssl->secret, e.master, 48);
            ssl->sessionHeld = 1;
            return 1;
        }
    }
    return 0;
}

void CPS_SslClearSessionCache()
{
    std::lock_guard<std::mutex> guard(sShared.lock);
    std::memset(sShared.cache, 0, sizeof sShared.cache);
}

void CPS_SslAddEntropy(const void *bytes, u32 count)
{
    std::lock_guard<std::mutex> guard(sShared.lock);
    Stir(bytes, count);
}

void CPSi_SslRandomBytes(u8 *buffer, u32 count)
{
    std::lock_guard<std::mutex> guard(sShared.lock);
    if (!sShared.seeded) {
        // The stack's generator follows the tick; the host's source is not guessable.
        u8 host[32] = {};
        if (getrandom(host, sizeof host, 0) != ssize_t(sizeof host)) {
            std::memset(host, 0, sizeof host);
        }
        Stir(host, sizeof host);
        u32 r = CPSi_Rand(0);
        u8 seed[4] = { u8(r), u8(r >> 8), u8(r >> 16), u8(r >> 24) };
        Stir(seed, 4);
    }
    u32 written = 0;
    while (written < count) {
        u8 digest[20];
        Sha1_Digest(digest, sShared.pool, 20);
        // Adds the digest plus one to the pool as a 160-bit big-endian number, to move the pool on
        // for the next digest.
        u32 carry = 1;
        for (int i = 19; i >= 0; i--) {
            u32 sum = u32(sShared.pool[i]) + digest[i] + carry;
            sShared.pool[i] = u8(sum);
            carry = sum >> 8;
        }
        for (u32 i = 0; i < 20 && written < count; i++) {
            // Zero bytes are dropped because the key exchange's padding ends at the first zero;
            // one inside it would cut it short.
            if (digest[i] != 0) {
                buffer[written++] = digest[i];
            }
        }
    }
}

void CPS_SetSslPriority(u32 priority)
{
    sShared.priority = priority;
}

u32 CPS_GetSslPriority()
{
    return sShared.priority;
}

s32 CPSi_SslEnterPriority()
{
    OsThread *self = OS_GetCurrentThread();
    // The -1 tells CPSi_SslLeavePriority to change nothing, so the two can be paired without a
    // check. A configured priority of 32 or more switches the change off.
    if (sShared.priority >= 32 || self == nullptr) {
        return -1;
    }
    s32 previous = s32(OS_GetThreadPriority(self));
    OS_SetThreadPriority(self, sShared.priority);
    return previous;
}

void CPSi_SslLeavePriority(s32 previous)
{
    if (previous >= 0 && previous < 32) {
        OS_SetThreadPriority(OS_GetCurrentThread(), u32(previous));
    }
}
