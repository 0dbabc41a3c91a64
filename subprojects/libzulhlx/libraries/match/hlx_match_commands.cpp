/*
 * Turns match commands into datagrams and buddy texts and back, checks their values, and decides
 * how a host answers a request for a place. Both readers fill the same HlxMatchCommand, so a
 * handler need not know the carrier. Reading proves just the form of a command;
 * HLXi_IsUsableCommand has to pass before its counts and indexes are used on the host tables. The
 * decision works on a snapshot and sends nothing itself: the caller carries out its flags and
 * answer. No state is kept between calls.
 */
#include "hlx_match_commands.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kMagic[4] = { 'S', 'B', 'C', 'M' };
constexpr char kBuddyPrefix[] = "GPCM3vMAT";
constexpr u32 kBuddyPrefixLength = sizeof kBuddyPrefix - 1;
constexpr u32 kMaxValueBytes = 4 * HLX_COMMAND_DATAGRAM_VALUES;
constexpr u32 kFieldLimit = 31;
// Room for the values text: the whole text and its terminator fit 512 bytes.
constexpr u32 kValuesTextLimit = HLX_BUDDY_COMMAND_SIZE - kBuddyPrefixLength - 2;
constexpr u32 kMaxHostIndex = 31;
constexpr u32 kMaxListedHosts = 30;

// Goes byte by byte, so the result depends neither on the machine's byte order nor on alignment:
// 0x1234 in 2 bytes gives 34 12.
void PutLe(u8 *out, u32 value, u32 bytes)
{
    for (u32 i = 0; i < bytes; i++) {
        out[i] = static_cast<u8>(value >> (8 * i));
    }
}

u32 GetLe(const u8 *in, u32 bytes)
{
    u32 value = 0;
    for (u32 i = 0; i < bytes; i++) {
        value |= static_cast<u32>(in[i]) << (8 * i);
    }
    return value;
}

// The fewest values each command needs; commands not listed are unknown.
struct Need {
    u8 command;
    u8 values;
};
// HLX_CMD_CONNECT_HOST is listed with 3 because its form for the receiver's own slot carries no
// address; the 5 of the other form are asked for in HLXi_IsUsableCommand.
constexpr Need kNeeds[] = {
    { HLX_CMD_RESERVE, 1 }, { HLX_CMD_ACCEPTED, 1 }, { HLX_CMD_DENIED, 0 }, { HLX_CMD_BUSY, 0 },
    { HLX_CMD_RESERVE_CANCEL, 0 }, { HLX_CMD_DIRECT_ADDRESS, 2 }, { HLX_CMD_NEW_HOST, 2 },
    { HLX_CMD_CONNECT_HOST, 3 }, { HLX_CMD_CONNECTED_HOST, 1 }, { HLX_CMD_NEW_SERVER, 1 },
    { HLX_CMD_RESERVE_AGAIN, 1 }, { HLX_CMD_RESERVE_WITHDRAWN, 0 }, { HLX_CMD_CANCEL_SYNC, 1 },
    { HLX_CMD_CANCEL_SYNC_ACK, 0 }, { HLX_CMD_CANCEL_SYNC_DONE, 0 }, { HLX_CMD_DROP_HOSTS, 0 },
    { HLX_CMD_READY_QUERY, 0 }, { HLX_CMD_READY_ANSWER, 1 }, { HLX_CMD_CONNECT_BLOCKED, 0 },
    { HLX_CMD_FRIEND_CHECK, 1 }, { HLX_CMD_POLL, 0 }, { HLX_CMD_POLL_ANSWER, 0 },
};

} // namespace

u32 HLXi_WriteBrowserCommand(u8 *out, u8 command, u16 publicPort, u32 publicIp, u32 profileId, const u32 *values,
    u32 valueCount)
{
    // A null array counts as no values whatever valueCount says, and values past the 32nd are
    // dropped without notice, so the length returned never exceeds 148.
    const u32 count = values == nullptr ? 0 : valueCount < HLX_COMMAND_DATAGRAM_VALUES ? valueCount
                                                                                    : HLX_COMMAND_DATAGRAM_VALUES;
    std::memcpy(out, kMagic, 4);
    PutLe(out + 4, HLX_COMMAND_VERSION, 4);
    out[8] = command;
    out[9] = static_cast<u8>(count * 4);
    PutLe(out + 10, publicPort, 2);
    PutLe(out + 12, publicIp, 4);
    PutLe(out + 16, profileId, 4);
    for (u32 i = 0; i < count; i++) {
        PutLe(out + HLX_COMMAND_HEADER_SIZE + 4 * i, values[i], 4);
    }
    return HLX_COMMAND_HEADER_SIZE + 4 * count;
}

u32 HLXi_ReadBrowserCommands(const u8 *data, s32 length, HlxMatchCommandFn fn, void *param)
{
    // The sign is tested before the length becomes unsigned; a negative one would turn into a huge
    // size.
    if (data == nullptr || length <= 0 || fn == nullptr) {
        return 0;
    }
    const u32 size = static_cast<u32>(length);
    u32 at = 0;
    u32 handed = 0;
    // The subtraction cannot wrap, since at moves only by lengths already found to fit. Two
    // commands of 3 values make 64 bytes: at goes 0, 32, 64, and the rest of 0 ends the loop.
    while (size - at >= HLX_COMMAND_HEADER_SIZE) {
        const u8 *header = data + at;
        const u32 valueBytes = header[9];
        if (std::memcmp(header, kMagic, 4) != 0 || GetLe(header + 4, 4) != HLX_COMMAND_VERSION ||
            valueBytes % 4 != 0 || valueBytes > kMaxValueBytes || valueBytes > size - at - HLX_COMMAND_HEADER_SIZE) {
            break;
        }
        HlxMatchCommand c {};
        c.command = header[8];
        c.port = static_cast<u16>(GetLe(header + 10, 2));
        c.ip = GetLe(header + 12, 4);
        c.profileId = GetLe(header + 16, 4);
        c.valueCount = valueBytes / 4;
        for (u32 i = 0; i < c.valueCount; i++) {
            c.values[i] = GetLe(header + HLX_COMMAND_HEADER_SIZE + 4 * i, 4);
        }
        handed++;
        at += HLX_COMMAND_HEADER_SIZE + valueBytes;
        if (fn(&c, param) == 0) {
            break;
        }
    }
    return handed;
}

u32 HLXi_WriteBuddyCommand(char *out, u8 command, const u32 *values, u32 valueCount)
{
    std::memcpy(out, kBuddyPrefix, kBuddyPrefixLength);
    u32 at = kBuddyPrefixLength;
    out[at++] = static_cast<char>(command);
    // Counts the values text with its separators. At the limit of 501, the prefix of 9, the
    // command byte and the terminator bring the whole to exactly 512; 34 values of ten digits need
    // just 373.
    u32 written = 0;
    for (u32 i = 0; values != nullptr && i < valueCount; i++) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, i == 0 ? "%u" : "/%u", values[i]);
        // A value that does not fit is left out whole, and all after it.
        if (written + static_cast<u32>(n) > kValuesTextLimit) {
            break;
        }
        std::memcpy(out + at, text, static_cast<size_t>(n));
        at += static_cast<u32>(n);
        written += static_cast<u32>(n);
    }
    out[at] = '\0';
    return at;
}

// Expects the prefix to be stripped already. Fields are read leniently: one ends at its first
// non-digit, so "12x" gives 12 and "x" gives a stored 0, and a number beyond 32 bits wraps.
u32 HLXi_ReadBuddyCommand(u32 senderProfileId, const char *text, HlxMatchCommand *out)
{
    if (text == nullptr || text[0] == '\0' || out == nullptr) {
        return 0;
    }
    *out = {};
    out->command = static_cast<u8>(text[0]);
    out->profileId = senderProfileId;
    const char *at = text + 1;
    while (*at != '\0' && out->valueCount < HLX_COMMAND_VALUES) {
        const char *end = std::strchr(at, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        // "5//7" yields only 5. A trailing '/' adds no value either, as the loop then finds the
        // terminator.
        if (length == 0) {
            break;
        }
        u32 value = 0;
        for (size_t i = 0; i < length && i < kFieldLimit && at[i] >= '0' && at[i] <= '9'; i++) {
            value = value * 10 + static_cast<u32>(at[i] - '0');
        }
        out->values[out->valueCount++] = value;
        if (end == nullptr) {
            break;
        }
        at = end + 1;
    }
    return 1;
}

SBError HLXi_SendBrowserCommand(ServerBrowser browser, u32 receiverIp, u16 receiverPort, u8 command, u16 ownPort,
    u32 ownIp, u32 ownProfileId, const u32 *values, u32 valueCount)
{
    u8 datagram[HLX_COMMAND_DATAGRAM_SIZE];
    const u32 length = HLXi_WriteBrowserCommand(datagram, command, ownPort, ownIp, ownProfileId, values, valueCount);
    // The address is in network order, so its bytes in memory are already the four parts from left
    // to right.
    const u8 *b = reinterpret_cast<const u8 *>(&receiverIp);
    char ip[16];
    std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    SBError result = SB_NO_ERROR;
    for (u32 attempt = 0; attempt < 5; attempt++) {
        result = ServerBrowserSendMessageToServer(browser, ip, receiverPort, datagram, static_cast<s32>(length));
        if (result != SB_DNS_ERROR) {
            break;
        }
    }
    return result;
}

GpResult HLXi_SendBuddyCommand(GpConnection *presence, s32 receiverProfileId, u8 command, const u32 *values,
    u32 valueCount)
{
    char text[HLX_BUDDY_COMMAND_SIZE];
    HLXi_WriteBuddyCommand(text, command, values, valueCount);
    return gpSendBuddyMessage(presence, receiverProfileId, text);
}

u32 HLXi_IsUsableCommand(const HlxMatchCommand *c, u8 matchType, u8 reservedCount)
{
    if (c == nullptr || c->valueCount > HLX_COMMAND_VALUES) {
        return 0;
    }
    const Need *need = nullptr;
    for (const Need &n : kNeeds) {
        if (n.command == c->command) {
            need = &n;
        }
    }
    if (need == nullptr || c->valueCount < need->values) {
        return 0;
    }
    const u32 *v = c->values;
    switch (c->command) {
    case HLX_CMD_RESERVE:
    case HLX_CMD_RESERVE_AGAIN:
        // Outside the anybody type the requester's address travels in the values.
        return matchType == 0 || c->valueCount >= 3 ? 1 : 0;
    // Bounding v[0] first keeps the sum from wrapping: 0xFFFFFFFF + 3 would be 2 and pass. With
    // the full 30 hosts 33 values are needed.
    case HLX_CMD_ACCEPTED:
        // [n, n host profile ids, server address, server port]
        return v[0] <= kMaxListedHosts && c->valueCount >= v[0] + 3 ? 1 : 0;
    case HLX_CMD_NEW_SERVER:
        // [n + 1, new server, its n hosts]
        return v[0] >= 1 && v[0] - 1 <= kMaxListedHosts && c->valueCount >= v[0] + 1 ? 1 : 0;
    // The index is not in the command: the receiver stores the newcomer at reservedCount + 1
    // without another test, so a reservedCount of 30 passes and 31 does not.
    case HLX_CMD_NEW_HOST:
        return reservedCount + 1u <= kMaxHostIndex ? 1 : 0;
    case HLX_CMD_CONNECT_HOST:
        return v[1] <= kMaxHostIndex && (v[0] == 0 || c->valueCount >= 5) ? 1 : 0;
    default:
        return 1;
    }
}

namespace {

HlxReservationDecision Answer(u8 answer)
{
    HlxReservationDecision d {};
    d.answer = answer;
    return d;
}

HlxReservationDecision DecideAsAnybody(const HlxReservationView *v, const HlxReservationRequest *r)
{
    const bool ownHold = v->reservationLocked != 0 && v->reservationHolder == static_cast<u32>(v->ownProfileId);
    if (r->type != v->type || v->cancelling != 0 || v->reservedCount == v->targetCount || ownHold) {
        HlxReservationDecision d = Answer(HLX_CMD_DENIED);
        d.requestReport = ownHold && v->type == 0 && v->reportPending == 0 ? 1 : 0;
        return d;
    }
    // An address is missing only when both its parts are 0. Without both ends known no route could
    // be started, so the requester is told to wait.
    if ((v->state != 3 && v->state != 4) || (v->publicIp == 0 && v->publicPort == 0) || (r->ip == 0 && r->port == 0)) {
        return Answer(HLX_CMD_BUSY);
    }
    if (v->targetProfileId == 0) {
        return Answer(HLX_CMD_ACCEPTED);
    }
    // Two hosts asking each other at once: the greater profile id is taken.
    const bool greater = static_cast<s64>(static_cast<s32>(r->profileId)) > v->ownProfileId;
    // The two hosts are asking each other. As long as neither is the other's next server, own id
    // 500 accepts 700, while 700 stays silent to 500 and waits for that acceptance, so one of the
    // two gives the place. A repeated request is accepted whichever id is greater.
    if (r->profileId == static_cast<u32>(v->targetProfileId)) {
        return r->repeat != 0 || (greater && r->profileId != v->nextServerProfileId) ? Answer(HLX_CMD_ACCEPTED)
                                                                                     : Answer(0);
    }
    // A third host displaces the own target only with a repeat, or with a greater id while no next
    // server is set; the own request is then withdrawn before the acceptance.
    if (r->repeat == 0 && !(greater && v->nextServerProfileId == 0)) {
        return Answer(HLX_CMD_DENIED);
    }
    HlxReservationDecision d = Answer(HLX_CMD_ACCEPTED);
    d.cancelTarget = 1;
    return d;
}

HlxReservationDecision DecideAsServer(const HlxReservationView *v, const HlxReservationRequest *r)
{
    if (v->requesterIsBuddy == 0) {
        return Answer(0);
    }
    if (r->type != 3 || v->reservedCount == v->targetCount) {
        HlxReservationDecision d = Answer(HLX_CMD_DENIED);
        // A target of 0 also equals a reserved count of 0 but is refused without being called
        // full.
        d.full = v->reservedCount == v->targetCount && v->targetCount != 0 ? 1 : 0;
        return d;
    }
    if (v->connectBlocked != 0) {
        return Answer(HLX_CMD_CONNECT_BLOCKED);
    }
    // Places are given in state 10 alone and with both addresses known; anything short of that is
    // busy, which a client keeps retrying.
    if (v->state == 10 && (v->publicIp != 0 || v->publicPort != 0) && (r->ip != 0 || r->port != 0)) {
        return Answer(HLX_CMD_ACCEPTED);
    }
    return Answer(HLX_CMD_BUSY);
}

} // namespace

HlxReservationDecision HLX_DecideReservation(const HlxReservationView *v, const HlxReservationRequest *r)
{
    if (v == nullptr || r == nullptr) {
        return Answer(0);
    }
    switch (v->type) {
    case 0:
        return DecideAsAnybody(v, r);
    case 1:
        if (v->requesterIsBuddy == 0) {
            return Answer(0);
        }
        if (v->requesterIsListedFriend == 0) {
            return Answer(HLX_CMD_DENIED);
        }
        return DecideAsAnybody(v, r);
    case 2:
        return DecideAsServer(v, r);
    default:
        // A client has no place to give: it stays silent.
        return Answer(0);
    }
}
