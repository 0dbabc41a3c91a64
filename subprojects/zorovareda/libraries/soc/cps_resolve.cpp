/*
 * Turns host text into an IPv4 address: a dotted quad is parsed on the spot, other text is asked
 * of up to two DNS servers in turn, for up to three passes. Each attempt rebinds the calling
 * thread's socket, sends one query and polls until a reply is accepted or the wait runs out.
 * Results travel as signed 64-bit values so that every address stays distinct from kRefused. A DNS
 * lookup needs a socket attached to the thread, and leaves it reset and unbound.
 */
#include "soc/cps_internal.h"

#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>

namespace {

constexpr u16 kDnsPort = 53;
constexpr u16 kTypeA = 1;
constexpr u16 kClassIn = 1;
constexpr u32 kHeaderSize = 12;
// Every character of the name must land at or before this byte.
constexpr u32 kLastNameByte = 59;
constexpr u32 kReplyWaitUnits = 14;
constexpr int kPasses = 3;
// A server that can give no address; 0 means no answer in time.
constexpr s64 kRefused = -1;

struct Query {
    // With the last character at byte 59, the zero byte is at 60, the type at 61 and the class at
    // 63, so a query fills at most 65 of the 67 bytes.
    u8 bytes[kLastNameByte + 8];
    u32 length;
    u32 nameLength; // the encoded name behind the header, its zero byte included
};

void Put16(u8 *p, u16 value)
{
    p[0] = static_cast<u8>(value >> 8);
    p[1] = static_cast<u8>(value);
}

u16 Get16(const u8 *p)
{
    return static_cast<u16>(p[0] << 8 | p[1]);
}

bool BuildQuery(const char *text, u16 identifier, Query *query)
{
    size_t length = std::strlen(text);
    for (size_t i = 0; i < length; i++) {
        // Character i lands at byte 13 + i, or earlier when empty labels are dropped, so index 46
        // is the last one accepted. This also keeps each label below 64, where its length byte
        // could be taken for a compression pointer.
        if (text[i] != '.' && kHeaderSize + 1 + i > kLastNameByte) {
            return false;
        }
    }
    u8 *q = query->bytes;
    std::memset(q, 0, sizeof query->bytes);
    Put16(q, identifier);
    Put16(q + 2, 0x0100);
    Put16(q + 4, 1);
    u32 pos = kHeaderSize;
    // Each label is written behind its length: "a.bc" becomes 1 a 2 b c 0, a nameLength of 6.
    // Empty labels are skipped, so a trailing dot changes nothing.
    for (const char *label = text; *label != '\0';) {
        const char *dot = std::strchr(label, '.');
        size_t size = dot != nullptr ? static_cast<size_t>(dot - label) : std::strlen(label);
        if (size != 0) {
            q[pos++] = static_cast<u8>(size);
            std::memcpy(q + pos, label, size);
            pos += static_cast<u32>(size);
        }
        label += size + (dot != nullptr ? 1 : 0);
    }
    q[pos++] = 0;
    query->nameLength = pos - kHeaderSize;
    Put16(q + pos, kTypeA);
    Put16(q + pos + 2, kClassIn);
    query->length = pos + 4;
    return true;
}

// The position behind the name at pos, or -1 when it runs past end or holds
// a length byte of neither kind.
s64 SkipName(const u8 *message, u32 pos, u32 end)
{
    while (pos < end) {
        u8 length = message[pos];
        if (length == 0) {
            return pos + 1;
        }
        // Both top bits set mark a two-byte compression pointer, which ends the name. It is not
        // followed, since only the position behind it matters.
        if ((length & 0xC0) == 0xC0) {
            return pos + 2 <= end ? pos + 2 : -1;
        }
        if ((length & 0xC0) != 0) {
            return -1;
        }
        pos += 1 + length;
    }
    return -1;
}

// The reply's one question must be ours: the name asked, type A, class IN.
bool AsksOurQuestion(const u8 *reply, u32 count, const Query &query)
{
    if (Get16(reply + 4) != 1 || kHeaderSize + query.nameLength + 4 > count) {
        return false;
    }
    const u8 *asked = query.bytes + kHeaderSize;
    for (u32 i = 0; i < query.nameLength; i++) {
        if (std::tolower(reply[kHeaderSize + i]) != std::tolower(asked[i])) {
            return false;
        }
    }
    const u8 *tail = reply + kHeaderSize + query.nameLength;
    return Get16(tail) == kTypeA && Get16(tail + 2) == kClassIn;
}

s64 Examine(const u8 *reply, u32 count, const Query &query)
{
    // A reply to something else counts as no answer, so Exchange goes on waiting instead of giving
    // up.
    if (count <= kHeaderSize || Get16(reply) != Get16(query.bytes) || !AsksOurQuestion(reply, count, query)) {
        return 0;
    }
    u8 code = reply[3] & 0x0F;
    // Code 3 means that the name does not exist and ends the use of this server; other error codes
    // count as no answer.
    if (code == 3) {
        return kRefused;
    }
    if (code != 0) {
        return 0;
    }
    u32 pos = kHeaderSize + query.nameLength + 4;
    while (pos < count) {
        s64 behind = SkipName(reply, pos, count);
        // Ten fixed bytes follow the name: type, class, time to live, and the data length at
        // offset 8.
        if (behind < 0 || behind + 10 > count) {
            return 0;
        }
        pos = static_cast<u32>(behind);
        u16 type = Get16(reply + pos);
        u16 dataLength = Get16(reply + pos + 8);
        pos += 10;
        if (pos + dataLength > count) {
            return 0;
        }
        // Records of other types, such as an alias ahead of the address, are stepped over by their
        // length; the first A record decides.
        if (type == kTypeA) {
            if (dataLength != 4) {
                return 0;
            }
            u32 address;
            std::memcpy(&address, reply + pos, 4);
            return address;
        }
        pos += dataLength;
    }
    return 0;
}

s64 Exchange(const char *text, u16 identifier)
{
    Query query;
    if (!BuildQuery(text, identifier, &query)) {
        return kRefused;
    }
    CPS_SocSend(query.bytes, query.length);
    u32 start = CPSi_CoarseTicks();
    s64 result = 0;
    for (;;) {
        // Tested at the top so that an accepted reply is discarded before the return. The unsigned
        // difference stays right when the tick counter wraps.
        if (!CPSi_LinkUp() || result != 0 || CPSi_CoarseTicks() - start > kReplyWaitUnits) {
            return result;
        }
        if (CPS_SocPending() <= 0) {
            OS_SleepThread(nullptr);
            continue;
        }
        u32 count = 0;
        u8 *reply = CPS_SocPeek(&count);
        if (reply != nullptr) {
            result = Examine(reply, count, query);
        }
        CPS_SocDiscard(count);
    }
}

s64 AskServer(const char *text, u32 server, u16 identifier)
{
    // Refusing an empty server entry makes CPS_ResolveHost skip it in later passes.
    if (server == 0) {
        return kRefused;
    }
    CPS_SocReset();
    CPS_SocSetDatagramMode();
    // Options not yet given their defaults read 0.
    u16 port = SIM_GetOptions()->onlineDnsPort;
    CPS_SocBindHost(0, port != 0 ? port : kDnsPort, server);
    s64 result = Exchange(text, identifier);
    CPS_SocUnbindHost();
    return result;
}

} // namespace

u32 CPSi_ParseDecimal(const char *text, const char **end)
{
    u64 value = 0;
    while (*text >= '0' && *text <= '9') {
        // Saturates: a long run of digits must not wrap to a small value.
        value = value * 10 + static_cast<u64>(*text - '0');
        if (value > 0xFFFFFFFFu) {
            value = 0xFFFFFFFFu;
        }
        text++;
    }
    *end = text;
    return static_cast<u32>(value);
}

int CPSi_ParseDottedQuad(const char *text, u32 *address)
{
    u8 octets[4];
    for (int i = 0; i < 4; i++) {
        const char *end;
        u32 value = CPSi_ParseDecimal(text, &end);
        if (end == text || value > 255) {
            return 0;
        }
        octets[i] = static_cast<u8>(value);
        text = end;
        if (i < 3) {
            if (*text != '.') {
                return 0;
            }
            text++;
        }
    }
    if (*text != '\0') {
        return 0;
    }
    // Written only on success, first octet at the lowest byte address.
    std::memcpy(address, octets, 4);
    return 1;
}

u32 CPS_ResolveHost(const char *text)
{
    u16 identifiers[2] = { static_cast<u16>(CPSi_Rand(65536)), static_cast<u16>(CPSi_Rand(65536)) };
    if (text == nullptr) {
        return 0;
    }
    u32 address = 0;
    if (CPSi_ParseDottedQuad(text, &address)) {
        return address;
    }
    u32 servers[2];
    CPS_GetDnsServers(&servers[0], &servers[1]);
    bool usable[2] = { true, true };
    for (int pass = 0; pass < kPasses; pass++) {
        for (int i = 0; i < 2; i++) {
            if (!usable[i]) {
                continue;
            }
            s64 result = AskServer(text, servers[i], identifiers[i]);
            // Only a refusal drops a server; after a timeout it is asked again in the next pass.
            // Once both are dropped, the remaining passes send nothing and the result is 0.
            if (result == kRefused) {
                usable[i] = false;
            } else if (result != 0) {
                return static_cast<u32>(result);
            }
        }
    }
    return 0;
}
