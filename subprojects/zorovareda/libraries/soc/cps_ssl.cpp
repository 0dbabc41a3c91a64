/*
 * Runs the SSL record layer over a socket's raw stream. Incoming bytes are gathered into a single
 * record buffer, by blocking reads or by polling, then decrypted, checked and dispatched by
 * content type. Handshake messages move the connection's state forward, while application data
 * stays in the buffer until its user consumes it. Outgoing data is cut into chunks, sealed and
 * passed to CPSi_TcpWrite2Raw. Each direction has its own cipher state and sequence number, which
 * advance with every protected record, so records must be opened and sealed in wire order. Errors
 * travel between the steps as SSL_STATE_FAILED.
 */
#include "soc/cps_ssl.h"

#include "soc/cps_internal.h"

#include "os/os_thread.h"
#include "os/os_tick.h"

#include <atomic>
#include <cstring>

namespace {

// These values are the first byte of a record on the wire.
enum ContentType : u8 {
    CONTENT_CHANGE_CIPHER = 20,
    CONTENT_ALERT = 21,
    CONTENT_HANDSHAKE = 22,
    CONTENT_APPLICATION = 23,
};

// One type byte, two version bytes and a big-endian body length at offset 3.
constexpr u32 kHeader = 5;

// Atomic because the setting is process-wide and may change while another thread is in a
// handshake.
std::atomic<u32> sHandshakeSilenceMs { SSL_HANDSHAKE_SILENCE_MS };

u8 StateOf(CpsSocket *socket)
{
    return CPSi_LoadState(socket);
}

// 0 stands for an unsupported suite, and Open refuses every record under it.
u32 MacSize(u16 suite)
{
    return suite == SSL_RC4_MD5 ? 16 : suite == SSL_RC4_SHA ? 20 : 0;
}

u32 Be16(const u8 *p)
{
    return u32(p[0]) << 8 | p[1];
}

// Big-endian counter: the carry moves left only while a byte wraps to 0, so a tail of 00 FF
// becomes 01 00.
void Increment(u8 sequence[8])
{
    for (int i = 7; i >= 0 && ++sequence[i] == 0; i--) {
    }
}

// Also works with no record held. The offsets and the flag go with the buffer, so that no later
// reader applies them to another record.
void FreeRecord(SslConnection *ssl)
{
    if (ssl->record != nullptr) {
        CPS_Release(ssl->record);
    }
    ssl->record = nullptr;
    ssl->recordEnd = 0;
    ssl->recordPosition = 0;
    ssl->holdsApplicationData = 0;
}

// SSL 3.0's MAC: hash(secret, pad2, hash(secret, pad1, sequence, type, length, data)).
// Local contexts: the socket layer seals on its send thread while its
// receive thread opens records.
void ComputeMac(SslConnection *ssl, const u8 *secret, const u8 sequence[8], u8 type, const u8 *data,
    u32 length, u8 *out)
{
    // The head is 8 sequence bytes, 1 type byte and 2 length bytes. The pads are sized for MD5,
    // which uses all 48 bytes; SHA-1 uses 40.
    u8 pad1[48], pad2[48], head[11];
    std::memset(pad1, 0x36, sizeof pad1);
    std::memset(pad2, 0x5C, sizeof pad2);
    std::memcpy(head, sequence, 8);
    head[8] = type;
    head[9] = u8(length >> 8);
    head[10] = u8(length);
    u8 inner[20];
    if (ssl->cipherSuite == SSL_RC4_MD5) {
        CpsMd5Context local;
        CpsMd5Context *c = &local;
        CPSi_Md5Init(c);
        CPSi_Md5Update(c, secret, 16);
        CPSi_Md5Update(c, pad1, 48);
        CPSi_Md5Update(c, head, 11);
        CPSi_Md5Update(c, data, length);
        CPSi_Md5Final(c, inner);
        CPSi_Md5Init(c);
        CPSi_Md5Update(c, secret, 16);
        CPSi_Md5Update(c, pad2, 48);
        CPSi_Md5Update(c, inner, 16);
        CPSi_Md5Final(c, out);
    } else {
        CpsSha1Context local;
        CpsSha1Context *c = &local;
        CPSi_Sha1Init(c);
        CPSi_Sha1Update(c, secret, 20);
        CPSi_Sha1Update(c, pad1, 40);
        CPSi_Sha1Update(c, head, 11);
        CPSi_Sha1Update(c, data, length);
        CPSi_Sha1Final(c, inner);
        CPSi_Sha1Init(c);
        CPSi_Sha1Update(c, secret, 20);
        CPSi_Sha1Update(c, pad2, 40);
        CPSi_Sha1Update(c, inner, 20);
        CPSi_Sha1Final(c, out);
    }
}

// Decrypts and checks a whole record in place; the new total, or 0 when it
// fails (a body shorter than its MAC or a MAC mismatch).
u32 Open(SslConnection *ssl, u8 *record, u32 total)
{
    u32 body = total - kHeader;
    u32 mac = MacSize(ssl->cipherSuite);
    // Without the first test, the subtraction that gives the plaintext length would wrap for a
    // short body.
    if (body < mac || mac == 0) {
        return 0;
    }
    // The MAC is encrypted together with the data, so the whole body is decrypted. RC4 is a
    // running key stream: a record skipped or decrypted twice would garble all later ones.
    CPSi_Rc4Crypt(&ssl->readCipher, record + kHeader, body);
    u32 plain = body - mac;
    // The sender's MAC covers the plaintext length, so the header is rewritten to match the new
    // total. With RC4-MD5, a body of 116 bytes holds 100 of plaintext, and the result is 105.
    record[3] = u8(plain >> 8);
    record[4] = u8(plain);
    u8 expected[20];
    ComputeMac(ssl, ssl->readMacSecret, ssl->readSequence, record[0], record + kHeader, plain, expected);
    Increment(ssl->readSequence);
    return std::memcmp(expected, record + kHeader + plain, mac) == 0 ? kHeader + plain : 0;
}

void OnHello(SslConnection *ssl, const u8 *body, u32 length)
{
    // The server role's hello has no handshake of its own here.
}

// Accepted only by a client still in the reset state, so a repeated hello fails the connection.
void OnServerHello(SslConnection *ssl, const u8 *body, u32 length)
{
    if (ssl->role != 0 || ssl->state != SSL_STATE_RESET) {
        ssl->state = SSL_STATE_FAILED;
        return;
    }
    CPSi_SslParseServerHello(ssl, body, length);
}

void OnCertificate(SslConnection *ssl, const u8 *body, u32 length)
{
    if (ssl->state != SSL_STATE_SERVER_HELLO) {
        ssl->state = SSL_STATE_FAILED;
        return;
    }
    CPSi_CertCheckChain(ssl, body, length);
    // Cleared after the chain check, so a set flag means that the request came after this
    // certificate message.
    ssl->certificateRequested = 0;
}

void OnCertificateRequest(SslConnection *ssl, const u8 *, u32)
{
    ssl->certificateRequested = 1;
}

// The key exchange needs an accepted leaf key.
void OnHelloDone(SslConnection *ssl, const u8 *, u32)
{
    ssl->state = ssl->state == SSL_STATE_CERTIFICATE ? SSL_STATE_HELLO_DONE : SSL_STATE_FAILED;
}

// The message has no effect on the state, but ProcessHandshake still adds it to the handshake
// hashes.
void OnIgnored(SslConnection *, const u8 *, u32)
{
}

// Accepted only after the change of cipher, which means that the record carrying it has passed
// decryption and the MAC check.
void OnFinished(SslConnection *ssl, const u8 *body, u32 length)
{
    if (ssl->state != SSL_STATE_CHANGE_CIPHER) {
        ssl->state = SSL_STATE_FAILED;
        return;
    }
    CPSi_SslCheckFinished(ssl, body, length);
}

using HandshakeHandler = void (*)(SslConnection *ssl, const u8 *body, u32 length);

struct HandshakeEntry {
    u8 type;
    HandshakeHandler handler;
};

// Maps handshake message types to handlers. A type with no entry here fails the connection.
const HandshakeEntry kHandshakeHandlers[] = {
    { 1, OnHello },
    { 2, OnServerHello },
    { 11, OnCertificate },
    { 13, OnCertificateRequest },
    { 14, OnHelloDone },
    { 16, OnIgnored },
    { 20, OnFinished },
};

// A record may hold several messages, each with a type byte and a 24-bit length in front; each
// must lie wholly within the record. In a body of 100 bytes, a first message of size 60 moves the
// position to 64 and leaves 36 for the next.
void ProcessHandshake(SslConnection *ssl, const u8 *body, u32 length)
{
    u32 at = 0;
    while (at < length && ssl->state != SSL_STATE_FAILED) {
        if (length - at < 4) {
            ssl->state = SSL_STATE_FAILED;
            return;
        }
        const u8 *message = body + at;
        u32 size = u32(message[1]) << 16 | u32(message[2]) << 8 | message[3];
        // The check above guarantees at least 4 bytes, so this subtraction cannot wrap.
        if (size > length - at - 4) {
            ssl->state = SSL_STATE_FAILED;
            return;
        }
        HandshakeHandler handler = nullptr;
        for (const HandshakeEntry &e : kHandshakeHandlers) {
            if (e.type == message[0]) {
                handler = e.handler;
            }
        }
        if (handler == nullptr) {
            ssl->state = SSL_STATE_FAILED;
            return;
        }
        handler(ssl, message + 4, size);
        // Hashed after the handler has run, because the finished check needs the hashes of the
        // messages before it, without its own. The 4-byte message header is part of the hash.
        CPSi_SslHashHandshake(ssl, message, size + 4);
        at += size + 4;
    }
}

// Takes ownership of a whole record; application data stays buffered.
void ProcessRecord(SslConnection *ssl, u8 *record, u32 total)
{
    // Stored before any check, so that FreeRecord can release the buffer on every failing path.
    ssl->record = record;
    ssl->recordEnd = total;
    if (ssl->state == SSL_STATE_FAILED) {
        FreeRecord(ssl);
        return;
    }
    u8 type = record[0];
    bool keyed = ssl->state == SSL_STATE_CHANGE_CIPHER || ssl->state == SSL_STATE_ESTABLISHED;
    // Records are protected once the cipher has changed. An alert of 7 bytes is 5 of header and 2
    // of body, with no room for a MAC, so it is read as it stands.
    if (keyed && !(type == CONTENT_ALERT && total == 7)) {
        total = Open(ssl, record, total);
        if (total == 0) {
            ssl->state = SSL_STATE_FAILED;
            FreeRecord(ssl);
            return;
        }
    }
    const u8 *body = record + kHeader;
    u32 length = total - kHeader;
    switch (type) {
    case CONTENT_CHANGE_CIPHER:
        // A null secret means that no keys have been derived yet, so a change of cipher is out of
        // order. The sequence restarts at 0 under the new keys.
        if (ssl->readMacSecret != nullptr) {
            std::memset(ssl->readSequence, 0, 8);
            ssl->state = SSL_STATE_CHANGE_CIPHER;
        } else {
            ssl->state = SSL_STATE_FAILED;
        }
        break;
    case CONTENT_ALERT:
        // Level 2 is a fatal alert. Alerts of another level leave the state as it was.
        if (length < 2 || body[0] == 2) {
            ssl->state = SSL_STATE_FAILED;
        }
        break;
    case CONTENT_HANDSHAKE:
        ProcessHandshake(ssl, body, length);
        break;
    case CONTENT_APPLICATION:
        if (ssl->state != SSL_STATE_ESTABLISHED) {
            ssl->state = SSL_STATE_FAILED;
            break;
        }
        // The position skips the header and the end leaves out the MAC, so the two now bound the
        // unread plaintext. Returning here avoids the release below, which would free data the
        // user has yet to read.
        ssl->recordPosition = kHeader;
        ssl->recordEnd = total;
        ssl->holdsApplicationData = 1;
        return;
    default:
        ssl->state = SSL_STATE_FAILED;
        break;
    }
    FreeRecord(ssl);
}

// A peer that never answers must not hold a handshake for ever: false when
// fewer than need bytes are held and none came within the silence limit.
// Established connections wait as long as their user does.
bool AwaitHandshakeBytes(CpsSocket *socket, u32 need)
{
    if (socket->ssl->state == SSL_STATE_ESTABLISHED) {
        return true;
    }
    u64 quietSince = OS_TicksToMilliseconds(OS_GetTick());
    // Read once for each wait, so a changed setting takes effect with the next one.
    u32 limit = sHandshakeSilenceMs.load();
    u32 seen = CPSi_LoadLength(socket);
    // The limit measures silence, not total time: with 30 s allowed, bytes that arrive after 20 s
    // move the cutoff to 50 s. A dropped connection also ends the loop with true, and the caller's
    // next read then finds the end.
    while (seen < need && StateOf(socket) == CPS_STATE_CONNECTED) {
        u64 now = OS_TicksToMilliseconds(OS_GetTick());
        u32 held = CPSi_LoadLength(socket);
        if (held != seen) {
            seen = held;
            quietSince = now;
            continue;
        }
        if (now - quietSince >= limit) {
            return false;
        }
        OS_SleepThread(nullptr);
    }
    return true;
}

// 0 when count bytes were read into out, -1 when the connection ended.
int ReadExact(CpsSocket *socket, u8 *out, u32 count)
{
    // The socket may hold less or more than is wanted. For 300 bytes with 120 held and 500
    // arriving later, the passes take 120 and 180, and 320 stay for the next record.
    while (count > 0) {
        if (!AwaitHandshakeBytes(socket, 1)) {
            return -1;
        }
        u32 held = 0;
        u8 *data = CPSi_TcpReceiveRaw(socket, &held);
        if (data == nullptr || held == 0) {
            return -1;
        }
        u32 take = held < count ? held : count;
        std::memcpy(out, data, take);
        // Discarded only after the copy, since data refers to bytes that the socket still holds.
        CPSi_TcpDiscardRaw(take, socket);
        out += take;
        count -= take;
    }
    return 0;
}

u8 Fail(SslConnection *ssl)
{
    ssl->state = SSL_STATE_FAILED;
    return ssl->state;
}

// Prepares the connection for a new handshake. The null read secret makes an early change of
// cipher fail, and the handshake hashes restart because they must cover the messages of one
// handshake only.
void Reset(SslConnection *ssl, u8 role)
{
    FreeRecord(ssl);
    ssl->state = SSL_STATE_RESET;
    ssl->readMacSecret = nullptr;
    ssl->role = role;
    ssl->resuming = 0;
    ssl->certificateRequested = 0;
    CPSi_Sha1Init(&ssl->handshakeSha1);
    CPSi_Md5Init(&ssl->handshakeMd5);
}

// Non-blocking: moves what the socket holds into the buffered record.
void Poll(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    u32 held = CPSi_LoadLength(socket);
    const u8 *data = socket->receiveBuffer;
    if (ssl->record == nullptr) {
        // A partial header stays in the socket, so the next call sees it again from its first
        // byte.
        if (held < kHeader) {
            return;
        }
        u32 total = kHeader + Be16(data + 3);
        if (total > SSL_RECORD_LIMIT) {
            Fail(ssl);
            return;
        }
        ssl->record = static_cast<u8 *>(CPS_Allocate(total));
        if (ssl->record == nullptr) {
            Fail(ssl);
            return;
        }
        // The position has two meanings: here it counts the bytes gathered so far, and once
        // holdsApplicationData is set it is the read offset into the plaintext.
        ssl->recordPosition = 0;
        ssl->recordEnd = total;
        ssl->holdsApplicationData = 0;
    } else if (held == 0) {
        return;
    }
    u32 missing = ssl->recordEnd - ssl->recordPosition;
    // Takes no more than this record lacks; bytes beyond it belong to the next one and stay in the
    // socket.
    u32 take = held < missing ? held : missing;
    std::memcpy(ssl->record + ssl->recordPosition, data, take);
    CPSi_TcpDiscardRaw(take, socket);
    ssl->recordPosition += take;
    if (ssl->recordPosition == ssl->recordEnd) {
        u8 *record = ssl->record;
        // ProcessRecord takes the buffer over and stores it again itself, so the connection lets
        // go of it first.
        ssl->record = nullptr;
        ProcessRecord(ssl, record, ssl->recordEnd);
    }
}

} // namespace

// The finished check of SSL 3.0 uses both an MD5 and a SHA-1 digest of the handshake, so both are
// fed the same messages in the same order, headers included.
void CPSi_SslHashHandshake(SslConnection *ssl, const u8 *message, u32 length)
{
    CPSi_Md5Update(&ssl->handshakeMd5, message, length);
    CPSi_Sha1Update(&ssl->handshakeSha1, message, length);
}

// Works in place on a record whose header holds the plaintext length. The buffer needs room for
// the MAC behind the data, up to 20 bytes. With RC4-SHA, 100 bytes of plaintext give a body of 120
// and a result of 125. Sealed records must go out in the order they were sealed, since the cipher
// and the sequence have already moved on.
u32 CPSi_SslSeal(SslConnection *ssl, u8 *record)
{
    u32 plain = Be16(record + 3);
    u32 mac = MacSize(ssl->cipherSuite);
    if (mac != 0) {
        ComputeMac(ssl, ssl->writeMacSecret, ssl->writeSequence, record[0], record + kHeader, plain,
            record + kHeader + plain);
    }
    u32 body = plain + mac;
    record[3] = u8(body >> 8);
    record[4] = u8(body);
    CPSi_Rc4Crypt(&ssl->writeCipher, record + kHeader, body);
    Increment(ssl->writeSequence);
    return kHeader + body;
}

// Blocks for one whole record, processes it and gives the resulting state. The header is only
// looked at until its length has been checked; ReadExact then takes it along with the body.
u8 CPSi_SslReadRecord(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    u32 held = 0;
    u8 *data = nullptr;
    for (;;) {
        if (!AwaitHandshakeBytes(socket, kHeader)) {
            return Fail(ssl);
        }
        data = CPSi_TcpReceiveRaw(socket, &held);
        if (data == nullptr || held == 0) {
            return Fail(ssl);
        }
        if (held >= kHeader) {
            break;
        }
        // A connection that ends inside a header never completes it.
        if (StateOf(socket) != CPS_STATE_CONNECTED) {
            return Fail(ssl);
        }
    }
    if (data[0] == 0x80) {
        // The SSL 2.0 hello is for a server role, which has no handshake.
        return Fail(ssl);
    }
    u32 total = kHeader + Be16(data + 3);
    // Checked before allocating, so the length sent by the peer cannot ask for more than the
    // limit.
    if (total > SSL_RECORD_LIMIT) {
        return Fail(ssl);
    }
    u8 *record = static_cast<u8 *>(CPS_Allocate(total));
    if (record == nullptr) {
        return Fail(ssl);
    }
    if (ReadExact(socket, record, total) != 0) {
        CPS_Release(record);
        return Fail(ssl);
    }
    // This replaces ssl->record, so no record may be held on entry. CPSi_SslReceive finishes a
    // half-gathered one before it comes here.
    ProcessRecord(ssl, record, total);
    return ssl->state;
}

int CPSi_SslConnect(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    if (ssl == nullptr) {
        return 1;
    }
    // A stream that is already connected is kept, and only the handshake runs on it.
    if (StateOf(socket) != CPS_STATE_CONNECTED && CPSi_TcpConnectRaw(socket) != 0) {
        return 1;
    }
    Reset(ssl, 0);
    return CPSi_SslClientHandshake(socket);
}

void CPSi_SslAccept(CpsSocket *socket)
{
    if (socket->ssl == nullptr) {
        return;
    }
    Reset(socket->ssl, 1);
    socket->ssl->state = SSL_STATE_ESTABLISHED;
}

// Counts only plaintext whose record went out whole. 6000 bytes travel as 2895, 2895 and 210; if
// the third record fails, the result is 5790.
u32 CPSi_SslSend(const void *first, u32 firstLength, const void *second, u32 secondLength, CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    if (ssl == nullptr || ssl->state != SSL_STATE_ESTABLISHED) {
        return 0;
    }
    const u8 *a = static_cast<const u8 *>(first);
    const u8 *b = static_cast<const u8 *>(second);
    u32 sent = 0;
    u32 total = firstLength + secondLength;
    while (sent < total) {
        u32 chunk = total - sent < SSL_SEND_CHUNK ? total - sent : SSL_SEND_CHUNK;
        // 25 is the 5-byte header plus the largest MAC, 20 bytes, which CPSi_SslSeal writes behind
        // the data.
        u8 *record = static_cast<u8 *>(CPS_Allocate(chunk + 25));
        if (record == nullptr) {
            break;
        }
        record[0] = CONTENT_APPLICATION;
        record[1] = 3;
        record[2] = 0;
        record[3] = u8(chunk >> 8);
        record[4] = u8(chunk);
        for (u32 i = 0; i < chunk; i++) {
            u32 at = sent + i;
            // Reads the two parts as one run, so a record may span both: with a first part of 10
            // bytes, position 12 is b[2].
            record[kHeader + i] = at < firstLength ? a[at] : b[at - firstLength];
        }
        u32 sealed = CPSi_SslSeal(ssl, record);
        bool ok = CPSi_TcpWrite2Raw(record, sealed, nullptr, 0, socket) >= sealed;
        CPS_Release(record);
        if (!ok) {
            break;
        }
        sent += chunk;
    }
    return sent;
}

// Does not block. A positive result is the unread plaintext in the current record, 0 means nothing
// to read yet, and -1 that there is no connection or it has ended or failed.
s32 CPSi_SslAvailable(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    if (ssl == nullptr) {
        return -1;
    }
    // There is only one record buffer, so nothing more is gathered until its application data has
    // been consumed.
    if (!ssl->holdsApplicationData) {
        Poll(socket);
    }
    if (ssl->holdsApplicationData) {
        return s32(ssl->recordEnd - ssl->recordPosition);
    }
    if (ssl->record != nullptr) {
        return 0;
    }
    return StateOf(socket) == CPS_STATE_CONNECTED && ssl->state != SSL_STATE_FAILED ? 0 : -1;
}

// Blocks until application data is there or the connection fails. The pointer leads into the
// record buffer and is valid until CPSi_SslConsume uses up the record; calling again without
// consuming gives the same bytes.
u8 *CPSi_SslReceive(CpsSocket *socket, u32 *count)
{
    SslConnection *ssl = socket->ssl;
    *count = 0;
    if (ssl == nullptr) {
        return nullptr;
    }
    // An earlier poll may have left a record half gathered. Its first bytes are gone from the
    // socket, so it must be completed before a new header can be read.
    if (ssl->record != nullptr && !ssl->holdsApplicationData) {
        u8 *record = ssl->record;
        u32 end = ssl->recordEnd;
        if (ReadExact(socket, record + ssl->recordPosition, end - ssl->recordPosition) != 0) {
            FreeRecord(ssl);
            Fail(ssl);
            return nullptr;
        }
        ssl->record = nullptr;
        ProcessRecord(ssl, record, end);
    }
    // Records without application data, such as a warning alert, are processed and passed over.
    for (;;) {
        if (ssl->holdsApplicationData) {
            *count = ssl->recordEnd - ssl->recordPosition;
            return ssl->record + ssl->recordPosition;
        }
        if (CPSi_SslReadRecord(socket) == SSL_STATE_FAILED) {
            return nullptr;
        }
    }
}

void CPSi_SslConsume(u32 count, CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    if (ssl == nullptr || !ssl->holdsApplicationData) {
        return;
    }
    // With 100 bytes unread, consuming 40 leaves 60. A count that reaches or exceeds the rest
    // frees the record, which ends the life of the pointer from CPSi_SslReceive.
    if (count < ssl->recordEnd - ssl->recordPosition) {
        ssl->recordPosition += count;
    } else {
        FreeRecord(ssl);
    }
}

void CPSi_SslClose(CpsSocket *socket)
{
    SslConnection *ssl = socket->ssl;
    if (ssl == nullptr) {
        return;
    }
    if (ssl->state == SSL_STATE_ESTABLISHED) {
        // A warning-level close notify. The array is 27 bytes because sealing adds a MAC of up to
        // 20 to the 5 of header and 2 of body.
        u8 alert[5 + 2 + 20] = { CONTENT_ALERT, 3, 0, 0, 2, 1, 0 };
        u32 sealed = CPSi_SslSeal(ssl, alert);
        CPSi_TcpWrite2Raw(alert, sealed, nullptr, 0, socket);
    }
    // From here on CPSi_SslSend gives 0, whether or not the alert could be written.
    ssl->state = SSL_STATE_RESET;
}

void CPS_SetSslHandshakeSilence(u32 milliseconds)
{
    sHandshakeSilenceMs.store(milliseconds != 0 ? milliseconds : SSL_HANDSHAKE_SILENCE_MS);
}

// Keeps the pointer and not a copy, so the list must outlive its use by the connection. Without a
// current socket or SSL connection the call has no effect.
void CPS_SocSetRootCaList(SslRootCa **list, s32 count)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s != nullptr && s->ssl != nullptr) {
        s->ssl->rootCaList = list;
        s->ssl->rootCaCount = count;
    }
}

// The key and its companion are also kept by pointer, so both must stay valid as long as the
// connection may use them.
void CPS_SocSetServerKey(void *companion, const SslServerKey *key)
{
    CpsSocket *s = CPSi_CurrentSocket();
    if (s != nullptr && s->ssl != nullptr) {
        s->ssl->serverKeyCompanion = companion;
        s->ssl->serverKey = key;
    }
}
