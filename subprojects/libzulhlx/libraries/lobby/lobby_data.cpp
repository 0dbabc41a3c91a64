/*
 * Carries keyed binary values between the game, the library and the chat's channels, as Base64
 * text. Incoming broadcasts and replies meet in OnChannelData, which decodes them, lets
 * HandleLibraryKey consume the library's own main-room keys and passes the rest to the game. The
 * room's base time and timetable are agreed through such keys: the Ask functions request them, and
 * the OnRoom answers adopt the room's value or publish the player's own. The public functions at
 * the end check the library's state before they touch keys, time or schedule.
 */
#include "lobby_internal.h"

#include "base/hlx_text.h"
#include "chat/lobby_chat.h"

#include <cstring>

namespace {

bool Same(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

// Reads the lowest byte first, whatever the machine's byte order: 01 02 followed by six zeros
// gives 2 * 256 + 1 = 513. The caller must have checked that 8 bytes are there.
s64 GetS64(const u8 *at)
{
    u64 v = 0;
    for (int i = 0; i < 8; i++) {
        v |= static_cast<u64>(at[i]) << (8 * i);
    }
    return static_cast<s64>(v);
}

// The reverse of GetS64: 513 is stored as 01 02 and six zeros. The shifts work on the unsigned
// value, so negative times keep their bits.
void PutS64(u8 *at, s64 value)
{
    const u64 v = static_cast<u64>(value);
    for (int i = 0; i < 8; i++) {
        at[i] = static_cast<u8>(v >> (8 * i));
    }
}

// Returns true when the key belongs to the library, even if its value was ignored for a wrong size
// or an unknown user, so that such a key does not reach the game. Outside the main room the same
// names are ordinary game keys.
bool HandleLibraryKey(ZVQ_LobbyContext *context, s32 kind, s32 userId, const char *key, const ZVQ_Bytes &bytes)
{
    if (kind != ZVQ_LOBBY_CHANNEL_MAIN) {
        return false;
    }
    const u32 size = static_cast<u32>(bytes.size());
    if (Same(key, ZVQ_LOBBY_KEY_USER)) {
        // The player's own id gives no record, so his own values coming back from the room change
        // nothing.
        UnkClass_ov66_02241BD8 *record = userId != context->userId ? context->users.FindUser(userId) : nullptr;
        if (record != nullptr) {
            record->SetProfile(bytes.data(), size, 0);
            // The profile is stored in any case, but the game hears of a change only for a user
            // who has entered.
            if (record->IsEntered()) {
                context->callbacks.profileChanged(userId, bytes.data(), size);
            }
        }
        return true;
    }
    if (Same(key, ZVQ_LOBBY_KEY_SYSTEM)) {
        UnkClass_ov66_02241BD8 *record = userId != context->userId ? context->users.FindUser(userId) : nullptr;
        if (record != nullptr && size == ZVQ_LOBBY_SYSTEM_RECORD_SIZE) {
            record->SetSystemRecord(ZVQ_LobbyUserSystemRecord_FromBytes(bytes.data()));
            // The change is taken only once the user has entered; until then the new record is
            // just kept.
            if (record->IsEntered() && record->IsSystemChanged()) {
                const ZVQ_LobbyUserSystemRecord system = record->TakeSystemChange();
                const ZVQ_LobbySystemInfo info { system.entryTime, system.channelKind };
                context->callbacks.systemInfoChanged(userId, &info);
            }
        }
        return true;
    }
    if (Same(key, ZVQ_LOBBY_KEY_TIME)) {
        if (size == 8) {
            context->schedule.baseTime = GetS64(bytes.data());
            context->schedule.baseTimeKnown = 1;
        }
        return true;
    }
    if (Same(key, ZVQ_LOBBY_KEY_SCHEDULE)) {
        // After the lock the room's timetable is fixed: a late copy would
        // put the schedule back before the lock, where no event fires.
        if (context->schedule.state != ZVQ_LOBBY_SCHEDULE_LOCKED &&
            ZVQ_LobbySchedule_Read(&context->schedule, bytes.data(), size) == 1) {
            context->schedule.state = ZVQ_LOBBY_SCHEDULE_SETTLED;
        }
        return true;
    }
    return false;
}

// Shared end of broadcasts and replies. Anything without a key, value or channel, from a channel
// not in use, or decoding to nothing is dropped without a callback, so a reply for a key that has
// no value stays silent.
void OnChannelData(int success, int broadcast, const char *channel, s32 userId, const char *key, const char *value,
    void *argument)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || key == nullptr || value == nullptr || channel == nullptr) {
        return;
    }
    const s32 kind = ZVQ_LobbyGetChannelKind(channel);
    if (kind == ZVQ_LOBBY_CHANNEL_NONE) {
        return;
    }
    ZVQ_Bytes bytes;
    if (!ZVQ_LobbyDecodeBase64(value, &bytes) || bytes.empty()) {
        return;
    }
    if (HandleLibraryKey(context, kind, userId, key, bytes)) {
        return;
    }
    // Id -1 marks a value of the channel itself and passes; a value of a user who has not entered
    // is withheld from the game.
    if (userId != -1 && !context->users.IsUserEntered(userId)) {
        return;
    }
    context->callbacks.channelDataReceived(success, broadcast, kind, userId, key, bytes.data(),
        static_cast<u32>(bytes.size()), argument);
}

void OnRoomTime(int success, const char *, int, const char *, const char *value, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || success != 1 || context->schedule.baseTimeKnown != 0) {
        return;
    }
    ZVQ_Bytes bytes;
    if (value != nullptr && ZVQ_LobbyDecodeBase64(value, &bytes) && bytes.size() == 8) {
        context->schedule.baseTime = GetS64(bytes.data());
        context->schedule.baseTimeKnown = 1;
        ZVQ_LobbyTimerTable_Remove(&context->timers, ZVQ_LOBBY_TIMER_TIME);
        return;
    }
    // The room holds no usable time, so the player's clock is offered as the base. baseTimeKnown
    // stays 0 on purpose: only a value that comes back from the room, by a later answer or a
    // broadcast, settles it, and that may be another member's.
    const s64 now = ZVQ_LobbyGetCurrentTime();
    context->schedule.baseTime = now;
    u8 image[8];
    PutS64(image, now);
    ZVQ_LobbySetChannelDataImpl(-1, ZVQ_LOBBY_CHANNEL_MAIN, ZVQ_LOBBY_KEY_TIME, image, sizeof image);
}

void OnRoomSchedule(int success, const char *, int, const char *, const char *value, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || success != 1 || context->schedule.state > 3) {
        return;
    }
    ZVQ_Bytes bytes;
    if (value != nullptr && ZVQ_LobbyDecodeBase64(value, &bytes) && !bytes.empty() &&
        ZVQ_LobbySchedule_Read(&context->schedule, bytes.data(), static_cast<u32>(bytes.size())) == 1) {
        context->schedule.state = ZVQ_LOBBY_SCHEDULE_SETTLED;
        ZVQ_LobbyTimerTable_Remove(&context->timers, ZVQ_LOBBY_TIMER_SCHEDULE);
        return;
    }
    // Without a readable timetable in the room the player's own is published. The state is left
    // alone, so the question can be asked again.
    const ZVQ_Bytes own = ZVQ_LobbySchedule_ToBytes(&context->schedule);
    ZVQ_LobbySetChannelDataImpl(-1, ZVQ_LOBBY_CHANNEL_MAIN, ZVQ_LOBBY_KEY_SCHEDULE, own.data(),
        static_cast<u32>(own.size()));
}

} // namespace

// Used directly by the library, without the plaza check of ZVQ_LobbySetChannelData. The channel is
// tested first, so a channel not in use gives 5 even when the other arguments are bad too.
s32 ZVQ_LobbySetChannelDataImpl(s32 userId, s32 kind, const char *key, const u8 *bytes, u32 size)
{
    const ZVQ_String name = ZVQ_LobbyGetChannelName(kind);
    if (name.empty()) {
        return ZVQ_LOBBY_NO_CHANNEL;
    }
    if (size > ZVQ_LOBBY_VALUE_MAX || key == nullptr || (bytes == nullptr && size != 0)) {
        return ZVQ_LOBBY_INVALID;
    }
    // Base64 turns each started group of 3 bytes into 4 characters: 300 bytes need 100 * 4 + 1 =
    // 401 with the end mark, and 8 bytes need 13. The size test above keeps every value within
    // this buffer.
    char text[(ZVQ_LOBBY_VALUE_MAX + 2) / 3 * 4 + 1] = {};
    HLX_Base64Encode(bytes, size, text, (size + 2) / 3 * 4 + 1);
    return ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatSetKey(name.c_str(), userId, key, text));
}

void ZVQ_LobbyOnKeyBroadcast(const char *channel, s32 userId, const char *key, const char *value, void *)
{
    OnChannelData(1, 1, channel, userId, key, value, nullptr);
}

void ZVQ_LobbyOnKeyReply(int success, const char *channel, int userId, const char *key, const char *value,
    void *argument)
{
    OnChannelData(success, 0, channel, userId, key, value, argument);
}

// Returns 0 when there is nothing left to ask and 1 after asking, whatever the request's own
// result was.
int ZVQ_LobbyAskRoomTime(void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || context->schedule.baseTimeKnown != 0) {
        return 0;
    }
    ZVQ_LobbyChatRequestKey(context->mainChannel.name.c_str(), -1, ZVQ_LOBBY_KEY_TIME, OnRoomTime, nullptr);
    return 1;
}

// Works like ZVQ_LobbyAskRoomTime, but stops once the schedule's state is above 3, the same limit
// at which OnRoomSchedule ignores an answer.
int ZVQ_LobbyAskRoomSchedule(void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || context->schedule.state > 3) {
        return 0;
    }
    ZVQ_LobbyChatRequestKey(context->mainChannel.name.c_str(), -1, ZVQ_LOBBY_KEY_SCHEDULE, OnRoomSchedule, nullptr);
    return 1;
}

s32 ZVQ_LobbySetChannelData(s32 userId, s32 kind, const char *key, const u8 *bytes, u32 size)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    return ZVQ_LobbySetChannelDataImpl(userId, kind, key, bytes, size);
}

s32 ZVQ_LobbyRequestChannelData(s32 userId, s32 kind, const char *key, void *argument)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    const ZVQ_String name = ZVQ_LobbyGetChannelName(kind);
    if (name.empty()) {
        return ZVQ_LOBBY_NO_CHANNEL;
    }
    // A null or malformed key is refused by the chat layer with 3, which passes through without
    // putting the library into its error state.
    return ZVQ_LobbyCheckChatResult(ZVQ_LobbyChatRequestKey(name.c_str(), userId, key, ZVQ_LobbyOnKeyReply, argument));
}

s32 ZVQ_LobbyGetTime(ZVQ_LobbyTimeRecord *time)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    if (time == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    time->now = ZVQ_LobbyGetCurrentTime();
    // Until the room's time is known, this can be the player's own clock reading offered by
    // OnRoomTime.
    time->baseTime = context->schedule.baseTime;
    time->lockTime = context->schedule.lockTime;
    return ZVQ_LOBBY_OK;
}

s32 ZVQ_LobbyGetSchedule(u8 *buffer, u32 *size)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    if (size == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    return ZVQ_LobbySchedule_Write(&ZVQ_LobbyGetContext()->schedule, buffer, size) == 1 ? ZVQ_LOBBY_OK
                                                                                         : ZVQ_LOBBY_INVALID;
}

// Does not use ZVQi_LobbyCheckState, which would refuse every state but 8: a timetable may be set
// before the player is in the plaza, and only a missing context or the error state forbids it.
s32 ZVQ_LobbySetSchedule(const u8 *image, u32 size)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr) {
        return ZVQ_LOBBY_NOT_NOW;
    }
    if (context->state == ZVQ_LOBBY_STATE_ERROR) {
        return ZVQ_LOBBY_IN_ERROR;
    }
    return ZVQ_LobbySchedule_Read(&context->schedule, image, size) == 1 ? ZVQ_LOBBY_OK : ZVQ_LOBBY_INVALID;
}
