// The plaza's main-channel messages: the talk state machine and its
// senders and receivers, the news senders and the news, item-use and ride
// receivers. Every message is laid out byte by byte, little-endian.
#include "game/plaza_lobby/system/lobby_talk.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/records/trainer_info.h"

namespace {

// Runs a turn-based talk between two visitors and carries the plaza's broadcasts. A request is
// answered, then the turn passes back and forth until one side ends or aborts; senders and
// receivers both work on the one LobbyTalk in the lobby record. Receivers map the sender's user id
// to a slot before touching a table, and talk messages other than a request must come from the
// current partner. Outgoing messages pass through one Send function, which a tap can divert.
constexpr u8 kStateNone = 0;
constexpr u8 kStateRequested = 1;
constexpr u8 kStateTurnA = 2; // the requester's turn to send
constexpr u8 kStateTurnB = 3; // the responder's turn to send
constexpr u8 kRoleNone = 0;
constexpr u8 kRoleRequester = 1;
constexpr u8 kRoleResponder = 2;
constexpr u32 kNewsUsers = 4;
constexpr u32 kActivities = 7;
constexpr u32 kRidePoints = 3;

// Shared by the whole module rather than kept per lobby; while it is set, messages go to it
// instead of the client.
LobbyMessageTapFn sTap = nullptr;

// A negative user id means everyone in the room.
void Send(s32 userId, u32 kind, const u8 *bytes, u32 size)
{
    if (sTap != nullptr) {
        sTap(userId, kind, bytes, size);
    } else if (userId < 0) {
        LobbyClient_SendToAll(kind, bytes, size);
    } else {
        LobbyClient_SendToUser(kind, userId, bytes, size);
    }
}

// A user listed beyond the twentieth place counts as absent, which keeps the result usable as an
// index into the slot tables.
s32 SlotOf(s32 userId)
{
    const s32 slot = LobbyClient_FindUserInRoom(userId);
    return slot >= 0 && static_cast<u32>(slot) < LOBBY_SLOTS ? slot : LOBBY_NO_SLOT;
}

s32 UserOf(u32 slot)
{
    return slot < LOBBY_SLOTS ? LobbyClient_GetRoomUser(slot) : -1;
}

// Bytes FF FF read as -1.
s16 GetS16(const u8 *p)
{
    return static_cast<s16>(static_cast<u16>(p[0] | (p[1] << 8)));
}

// Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not shift
// into the sign of an int.
s32 GetS32(const u8 *p)
{
    return static_cast<s32>(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16)
        | (static_cast<u32>(p[3]) << 24));
}

void PutS32(u8 *out, s32 value)
{
    const u32 v = static_cast<u32>(value);
    out[0] = static_cast<u8>(v);
    out[1] = static_cast<u8>(v >> 8);
    out[2] = static_cast<u8>(v >> 16);
    out[3] = static_cast<u8>(v >> 24);
}

void SendTalk(s32 userId, u32 kind, s16 value, s16 state)
{
    // Without this test an absent partner's id of -1 would make Send broadcast the talk message to
    // the whole room.
    if (userId < 0) {
        return;
    }
    u8 message[LOBBY_TALK_MESSAGE_SIZE];
    message[0] = static_cast<u8>(static_cast<u16>(value));
    message[1] = static_cast<u8>(static_cast<u16>(value) >> 8);
    message[2] = static_cast<u8>(static_cast<u16>(state));
    message[3] = static_cast<u8>(static_cast<u16>(state) >> 8);
    Send(userId, kind, message, sizeof message);
}

// The body is kept so that an abort or end can repeat the last value.
void SendToPartner(LobbySystem *lobby, u32 kind, s16 value, s16 state)
{
    LobbyTalk &talk = lobby->talk;
    talk.sentValue = value;
    talk.sentState = state;
    SendTalk(UserOf(talk.partner), kind, value, state);
}

// Starts the wait for the partner's reply; LobbySystem_IsTalkOver compares the frame count with
// its limit.
void StartTimer(LobbyTalk *talk)
{
    talk->timerRunning = 1;
    talk->timerFrames = 0;
}

// The caller picks the state left behind: none for a refused or finished talk, ended so that
// LobbySystem_IsTalkOver still reports an abort. The received value, the first-talk mark and the
// talk counts are kept.
void Reset(LobbyTalk *talk, u8 state)
{
    talk->partner = 0;
    talk->state = state;
    talk->role = kRoleNone;
    talk->timerRunning = 0;
    talk->timerFrames = 0;
}

u32 TalkedWith(const LobbyTalk &talk, u32 slot)
{
    return (talk.talkedWith >> slot) & 1u;
}

// The count stops at the limit, so it cannot wrap; at the limit OnTalkRequest refuses that player.
void CountTalk(LobbyTalk *talk, u32 slot)
{
    if (slot < LOBBY_SLOTS && talk->talkCounts[slot] < LOBBY_TALKS_PER_PLAYER) {
        talk->talkCounts[slot]++;
    }
}

// Reads four ids from users whatever the count says, so callers fill the unused places too.
void SendNews(const s32 *users, u32 count, u8 subKind, u8 value, u8 activity)
{
    u8 message[LOBBY_NEWS_MESSAGE_SIZE];
    for (u32 i = 0; i < kNewsUsers; i++) {
        PutS32(message + 4 * i, users[i]);
    }
    message[16] = static_cast<u8>(count);
    message[17] = subKind;
    message[18] = value;
    message[19] = activity;
    Send(-1, LOBBY_MESSAGE_NEWS, message, sizeof message);
}

// --- receivers: the client has checked the sender is listed and the size ---

bool IsFromPartner(const LobbyTalk &talk, s32 slot)
{
    // The role test is needed because a reset leaves partner 0, which is also a real slot; the
    // slot alone would let slot 0's messages through with no talk running. An absent sender's -1
    // never matches the unsigned partner.
    return talk.role != kRoleNone && slot == static_cast<s32>(talk.partner);
}

void OnTalkRequest(s32 userId, const void *data, u32, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    const auto *bytes = static_cast<const u8 *>(data);
    LobbyTalk &talk = lobby->talk;
    LobbySystem_CheckOwnProfile(lobby);
    const s32 slot = SlotOf(userId);
    // The slot test must stand before the talkCounts lookup, which would otherwise be indexed with
    // -1.
    const bool accept = lobby->own.profile.status == LOBBY_STATUS_FREE && slot != LOBBY_NO_SLOT
        && GetS16(bytes + 2) == kStateRequested && talk.role == kRoleNone
        && talk.talkCounts[slot] < LOBBY_TALKS_PER_PLAYER;
    if (!accept) {
        // A refusal avoids SendToPartner, because that would address the current partner and
        // overwrite the last value of a talk already running.
        SendTalk(userId, LOBBY_MESSAGE_TALK_ANSWER, 0, kStateTurnA);
        return;
    }
    // Set before the answer goes out, since SendToPartner finds the addressee through it.
    talk.partner = static_cast<u16>(slot);
    SendToPartner(lobby, LOBBY_MESSAGE_TALK_ANSWER, 1, kStateTurnA);
    talk.firstTalk = TalkedWith(talk, static_cast<u32>(slot)) == 0 ? 1 : 0;
    // The requester sends first, so the responder begins by waiting and its timer runs from here.
    talk.state = kStateTurnA;
    talk.role = kRoleResponder;
    talk.flag = 0;
    StartTimer(&talk);
}

void OnTalkAnswer(s32 userId, const void *data, u32, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    LobbyTalk &talk = lobby->talk;
    if (!IsFromPartner(talk, SlotOf(userId))) {
        return;
    }
    // Value 1 accepts and any other value refuses; the state field of the answer is not looked at.
    if (GetS16(static_cast<const u8 *>(data)) == 1) {
        talk.firstTalk = TalkedWith(talk, talk.partner) == 0 ? 1 : 0;
        talk.state = kStateTurnA;
        // The wait is over and it is now this side's own turn, so no reply limit applies until
        // LobbySystem_SendTalkTurn restarts the timer.
        talk.timerRunning = 0;
    } else {
        Reset(&talk, kStateNone);
    }
}

void OnTalkTurn(s32 userId, const void *data, u32, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    const auto *bytes = static_cast<const u8 *>(data);
    LobbyTalk &talk = lobby->talk;
    if (!IsFromPartner(talk, SlotOf(userId))) {
        return;
    }
    const s16 state = GetS16(bytes + 2);
    if (state == kStateTurnA || state == kStateTurnB) {
        // The sender names the next state. After the requester's turn it is 3, which lets the
        // responder send.
        talk.state = static_cast<u8>(state);
        talk.receivedValue = static_cast<u16>(GetS16(bytes));
        talk.timerRunning = 0;
    } else {
        // An abort, or a state no talk has: the talk is over either way.
        Reset(&talk, LOBBY_TALK_ENDED);
    }
}

void OnTalkEnd(s32 userId, const void *, u32, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    LobbyTalk &talk = lobby->talk;
    if (talk.state == kStateNone || !IsFromPartner(talk, SlotOf(userId))) {
        return;
    }
    // A regular end leaves state none, whereas an abort leaves state ended.
    Reset(&talk, kStateNone);
}

// Says how many of the four user ids must resolve to a present player's name before the news can
// be posted.
enum NewsConvert : u8 {
    CONVERT_NONE,
    CONVERT_FIRST,
    CONVERT_COUNT,
    CONVERT_COUNT_IF_FLAG,
};

// The sender's count must lie within least and most, both included.
struct NewsRule {
    u8 least;
    u8 most;
    NewsConvert convert;
};

// By sub-kind; sub-kinds 6 and 7 post nothing, above 8 are dropped.
constexpr NewsRule kNewsRules[] = {
    { 2, 2, CONVERT_COUNT },
    { 2, 2, CONVERT_COUNT },
    { 1, 4, CONVERT_COUNT_IF_FLAG },
    { 1, 8, CONVERT_FIRST },
    { 1, 4, CONVERT_COUNT },
    { 1, 4, CONVERT_COUNT },
    { 0, 0, CONVERT_NONE },
    { 0, 0, CONVERT_NONE },
    { 1, 4, CONVERT_COUNT },
};

void OnNews(s32, const void *data, u32, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    const auto *bytes = static_cast<const u8 *>(data);
    const u32 count = bytes[16];
    const u32 subKind = bytes[17];
    const u32 value = bytes[18];
    // The last byte holds the activity in its low seven bits and a flag in the top one: 0x82 is
    // activity 2 with the flag set.
    const u32 activity = bytes[19] & 0x7F;
    const u32 flag = bytes[19] >> 7;
    if (subKind >= sizeof kNewsRules / sizeof kNewsRules[0]) {
        return;
    }
    const NewsRule &rule = kNewsRules[subKind];
    if (rule.convert == CONVERT_NONE || count < rule.least || count > rule.most) {
        return;
    }
    // Four ids travel even when the count is higher, as with sub-kind 3, which allows up to 8; the
    // limit keeps the loop within the four conversion buffers. For sub-kind 2 with count 3, one
    // name is converted without the flag and three with it.
    u32 converted = count < kNewsUsers ? count : kNewsUsers;
    if (rule.convert == CONVERT_FIRST || (rule.convert == CONVERT_COUNT_IF_FLAG && flag == 0)) {
        converted = 1;
    }
    LobbyNewsNames names {};
    u16 slots[kNewsUsers];
    for (u32 i = 0; i < kNewsUsers; i++) {
        const s32 slot = SlotOf(GetS32(bytes + 4 * i));
        // Slots are filled for all four ids, including those past the converted ones, where an
        // absent user is just marked as having no slot.
        slots[i] = slot == LOBBY_NO_SLOT ? LOBBY_NEWS_NO_SLOT : static_cast<u16>(slot);
        if (i >= converted) {
            continue;
        }
        const LobbyProfile *profile
            = slot == LOBBY_NO_SLOT ? nullptr : LobbySystem_GetProfile(lobby, static_cast<u32>(slot));
        // One missing name among those needed drops the whole item.
        if (profile == nullptr || lobby->conversion[i] == nullptr) {
            return;
        }
        TrainerInfo_Init(lobby->conversion[i]);
        LobbyProfile_ToTrainerInfo(profile, lobby->conversion[i], lobby->heapId);
        // Points into the lobby's own buffers, which the next news message overwrites.
        names.info[i] = lobby->conversion[i];
    }
    LobbyNews *news = lobby->news;
    switch (subKind) {
    case 0:
        LobbyNews_PostPair(news, &names, slots);
        break;
    case 1:
        LobbyNews_PostPairValue(news, &names, slots, value);
        break;
    case 2:
        LobbyNews_PostMinigame(news, &names, slots, activity, count, flag);
        break;
    case 3:
        LobbyNews_PostBoardActivity(news, &names, slots, activity, count);
        break;
    case 4:
        LobbyNews_PostActivity5(news, &names, slots, count);
        break;
    case 5:
        LobbyNews_PostActivity6(news, &names, slots, count);
        break;
    // Only sub-kind 8 arrives here; 6 and 7 were turned away by their rule.
    default:
        LobbyNews_PostMinigameResult(news, &names, slots, activity, count);
        break;
    }
}

void OnItemUse(s32 userId, const void *, u32, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    const s32 slot = SlotOf(userId);
    if (slot != LOBBY_NO_SLOT) {
        // Just the fact of use is recorded; the item number in the message is not read.
        lobby->itemUsed[slot] = 1;
    }
}

void OnRideBoard(s32 userId, const void *, u32, void *context)
{
    auto *lobby = static_cast<LobbySystem *>(context);
    const s32 slot = SlotOf(userId);
    if (slot == LOBBY_NO_SLOT) {
        return;
    }
    // Tries the boarding points in order and stops at the first that gives a seat, so one message
    // takes one seat at most. If none does, the message has no effect.
    for (u32 point = 0; point < kRidePoints; point++) {
        if (LobbyRides_TakeSeat(lobby, static_cast<u32>(slot), point) >= 0) {
            return;
        }
    }
}

void OnRideTrigger(s32 userId, const void *, u32, void *context)
{
    const s32 slot = SlotOf(userId);
    if (slot != LOBBY_NO_SLOT) {
        LobbyRides_SetSeatTriggered(static_cast<LobbySystem *>(context), static_cast<u32>(slot));
    }
}

// The position is the message kind, so the order is part of the protocol: news sits at index 4 and
// talk turns at index 2. The handlers read fixed offsets without a length check and depend on the
// sizes given here.
constexpr LobbyMessageKind kRoomKinds[LOBBY_ROOM_MESSAGE_KINDS] = {
    { OnTalkRequest, LOBBY_TALK_MESSAGE_SIZE },
    { OnTalkAnswer, LOBBY_TALK_MESSAGE_SIZE },
    { OnTalkTurn, LOBBY_TALK_MESSAGE_SIZE },
    { OnTalkEnd, LOBBY_TALK_MESSAGE_SIZE },
    { OnNews, LOBBY_NEWS_MESSAGE_SIZE },
    { OnItemUse, 4 },
    { OnRideBoard, 4 },
    { OnRideTrigger, 4 },
};

} // namespace

const LobbyMessageKind *LobbySystem_GetRoomMessageKinds()
{
    return kRoomKinds;
}

// Null hands sending back to the client.
void LobbySystem_SetMessageTap(LobbyMessageTapFn tap)
{
    sTap = tap;
}

// Returns 0 with nothing changed when a talk is already running or the slot's player is not free.
// The status seen here is a mirror and may be out of date, so the other side decides again in
// OnTalkRequest.
u32 LobbySystem_RequestTalk(LobbySystem *lobby, u32 slot)
{
    LobbyTalk &talk = lobby->talk;
    const LobbyProfile *profile = LobbySystem_GetProfile(lobby, slot);
    if (talk.role != kRoleNone || profile == nullptr || LobbyProfile_GetStatus(profile) != LOBBY_STATUS_FREE
        || UserOf(slot) < 0) {
        return 0;
    }
    talk.partner = static_cast<u16>(slot);
    talk.state = kStateRequested;
    talk.role = kRoleRequester;
    SendToPartner(lobby, LOBBY_MESSAGE_TALK_REQUEST, 0, kStateRequested);
    StartTimer(&talk);
    return 1;
}

void LobbySystem_SendTalkTurn(LobbySystem *lobby, u32 value)
{
    LobbyTalk &talk = lobby->talk;
    u8 next = kStateNone;
    if (talk.role == kRoleRequester && talk.state == kStateTurnA) {
        next = kStateTurnB;
    } else if (talk.role == kRoleResponder && talk.state == kStateTurnB) {
        next = kStateTurnA;
    }
    // Sending out of turn ends the talk: the partner gets state 4 with the last value repeated,
    // and the new value is dropped.
    if (next == kStateNone) {
        talk.state = LOBBY_TALK_ENDED;
        SendToPartner(lobby, LOBBY_MESSAGE_TALK_TURN, talk.sentValue, LOBBY_TALK_ENDED);
        return;
    }
    talk.state = next;
    // The low 16 bits survive the signed trip: 40000 travels as -25536 and the receiver stores
    // 40000 again.
    SendToPartner(lobby, LOBBY_MESSAGE_TALK_TURN, static_cast<s16>(value), next);
    StartTimer(&talk);
}

// Only the requester sends the end and resets. The responder changes nothing, still gets 1, and is
// reset when the requester's message reaches OnTalkEnd. 0 means there was no talk.
u32 LobbySystem_EndTalk(LobbySystem *lobby)
{
    LobbyTalk &talk = lobby->talk;
    if (talk.state == kStateNone) {
        return 0;
    }
    if (talk.role == kRoleRequester) {
        SendToPartner(lobby, LOBBY_MESSAGE_TALK_END, talk.sentValue, 0);
        Reset(&talk, kStateNone);
    }
    return 1;
}

void LobbySystem_AbortTalk(LobbySystem *lobby)
{
    LobbyTalk &talk = lobby->talk;
    if (talk.state == kStateNone) {
        return;
    }
    talk.state = LOBBY_TALK_ENDED;
    // An abort travels as a turn message with state 4. The partner resets on receiving it, while
    // this side keeps its role and partner until it is reset.
    SendToPartner(lobby, LOBBY_MESSAGE_TALK_TURN, talk.sentValue, LOBBY_TALK_ENDED);
}

// Local only; the partner is not told.
void LobbySystem_ResetTalk(LobbySystem *lobby)
{
    Reset(&lobby->talk, kStateNone);
}

u32 LobbySystem_IsTalking(const LobbySystem *lobby)
{
    // Tests the role, not the state, because an aborted talk keeps state 4 after its role is
    // cleared.
    return lobby->talk.role != kRoleNone ? 1 : 0;
}

u32 LobbySystem_IsTalkResponder(const LobbySystem *lobby)
{
    return lobby->talk.role == kRoleResponder ? 1 : 0;
}

u32 LobbySystem_GetTalkPartner(const LobbySystem *lobby)
{
    // Also 0 when no talk runs, so the value means something only while LobbySystem_IsTalking
    // returns 1.
    return lobby->talk.partner;
}

u32 LobbySystem_IsFirstTalk(const LobbySystem *lobby)
{
    // Fixed when the talk is accepted, so marking the partner during the talk does not change the
    // answer.
    return lobby->talk.firstTalk;
}

u32 LobbySystem_GetTalkState(const LobbySystem *lobby)
{
    return lobby->talk.state;
}

u32 LobbySystem_GetTalkValue(const LobbySystem *lobby)
{
    // Keeps the last turn's value even after a reset.
    return lobby->talk.receivedValue;
}

u32 LobbySystem_IsTalkOver(const LobbySystem *lobby)
{
    const LobbyTalk &talk = lobby->talk;
    // Over means either an explicit end or abort, or a partner who has not replied within the
    // limit while the timer runs.
    return talk.state == LOBBY_TALK_ENDED || (talk.timerRunning != 0 && talk.timerFrames >= LOBBY_TALK_REPLY_FRAMES)
        ? 1
        : 0;
}

u32 LobbySystem_GetTalkWaitFrames(const LobbySystem *lobby)
{
    // Holds its last count after a reply, which stops the timer without zeroing it.
    return lobby->talk.timerFrames;
}

void LobbySystem_SetTalkFlag(LobbySystem *lobby)
{
    lobby->talk.flag = 1;
}

u32 LobbySystem_GetTalkFlag(const LobbySystem *lobby)
{
    return lobby->talk.flag;
}

void LobbySystem_CountTalkWithPartner(LobbySystem *lobby)
{
    // Has to run before a reset, which clears both the role and the partner.
    if (lobby->talk.role != kRoleNone) {
        CountTalk(&lobby->talk, lobby->talk.partner);
    }
}

void LobbySystem_CountTalkWith(LobbySystem *lobby, u32 slot)
{
    CountTalk(&lobby->talk, slot);
}

void LobbySystem_MarkTalkedWith(LobbySystem *lobby, u32 slot)
{
    if (slot < LOBBY_SLOTS) {
        lobby->talk.talkedWith |= 1u << slot;
    }
}

void LobbySystem_SendPairNews(LobbySystem *, u32 slotA, u32 slotB)
{
    // The two unused ids are 0; receivers convert just the first two.
    const s32 users[kNewsUsers] = { UserOf(slotA), UserOf(slotB), 0, 0 };
    SendNews(users, 2, 0, 0, 0);
}

// The slots are taken in B, A order, but A's user goes first in the message. The value is cut to
// one byte.
void LobbySystem_SendPairValueNews(LobbySystem *, u32 slotB, u32 slotA, u32 value)
{
    const s32 users[kNewsUsers] = { UserOf(slotA), UserOf(slotB), 0, 0 };
    SendNews(users, 2, 1, static_cast<u8>(value), 0);
}

// Needs four readable entries in slots whatever the count; an entry of 20 or more is sent as id
// -1. Activity 4 gives sub-kind 3, and activity 2 with the flag gives a last byte of 0x82.
void LobbySystem_SendActivityNews(LobbySystem *, u32 activity, u32 count, const u8 *slots, u32 flag)
{
    // Sub-kind by activity: the minigames, the two boards, the clock, the news board.
    constexpr u8 kSubKinds[kActivities] = { 2, 2, 2, 3, 3, 4, 5 };
    if (activity >= kActivities || slots == nullptr) {
        return;
    }
    s32 users[kNewsUsers];
    for (u32 i = 0; i < kNewsUsers; i++) {
        users[i] = UserOf(slots[i]);
    }
    SendNews(users, count, kSubKinds[activity], 0, static_cast<u8>((flag != 0 ? 0x80 : 0) | activity));
}

void LobbySystem_SendItemUse(LobbySystem *, s32 item)
{
    u8 message[4];
    PutS32(message, item);
    Send(-1, LOBBY_MESSAGE_ITEM_USE, message, sizeof message);
}

// The body is empty because the sender's identity is all that matters; each receiver works out the
// seat itself in OnRideBoard.
void LobbySystem_SendRideBoard(LobbySystem *)
{
    const u8 message[4] = {};
    Send(-1, LOBBY_MESSAGE_RIDE_BOARD, message, sizeof message);
}

void LobbySystem_SendRideTrigger(LobbySystem *)
{
    const u8 message[4] = {};
    Send(-1, LOBBY_MESSAGE_RIDE_TRIGGER, message, sizeof message);
}

u32 LobbySystem_HasUsedItem(const LobbySystem *lobby, u32 slot)
{
    return slot < LOBBY_SLOTS ? lobby->itemUsed[slot] : 0;
}
