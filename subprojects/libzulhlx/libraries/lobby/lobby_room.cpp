/*
 * Finds or opens a main channel and manages the one sub channel beside it. ZVQ_LobbyListRooms asks
 * for rooms, ZVQ_LobbyOnChannelList picks one or makes a name, and ZVQ_LobbyEnterMainChannel joins
 * it; the context's state carries the process from step to step. Once inside, the member list is
 * fetched and timers ask for mode, time and schedule until ZVQ_LobbyIsEntryComplete can say yes.
 * Answers may come from inside the chat call that asked, so state is set before such calls and the
 * context is compared after them.
 */
#include "lobby_internal.h"

#include "chat/lobby_chat.h"

namespace {

struct KindEntry {
    const char *prefix;
    s32 userLimit;
};

// Indexed by channel kind; 5 names no channel.
const KindEntry kKinds[6] = {
    { "M", 20 }, { "F1", 8 }, { "F2", 8 }, { "C", 4 }, { "N", 4 }, { "Invalid", 0 },
};

// The flags equal those of kZVQ_LobbyLockedMode; only the user limit differs. The kind indexes the
// table directly and must be 0 to 5.
HLXi_LobbyChannelMode SubMode(s32 kind)
{
    return { 0, 0, 1, 0, 1, 1, 1, kKinds[kind].userLimit };
}

void OnTopic(const char *, const char *, void *) {}

// The kind travels as the pointer's value, so nothing has to be allocated or kept alive for the
// callbacks.
ZVQ_LobbyChatChannelCallbacks ChannelCallbacks(s32 kind)
{
    return { ZVQ_LobbyOnUserJoined, ZVQ_LobbyOnUserLeft, ZVQ_LobbyOnMessage, ZVQ_LobbyOnKeyBroadcast, OnTopic,
        reinterpret_cast<void *>(static_cast<intptr_t>(kind)) };
}

// Fills the user table from the member list and asks for both records of each member, whose
// replies arrive in ZVQ_LobbyOnKeyReply.
void OnChannelUsers(int success, const char *channel, int count, const int *userIds, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || success != 1 || channel == nullptr ||
        ZVQ_LobbyGetChannelKind(channel) != ZVQ_LOBBY_CHANNEL_MAIN) {
        return;
    }
    for (int i = 0; i < count && userIds != nullptr; i++) {
        // The local player is kept in the table's own entry, not among the others.
        if (userIds[i] == context->userId) {
            continue;
        }
        context->users.AddUser(userIds[i]);
        ZVQ_LobbyChatRequestKey(channel, userIds[i], ZVQ_LOBBY_KEY_USER, ZVQ_LobbyOnKeyReply, nullptr);
        ZVQ_LobbyChatRequestKey(channel, userIds[i], ZVQ_LOBBY_KEY_SYSTEM, ZVQ_LobbyOnKeyReply, nullptr);
    }
    // The requests above can end the context; only the one that started the loop may be marked. An
    // empty list marks it too.
    if (ZVQ_LobbyGetContext() == context) {
        context->mainChannel.usersListed = 1;
    }
}

void OnChannelMode(int success, const char *channel, const HLXi_LobbyChannelMode *mode, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || success != 1 || mode == nullptr || channel == nullptr) {
        return;
    }
    // The main and the locked mode share this limit, so a room that is already locked is confirmed
    // as well.
    if (mode->userLimit == ZVQ_LOBBY_ROOM_SIZE) {
        context->mainChannel.modeConfirmed = 1;
        ZVQ_LobbyTimerTable_Remove(&context->timers, ZVQ_LOBBY_TIMER_MODE);
        return;
    }
    // The first player of a new room configures it.
    ZVQ_LobbyChatSetChannelMode(channel, &kZVQ_LobbyMainMode);
}

int AskMode(void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr) {
        return 0;
    }
    ZVQ_LobbyChatRequestChannelMode(context->mainChannel.name.c_str(), OnChannelMode, nullptr);
    return 1;
}

// Handles the answer to the main channel entry: on failure it retries or gives up, on success it
// starts the exchange with the room. An answer that comes while the lobby is ending is ignored.
void OnEnterMainChannel(int success, HLXi_LOBBY_ENTER_RESULT, const char *, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || context->state == ZVQ_LOBBY_STATE_ENDING) {
        return;
    }
    if (success != 1) {
        context->mainChannel.Reset();
        // The first three failures raise the count from 0 to 3 and go back to the room list, so
        // another room can be chosen; the fourth sets error 3.
        if (context->enterRetries <= 2) {
            context->enterRetries++;
            context->state = ZVQ_LOBBY_STATE_LIST;
        } else {
            ZVQi_LobbySetError(context, 3);
        }
        return;
    }
    context->enterRetries = 0;
    // Starts from a fresh record so that nothing from an earlier room is sent to this one.
    ZVQ_LobbyUserSystemRecord fresh;
    ZVQ_LobbyUserSystemRecord_Init(&fresh);
    UnkClass_ov66_02241BD8 *own = context->users.GetOwnUser();
    own->SetSystemRecord(fresh);
    ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatListUsers(context->mainChannel.name.c_str(), OnChannelUsers, nullptr));
    // The list request may have ended the context; timers and own point into it.
    if (ZVQ_LobbyGetContext() != context) {
        return;
    }
    ZVQ_LobbyTimerTable *timers = &context->timers;
    // These timers start only now because they all concern the channel just entered. The mode
    // timer is removed once the mode is confirmed.
    ZVQ_LobbyTimerTable_Add(timers, ZVQ_LOBBY_TIMER_SYSTEM, 3, ZVQ_LobbySendOwnSystemRecord, nullptr, true);
    ZVQ_LobbyTimerTable_Add(timers, ZVQ_LOBBY_TIMER_PROFILE, 4, ZVQ_LobbySendOwnProfile, nullptr, true);
    ZVQ_LobbyTimerTable_Add(timers, ZVQ_LOBBY_TIMER_TIME, 4, ZVQ_LobbyAskRoomTime, nullptr, true);
    ZVQ_LobbyTimerTable_Add(timers, ZVQ_LOBBY_TIMER_MODE, 3, AskMode, nullptr, true);
    ZVQ_LobbyTimerTable_Add(timers, ZVQ_LOBBY_TIMER_SCHEDULE, 4, ZVQ_LobbyAskRoomSchedule, nullptr, true);
    const ZVQ_LobbySystemInfo info = own->GetSystemInfo();
    const ZVQ_Bytes &profile = own->GetProfileBytes();
    // The local player is reported through the same callback as a member, before entry as a whole
    // is complete.
    context->callbacks.userEntered(context->userId, &info, profile.data(), static_cast<u32>(profile.size()));
}

void OnEnterSubChannel(int success, HLXi_LOBBY_ENTER_RESULT, const char *channel, void *argument)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const s32 kind = static_cast<s32>(reinterpret_cast<intptr_t>(argument));
    // The range test also protects the table lookup in SubMode.
    if (context == nullptr || context->state == ZVQ_LOBBY_STATE_ENDING || kind < 1 || kind > 4) {
        return;
    }
    if (success == 1) {
        const HLXi_LobbyChannelMode mode = SubMode(kind);
        ZVQ_LobbyChatSetChannelMode(channel, &mode);
        // Only after a successful entry does the player's own record name the sub channel.
        ZVQi_LobbySetOwnChannelKind(kind);
    } else {
        // Frees the record, so that ZVQ_LobbyEnterSubChannel can be called again.
        context->subChannel.Reset();
    }
    context->callbacks.channelEntered(success == 1 ? 1 : 0, kind);
}

} // namespace

const HLXi_LobbyChannelMode kZVQ_LobbyMainMode { 0, 0, 0, 0, 1, 1, 1, ZVQ_LOBBY_ROOM_SIZE };
const HLXi_LobbyChannelMode kZVQ_LobbyLockedMode { 0, 0, 1, 0, 1, 1, 1, ZVQ_LOBBY_ROOM_SIZE };

ZVQ_String ZVQ_LobbyMakeChannelName(s32 kind, const char *base)
{
    // An unknown kind falls back to the entry that names no channel, giving a name that starts
    // with "Invalid!".
    if (kind < 0 || kind > 5) {
        kind = 5;
    }
    ZVQ_String name(kKinds[kind].prefix);
    name += "!";
    name += base != nullptr ? base : "";
    return name;
}

// Matches the full name against the two channel records and returns the kind stored there, without
// reading the prefix.
s32 ZVQ_LobbyGetChannelKind(const char *name)
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || name == nullptr) {
        return ZVQ_LOBBY_CHANNEL_NONE;
    }
    // The test for an empty name keeps a cleared record from matching an empty string.
    if (!context->mainChannel.name.empty() && context->mainChannel.name == name) {
        return context->mainChannel.kind;
    }
    if (!context->subChannel.name.empty() && context->subChannel.name == name) {
        return context->subChannel.kind;
    }
    return ZVQ_LOBBY_CHANNEL_NONE;
}

ZVQ_String ZVQ_LobbyGetChannelName(s32 kind)
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr) {
        return {};
    }
    // Any kind but MAIN gives the sub channel's name, whichever sub channel that is; it is empty
    // when there is none.
    return kind == ZVQ_LOBBY_CHANNEL_MAIN ? context->mainChannel.name : context->subChannel.name;
}

ZVQ_String ZVQ_LobbyMakeMainChannelBase()
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    // User 7 at 1234567 ms gives "C7_567"; the milliseconds make a repeat of the same name by one
    // user unlikely.
    return ZVQ_LobbyFormat("C%d_%u", context != nullptr ? context->userId : 0,
        static_cast<unsigned>(ZVQ_LobbyGetMilliseconds() % 1000));
}

void ZVQ_LobbyListRooms()
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    // Set before the request, because ZVQ_LobbyOnChannelList ignores answers in any other state.
    context->state = ZVQ_LOBBY_STATE_LISTING;
    const ZVQ_String pattern = ZVQ_LobbyMakeChannelName(ZVQ_LOBBY_CHANNEL_MAIN, "*");
    const s32 result = ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatListChannels(pattern.c_str(), ZVQ_LobbyOnChannelList,
        nullptr));
    // Noted only if the state is still LISTING; an answer from inside the call may already have
    // moved on to ENTER.
    if (result != 0 && ZVQ_LobbyGetContext() == context && context->state == ZVQ_LOBBY_STATE_LISTING) {
        context->listFailedAt = ZVQ_LobbyGetCurrentTime();
    }
}

void ZVQ_LobbyOnChannelList(int success, int count, const char **names, const char **, const int *users, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || context->state != ZVQ_LOBBY_STATE_LISTING) {
        return;
    }
    if (success != 1) {
        context->listFailedAt = ZVQ_LobbyGetCurrentTime();
        return;
    }
    for (int i = 0; i < count && names != nullptr && users != nullptr; i++) {
        // Takes only rooms with at least one free place.
        if (names[i] == nullptr || users[i] > ZVQ_LOBBY_ROOM_SIZE - 1) {
            continue;
        }
        // "M!C7_567" splits into "M" and "C7_567"; the second piece becomes the base, and the
        // first suitable room ends the search.
        const ZVQ_StringList pieces = ZVQ_LobbySplitString(names[i], "!", 0);
        if (pieces.size() > 1) {
            context->mainChannelBase = pieces[1];
            context->state = ZVQ_LOBBY_STATE_ENTER;
            return;
        }
    }
    // Also reached with an empty list: the player then opens a room under a name of their own.
    context->mainChannelBase = ZVQ_LobbyMakeMainChannelBase();
    context->state = ZVQ_LOBBY_STATE_ENTER;
}

s32 ZVQ_LobbyEnterMainChannel()
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const ZVQ_String name = ZVQ_LobbyMakeChannelName(ZVQ_LOBBY_CHANNEL_MAIN, context->mainChannelBase.c_str());
    const ZVQ_LobbyChatChannelCallbacks callbacks = ChannelCallbacks(ZVQ_LOBBY_CHANNEL_MAIN);
    // Set first: members may be reported from inside the enter call.
    context->mainChannel.Set(ZVQ_LOBBY_CHANNEL_MAIN, name);
    const s32 result = ZVQ_LobbyCheckChatResult(
        ZVQ_LobbyChatEnterChannel(name.c_str(), nullptr, ZVQ_LOBBY_ROOM_SIZE, &callbacks, OnEnterMainChannel, nullptr));
    // The call was refused, so the record set above must not go on naming a channel.
    if (result != 0 && ZVQ_LobbyGetContext() == context) {
        context->mainChannel.Reset();
    }
    return result;
}

// Every condition must hold at once. The schedule passes from state 4 on, and the user table must
// report all members known.
bool ZVQ_LobbyIsEntryComplete()
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    return ZVQ_LobbyChatIsInChannel(context->mainChannel.name.c_str()) && context->mainChannel.usersListed != 0 &&
        context->mainChannel.modeConfirmed != 0 && context->schedule.baseTimeKnown != 0 &&
        context->schedule.state > 3 && context->users.AreAllUsersKnown();
}

s32 ZVQ_LobbyEnterSubChannel(s32 kind)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (kind < 1 || kind > 4) {
        return ZVQ_LOBBY_INVALID;
    }
    // One sub channel at a time; an entry still waiting for its answer counts too, since the
    // record is set before the call.
    if (context->subChannel.kind != ZVQ_LOBBY_CHANNEL_NONE) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    // Built on the main channel's base, so members of one room who choose the same kind meet in
    // the same channel.
    const ZVQ_String name = ZVQ_LobbyMakeChannelName(kind, context->mainChannelBase.c_str());
    const ZVQ_LobbyChatChannelCallbacks callbacks = ChannelCallbacks(kind);
    context->subChannel.Set(kind, name);
    const s32 result = ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatEnterChannel(name.c_str(), nullptr,
        kKinds[kind].userLimit, &callbacks, OnEnterSubChannel, reinterpret_cast<void *>(static_cast<intptr_t>(kind))));
    if (result != 0 && ZVQ_LobbyGetContext() == context) {
        context->subChannel.Reset();
    }
    return result;
}

s32 ZVQ_LobbyLeaveSubChannel()
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context->subChannel.kind == ZVQ_LOBBY_CHANNEL_NONE) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    // Copied because Reset clears the stored name, which the leave call still needs. With the
    // record cleared first, messages that arrive during the call no longer match the channel.
    const ZVQ_String name = context->subChannel.name;
    context->subChannel.Reset();
    ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatLeaveChannel(name.c_str()));
    ZVQi_LobbySetOwnChannelKind(ZVQ_LOBBY_CHANNEL_NONE);
    return ZVQ_LOBBY_OK;
}

// 0 means no sub channel, 1 one being entered, 2 inside it, and 3 that the lobby is not in a
// usable state.
s32 ZVQ_LobbyGetSubChannelState()
{
    if (ZVQi_LobbyCheckState() != 0) {
        return 3;
    }
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context->subChannel.kind == ZVQ_LOBBY_CHANNEL_NONE) {
        return 0;
    }
    return ZVQ_LobbyChatIsInChannel(context->subChannel.name.c_str()) ? 2 : 1;
}
