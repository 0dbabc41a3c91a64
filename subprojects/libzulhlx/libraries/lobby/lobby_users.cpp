/*
 * Tracks the people in the lobby: the own user in own_ and the others as owned records in users_.
 * Channel joins and leaves add, change and remove records, and Process reports a user through
 * userEntered once both his system record and his profile have arrived and the system record says
 * he entered. Changes to the own user only set flags; the two send functions later pass the
 * changed data to the main channel. The query functions at the end check the library state first
 * and then read the same records.
 */
#include "lobby_internal.h"

#include "chat/lobby_chat.h"
#include "match/hlx_friends_match.h"

#include <cstring>

namespace {

void PutS32(u8 *at, s32 value)
{
    const u32 v = static_cast<u32>(value);
    for (int i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(v >> (8 * i));
    }
}

s32 GetS32(const u8 *at)
{
    u32 v = 0;
    for (int i = 0; i < 4; i++) {
        v |= static_cast<u32>(at[i]) << (8 * i);
    }
    return static_cast<s32>(v);
}

} // namespace

void ZVQ_LobbyUserSystemRecord_Init(ZVQ_LobbyUserSystemRecord *record)
{
    *record = {};
    record->channelKind = ZVQ_LOBBY_CHANNEL_NONE;
    record->entryTime = ZVQ_LobbyGetCurrentTime();
}

// Fills 24 bytes, little-endian whatever the machine: the kind at 0, the time's low half at 8 and
// high half at 12, the entered flag at 16. FromBytes must keep the same offsets.
void ZVQ_LobbyUserSystemRecord_ToBytes(const ZVQ_LobbyUserSystemRecord &record, u8 *bytes)
{
    PutS32(bytes + 0, record.channelKind);
    PutS32(bytes + 4, record.reserved0);
    const u64 time = static_cast<u64>(record.entryTime);
    PutS32(bytes + 8, static_cast<s32>(static_cast<u32>(time)));
    PutS32(bytes + 12, static_cast<s32>(static_cast<u32>(time >> 32)));
    PutS32(bytes + 16, record.entered);
    PutS32(bytes + 20, record.reserved1);
}

ZVQ_LobbyUserSystemRecord ZVQ_LobbyUserSystemRecord_FromBytes(const u8 *bytes)
{
    ZVQ_LobbyUserSystemRecord record;
    record.channelKind = GetS32(bytes + 0);
    record.reserved0 = GetS32(bytes + 4);
    // Each half goes through u32 before it is widened. A low half of 0x80000000 is negative as
    // s32, and its sign would otherwise fill the high half.
    record.entryTime = static_cast<s64>(static_cast<u64>(static_cast<u32>(GetS32(bytes + 8))) |
        (static_cast<u64>(static_cast<u32>(GetS32(bytes + 12))) << 32));
    record.entered = GetS32(bytes + 16);
    record.reserved1 = GetS32(bytes + 20);
    return record;
}

bool operator==(const ZVQ_LobbyUserSystemRecord &a, const ZVQ_LobbyUserSystemRecord &b)
{
    return a.channelKind == b.channelKind && a.reserved0 == b.reserved0 && a.entryTime == b.entryTime &&
        a.entered == b.entered && a.reserved1 == b.reserved1;
}

UnkClass_ov66_02241BD8::UnkClass_ov66_02241BD8() : UnkClass_ov66_02241BD8(-1) {}

UnkClass_ov66_02241BD8::UnkClass_ov66_02241BD8(s32 userId) : userId_(userId)
{
    ZVQ_LobbyUserSystemRecord_Init(&system_);
}

// An equal record raises no change flag but still counts as received, which UpdateState waits for.
void UnkClass_ov66_02241BD8::SetSystemRecord(const ZVQ_LobbyUserSystemRecord &record)
{
    if (!(record == system_)) {
        system_ = record;
        systemChanged_ = 1;
    }
    systemReceived_ = 1;
}

ZVQ_LobbyUserSystemRecord UnkClass_ov66_02241BD8::TakeSystemChange()
{
    systemChanged_ = 0;
    return system_;
}

// Only different bytes or a nonzero force raise the change flag, so force makes an unchanged
// profile go out again. An empty profile also counts as received.
void UnkClass_ov66_02241BD8::SetProfile(const u8 *bytes, u32 size, s32 force)
{
    if (force != 0) {
        profileChanged_ = 1;
    }
    // The size test comes first, so memcmp only runs over equal lengths and is skipped for size 0,
    // where bytes may be null.
    if (size != profile_.size() || (size != 0 && std::memcmp(bytes, profile_.data(), size) != 0)) {
        profile_.assign(bytes, bytes + size);
        profileChanged_ = 1;
    }
    profileReceived_ = 1;
}

const ZVQ_Bytes &UnkClass_ov66_02241BD8::TakeProfileChange()
{
    profileChanged_ = 0;
    return profile_;
}

// *size goes in as capacity and comes out as the profile's length, also on failure. An empty
// profile succeeds without a buffer.
bool UnkClass_ov66_02241BD8::GetProfile(u8 *buffer, u32 *size) const
{
    const u32 given = *size;
    *size = static_cast<u32>(profile_.size());
    if (profile_.empty()) {
        return true;
    }
    if (buffer == nullptr || given < profile_.size()) {
        return false;
    }
    std::memcpy(buffer, profile_.data(), profile_.size());
    return true;
}

// State 0 waits for both records, 1 for the entered flag in the system record, and 2 for the local
// mark set by MarkEntered. One call can go from 0 to 2, but the step to 3 needs a later call,
// which leaves Process a moment to report the user in state 2.
void UnkClass_ov66_02241BD8::UpdateState()
{
    if (state_ == 0) {
        if (systemReceived_ == 0 || profileReceived_ == 0) {
            return;
        }
        state_ = 1;
    }
    if (state_ == 1) {
        if (system_.entered != 0) {
            state_ = 2;
        }
        return;
    }
    if (state_ == 2 && entered_ != 0) {
        state_ = 3;
    }
}

void UnkClass_ov66_02241BD8::Assign(const UnkClass_ov66_02241BD8 &other)
{
    system_ = other.system_;
    systemChanged_ = other.systemChanged_;
    profile_ = other.profile_;
    profileChanged_ = other.profileChanged_;
    state_ = other.state_;
    userId_ = other.userId_;
    systemReceived_ = other.systemReceived_;
    profileReceived_ = other.profileReceived_;
    entered_ = other.entered_;
}

// Returns 1 in every case, also when memory runs out or the id is already present, so a caller
// that needs the record must look it up afterwards. An existing record is kept and the new one
// deleted.
s32 UnkClass_ov66_02241C44::AddUser(s32 userId)
{
    auto *record = new (std::nothrow) UnkClass_ov66_02241BD8(userId);
    if (record == nullptr) {
        return 1;
    }
    try {
        if (!users_.insert(record).second) {
            delete record;
        }
    } catch (const std::bad_alloc &) {
        delete record;
    }
    return 1;
}

// The set holds pointers, so a temporary record with the same id serves as the search key. The
// entry is erased before the record is deleted, so the set does not hold a dangling pointer.
s32 UnkClass_ov66_02241C44::RemoveUser(s32 userId)
{
    UnkClass_ov66_02241BD8 probe(userId);
    auto found = users_.find(&probe);
    if (found == users_.end()) {
        return 0;
    }
    UnkClass_ov66_02241BD8 *record = *found;
    users_.erase(found);
    delete record;
    return 1;
}

// The own user is not in users_, so his id is answered from own_ first.
UnkClass_ov66_02241BD8 *UnkClass_ov66_02241C44::FindUser(s32 userId)
{
    if (userId == own_.GetUserId()) {
        return &own_;
    }
    UnkClass_ov66_02241BD8 probe(userId);
    auto found = users_.find(&probe);
    return found == users_.end() ? nullptr : *found;
}

// Deletes the other users' records; own_ keeps its contents.
void UnkClass_ov66_02241C44::Clear()
{
    for (UnkClass_ov66_02241BD8 *record : users_) {
        delete record;
    }
    users_.clear();
}

std::vector<s32, ZVQ_Allocator<s32>> UnkClass_ov66_02241C44::GetEnteredUserIds() const
{
    std::vector<s32, ZVQ_Allocator<s32>> ids;
    for (const UnkClass_ov66_02241BD8 *record : users_) {
        if (record->IsEntered()) {
            ids.push_back(record->GetUserId());
        }
    }
    return ids;
}

// users_ leaves out the own user, so a full room has ZVQ_LOBBY_ROOM_SIZE - 1 records here. Each of
// them must also have entered, so someone still joining holds the answer at false.
bool UnkClass_ov66_02241C44::IsRoomFull() const
{
    if (users_.size() != static_cast<size_t>(ZVQ_LOBBY_ROOM_SIZE - 1)) {
        return false;
    }
    for (const UnkClass_ov66_02241BD8 *record : users_) {
        if (!record->IsEntered()) {
            return false;
        }
    }
    return true;
}

// An empty list gives true.
bool UnkClass_ov66_02241C44::AreAllUsersKnown() const
{
    for (const UnkClass_ov66_02241BD8 *record : users_) {
        if (record->GetState() == 0) {
            return false;
        }
    }
    return true;
}

bool UnkClass_ov66_02241C44::IsUserEntered(s32 userId)
{
    const UnkClass_ov66_02241BD8 *record = FindUser(userId);
    return record != nullptr && record->IsEntered();
}

// Assign first replaces everything left from an earlier user. The own user is marked entered at
// once and does not pass through Process.
void UnkClass_ov66_02241C44::InitOwnUser(s32 userId, const u8 *profile, u32 size)
{
    own_.Assign(UnkClass_ov66_02241BD8(userId));
    ZVQ_LobbyUserSystemRecord fresh;
    ZVQ_LobbyUserSystemRecord_Init(&fresh);
    own_.SetSystemRecord(fresh);
    own_.SetProfile(profile, size, 0);
    own_.MarkEntered();
}

void UnkClass_ov66_02241C44::Process()
{
    // A callback may make library calls that add users: walk ids, not
    // iterators.
    std::vector<s32, ZVQ_Allocator<s32>> ids;
    for (const UnkClass_ov66_02241BD8 *record : users_) {
        ids.push_back(record->GetUserId());
    }
    for (s32 id : ids) {
        // Looked up again for each id, because an earlier callback may have removed the user.
        UnkClass_ov66_02241BD8 *record = FindUser(id);
        if (record == nullptr || record == &own_) {
            continue;
        }
        record->UpdateState();
        if (record->GetState() != 2 || record->IsEntered()) {
            continue;
        }
        const ZVQ_LobbyUserSystemRecord system = record->TakeSystemChange();
        // TakeProfileChange returns a reference into the record, so the bytes are copied; the
        // callback could change or delete the record while it reads them.
        const ZVQ_Bytes profile = record->TakeProfileChange();
        // Marked before the callback runs, so a nested Process does not report the same user
        // again.
        record->MarkEntered();
        ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
        if (context != nullptr) {
            const ZVQ_LobbySystemInfo info { system.entryTime, system.channelKind };
            context->callbacks.userEntered(id, &info, profile.data(), static_cast<u32>(profile.size()));
        }
    }
}

// A join on the main channel creates the record; a join on another known channel changes the
// user's channel kind. The own user is skipped, as own_ already stands for him.
void ZVQ_LobbyOnUserJoined(const char *channel, s32 userId, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || channel == nullptr || userId == context->userId) {
        return;
    }
    const s32 kind = ZVQ_LobbyGetChannelKind(channel);
    if (kind == ZVQ_LOBBY_CHANNEL_NONE) {
        return;
    }
    if (kind == ZVQ_LOBBY_CHANNEL_MAIN) {
        context->users.AddUser(userId);
        return;
    }
    UnkClass_ov66_02241BD8 *record = context->users.FindUser(userId);
    // The join on the other channel may be seen before the one on the main channel, so the record
    // is made here if needed. The second lookup is needed because AddUser does not report a
    // failure.
    if (record == nullptr) {
        context->users.AddUser(userId);
        record = context->users.FindUser(userId);
        if (record == nullptr) {
            return;
        }
    }
    ZVQ_LobbyUserSystemRecord system = record->GetSystemRecord();
    system.channelKind = kind;
    record->SetSystemRecord(system);
    // Before userEntered has been called for this user the change is only stored; that callback
    // then carries the current kind.
    if (record->IsEntered()) {
        const ZVQ_LobbySystemInfo info = record->GetSystemInfo();
        context->callbacks.systemInfoChanged(userId, &info);
    }
}

// Leaving the main channel removes the user, while leaving another known channel only sets his
// kind back to none.
void ZVQ_LobbyOnUserLeft(const char *channel, s32 userId, void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr || channel == nullptr || userId == context->userId) {
        return;
    }
    const s32 kind = ZVQ_LobbyGetChannelKind(channel);
    if (kind == ZVQ_LOBBY_CHANNEL_NONE) {
        return;
    }
    UnkClass_ov66_02241BD8 *record = context->users.FindUser(userId);
    if (record == nullptr) {
        return;
    }
    if (kind == ZVQ_LOBBY_CHANNEL_MAIN) {
        // One who leaves before he was entered is dropped silently, so the
        // entry check does not wait on his records for ever.
        if (record->IsEntered()) {
            context->callbacks.userLeft(userId);
        }
        // Removed after the callback, so userLeft can still look up the user's profile.
        context->users.RemoveUser(userId);
        return;
    }
    ZVQ_LobbyUserSystemRecord system = record->GetSystemRecord();
    system.channelKind = ZVQ_LOBBY_CHANNEL_NONE;
    record->SetSystemRecord(system);
    if (record->IsEntered()) {
        const ZVQ_LobbySystemInfo info = record->GetSystemInfo();
        context->callbacks.systemInfoChanged(userId, &info);
    }
}

// Has the form of a timer callback: 0 without a context ends the timer, 1 keeps it. Several
// changes between two runs go out as one record with the latest values.
int ZVQ_LobbySendOwnSystemRecord(void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr) {
        return 0;
    }
    UnkClass_ov66_02241BD8 *own = context->users.GetOwnUser();
    if (own->IsSystemChanged()) {
        u8 bytes[ZVQ_LOBBY_SYSTEM_RECORD_SIZE];
        ZVQ_LobbyUserSystemRecord_ToBytes(own->TakeSystemChange(), bytes);
        ZVQ_LobbySetChannelDataImpl(context->userId, ZVQ_LOBBY_CHANNEL_MAIN, ZVQ_LOBBY_KEY_SYSTEM, bytes,
            sizeof bytes);
    }
    return 1;
}

int ZVQ_LobbySendOwnProfile(void *)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr) {
        return 0;
    }
    UnkClass_ov66_02241BD8 *own = context->users.GetOwnUser();
    if (own->IsProfileChanged()) {
        // Copied before sending, so the bytes passed on do not depend on the own record staying
        // unchanged.
        const ZVQ_Bytes profile = own->TakeProfileChange();
        ZVQ_LobbySetChannelDataImpl(context->userId, ZVQ_LOBBY_CHANNEL_MAIN, ZVQ_LOBBY_KEY_USER, profile.data(),
            static_cast<u32>(profile.size()));
    }
    return 1;
}

// Nothing is sent here; the changed record waits for ZVQ_LobbySendOwnSystemRecord. Setting the
// same kind again raises no change.
void ZVQi_LobbySetOwnChannelKind(s32 kind)
{
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    if (context == nullptr) {
        return;
    }
    UnkClass_ov66_02241BD8 *own = context->users.GetOwnUser();
    ZVQ_LobbyUserSystemRecord system = own->GetSystemRecord();
    system.channelKind = kind;
    own->SetSystemRecord(system);
}

// Lists the entered users without the own one. *count is set to the number found even when ids is
// null or too short, so a first call can ask for the size: with 3 users it returns
// ZVQ_LOBBY_INVALID and a count of 3.
s32 ZVQ_LobbyGetUserIdList(s32 *ids, u32 *count)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    if (count == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    const auto entered = ZVQ_LobbyGetContext()->users.GetEnteredUserIds();
    const u32 given = *count;
    *count = static_cast<u32>(entered.size());
    if (entered.empty()) {
        return ZVQ_LOBBY_OK;
    }
    if (ids == nullptr || given < entered.size()) {
        return ZVQ_LOBBY_INVALID;
    }
    for (size_t i = 0; i < entered.size(); i++) {
        ids[i] = entered[i];
    }
    return ZVQ_LOBBY_OK;
}

// A userId of -1 means the own user. When the buffer is too small the result is ZVQ_LOBBY_INVALID,
// with the needed length in *size.
s32 ZVQ_LobbyGetUserProfile(s32 userId, u8 *buffer, u32 *size)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    if (size == nullptr) {
        return ZVQ_LOBBY_INVALID;
    }
    ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const UnkClass_ov66_02241BD8 *record =
        context->users.FindUser(userId == -1 ? context->userId : userId);
    if (record == nullptr) {
        return ZVQ_LOBBY_NO_USER;
    }
    return record->GetProfile(buffer, size) ? ZVQ_LOBBY_OK : ZVQ_LOBBY_INVALID;
}

s32 ZVQ_LobbySetMyProfile(const u8 *bytes, u32 size, s32 force)
{
    const s32 check = ZVQi_LobbyCheckState();
    if (check != 0) {
        return check;
    }
    if (bytes == nullptr && size != 0) {
        return ZVQ_LOBBY_INVALID;
    }
    ZVQ_LobbyGetContext()->users.GetOwnUser()->SetProfile(bytes, size, force);
    return ZVQ_LOBBY_OK;
}

// With a match given and a nonzero player count, the own user is a member without a search. The
// others are looked for among the first players entries, capped at HLX_MAX_HOSTS to stay inside
// the array.
bool ZVQ_LobbyIsMatchMember(const HlxFriendsMatchControl *match, s32 userId)
{
    const ZVQ_LobbyContext *context = ZVQ_LobbyGetContext();
    const u32 players = HLX_GetMatchPlayerCount();
    if (context == nullptr || players == 0 || match == nullptr) {
        return false;
    }
    if (userId == context->userId) {
        return true;
    }
    for (u32 i = 0; i < players && i < HLX_MAX_HOSTS; i++) {
        if (match->match.profileIds[i] == static_cast<u32>(userId)) {
            return true;
        }
    }
    return false;
}
