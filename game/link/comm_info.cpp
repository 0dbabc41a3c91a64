/*
 * Keeps one record for each link id in a single heap context and answers queries from it. A
 * player's record is built in its own slot and sent; the receive handlers copy incoming records
 * in, and a flag they raise lets link id 0 relay what it holds. A slot goes from empty to arrived,
 * then callers mark it accepted or final, while the player's own record turns final on receipt.
 * CommInfo_Init has to come first, because without the context the setters and handlers do
 * nothing. Result counts gather beside the records until they are stored in the friend roster.
 */
#include "game/link/comm_info.h"

#include "base/hlx_user_record.h"
#include "game/data/blocks/block_access.h"
#include "game/data/link/friend_roster.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/globe_place.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_session.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"

#include "os/os_system.h"

#include <cstring>

namespace {

// The override, the rules and the save are borrowed pointers: CommInfo_Delete frees the context
// alone. The profiles entries point into records of the same context, so it must not be moved or
// copied as a block.
struct CommInfoContext {
    const TrainerInfo *profileOverride;
    const void *entryRules;
    SaveData *save;
    CommPlayerInfo records[COMM_INFO_SLOTS];
    TrainerInfo *profiles[COMM_INFO_SLOTS];
    CommResultCounts results[COMM_INFO_SLOTS];
    u8 states[COMM_INFO_SLOTS];
    u8 listReceived;
    u8 newInfo;
    u8 lastRelayed;
};

CommInfoContext *sInfo;

constexpr u32 kUndergroundFlagOffset = 156;

// Gate for the record getters. The order matters: the context and the range are checked before the
// state byte is read.
bool Holds(u32 netId)
{
    return sInfo != nullptr && netId < COMM_INFO_SLOTS && sInfo->states[netId] != COMM_INFO_EMPTY;
}

bool NameEmpty(const TrainerInfo &trainer)
{
    // The loop includes the place of the terminator, so a name counts as empty only when all its
    // characters and that place are 0.
    for (u32 i = 0; i <= TRAINER_NAME_LENGTH; i++) {
        if (trainer.name[i] != 0) {
            return false;
        }
    }
    return true;
}

// A name from the air ends within its 8 characters.
void EndName(TrainerInfo &trainer)
{
    // An all-zero name is left as it is, so that NameEmpty still recognises it afterwards.
    if (!NameEmpty(trainer)) {
        trainer.name[TRAINER_NAME_LENGTH] = CHAR_END;
    }
}

} // namespace

void CommInfo_Init(SaveData *save, const void *entryRules)
{
    // A second call keeps the running context with its records, and its arguments are ignored.
    if (sInfo != nullptr) {
        return;
    }
    if (CommSys_EnsureHeap() == 0) {
        return;
    }
    auto *info = static_cast<CommInfoContext *>(Heap_AllocFromHead(COMM_HEAP_ID, sizeof(CommInfoContext)));
    if (info == nullptr) {
        return;
    }
    std::memset(info, 0, sizeof *info);
    // The context is published before the loop because CommInfo_ClearPlayer returns at once while
    // sInfo is null. In the loop the profile pointer has to be set first, since clearing writes
    // through it.
    sInfo = info;
    for (u32 id = 0; id < COMM_INFO_SLOTS; id++) {
        sInfo->profiles[id] = &sInfo->records[id].trainer;
        CommInfo_ClearPlayer(id);
    }
    sInfo->save = save;
    sInfo->entryRules = entryRules;
    const TrainerInfo *own = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    if (own != nullptr) {
        // The own profile is placed in slot 0 before any link id is known. The slot's state stays
        // empty, so the getters do not show it yet.
        TrainerInfo_Copy(own, sInfo->profiles[0]);
    }
}

void CommInfo_Delete()
{
    if (sInfo == nullptr) {
        return;
    }
    Heap_Free(sInfo);
    // Every function here tests this pointer, directly or through a helper, so it must not outlive
    // the freed context.
    sInfo = nullptr;
}

u32 CommInfo_Exists()
{
    return sInfo != nullptr ? 1 : 0;
}

// Only the pointer is kept, and it is read again at each CommInfo_SendOwnInfo, so the profile must
// live that long. Null goes back to the save's own profile.
void CommInfo_SetOwnProfile(const TrainerInfo *profile)
{
    if (sInfo != nullptr) {
        sInfo->profileOverride = profile;
    }
}

// Rebuilds the record in the slot of the current link id and sends it. The slot's state is not
// touched here: it becomes final when CommInfo_OnOwnInfo receives the record under the own id.
void CommInfo_SendOwnInfo()
{
    if (sInfo == nullptr) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own >= COMM_INFO_SLOTS) {
        return;
    }
    CommPlayerInfo &record = sInfo->records[own];
    SaveData *save = sInfo->save;
    const TrainerInfo *trainer = sInfo->profileOverride;
    if (trainer == nullptr && save != nullptr) {
        trainer = SaveData_GetTrainerInfo(save);
    }
    if (trainer != nullptr) {
        TrainerInfo_Copy(trainer, &record.trainer);
    }
    OS_GetMacAddress(record.mac);
    // The optional fields are zeroed first, so without a save, or with one of its blocks absent,
    // they go out as 0 and not as leftovers from an earlier record.
    std::memset(record.groupName, 0, sizeof record.groupName);
    record.country = 0;
    record.region = 0;
    record.underground = 0;
    std::memset(record.friendKey, 0, sizeof record.friendKey);
    if (save != nullptr) {
        TrainerGroups *groups = SaveData_GetTrainerGroups(save);
        const u16 *name = groups != nullptr ? TrainerGroups_GetNameChars(groups, 1, 0) : nullptr;
        if (name != nullptr) {
            std::memcpy(record.groupName, name, sizeof record.groupName);
        }
        const GlobeData *globe = SaveData_GetGlobeData(save);
        if (globe != nullptr) {
            record.country = GlobeData_GetOwnCountry(globe);
            record.region = GlobeData_GetOwnRegion(globe);
        }
        const auto *underground = reinterpret_cast<const u8 *>(SaveData_GetUnderground(save));
        // The byte is reduced to a flag: 2 gives 1, any other value or an absent block gives 0.
        record.underground = underground != nullptr && underground[kUndergroundFlagOffset] == 2 ? 1 : 0;
        FriendRoster *roster = SaveData_GetFriendRoster(save);
        if (roster != nullptr) {
            HLX_CreateOwnFriendEntry(FriendRoster_GetUserData(roster), record.friendKey);
        }
    }
    std::memset(record.rules, 0, sizeof record.rules);
    if (sInfo->entryRules != nullptr) {
        std::memcpy(record.rules, sInfo->entryRules, sizeof record.rules);
    }
    Comm_SendCommand(COMM_CMD_OWN_INFO, &record, COMM_INFO_SIZE);
}

u32 CommInfo_GetSize()
{
    return COMM_INFO_SIZE;
}

// Resets the profile and the state only. The other record fields and the result counts keep their
// bytes, but the record getters no longer show them because Holds fails for an empty slot.
void CommInfo_ClearPlayer(u32 netId)
{
    if (sInfo == nullptr || netId >= COMM_INFO_SLOTS) {
        return;
    }
    TrainerInfo_Init(sInfo->profiles[netId]);
    sInfo->states[netId] = COMM_INFO_EMPTY;
}

u32 CommInfo_RelayAll()
{
    // While the end mark of the last list is still queued, nothing is added and newInfo stays set,
    // so a later call relays the change.
    if (sInfo == nullptr || sInfo->newInfo == 0 || Comm_GetCurrentNetId() != 0
        || Comm_IsBroadcastQueued(COMM_CMD_INFO_LIST_END) != 0) {
        return 0;
    }
    for (u32 id = 0; id < COMM_INFO_SLOTS; id++) {
        if (sInfo->states[id] != COMM_INFO_EMPTY) {
            // The owner goes into the record because every relayed one is sent by link id 0;
            // receivers find the slot from this byte.
            sInfo->records[id].owner = static_cast<u8>(id);
            // Queued by reference, so the bytes are read from the slot when the packet is filled.
            // A record that changes in between goes out in its newer form.
            Comm_QueueBroadcastByRef(COMM_CMD_RELAYED_INFO, &sInfo->records[id], COMM_INFO_SIZE);
        }
    }
    // Queued after the records, so that the end mark follows them in order.
    Comm_QueueBroadcastByRef(COMM_CMD_INFO_LIST_END, nullptr, 0);
    sInfo->newInfo = 0;
    return 1;
}

u32 CommInfo_HasNewInfo()
{
    return sInfo != nullptr ? sInfo->newInfo : 0;
}

// Once set, the flag stays 1 for the life of the context; a later list does not lower it first.
u32 CommInfo_IsListReceived()
{
    return sInfo != nullptr ? sInfo->listReceived : 0;
}

u32 CommInfo_GetState(u32 netId)
{
    // An absent context and an id of 8 or more both read as empty, so the queries built on this
    // need no checks of their own.
    return sInfo != nullptr && netId < COMM_INFO_SLOTS ? static_cast<u32>(sInfo->states[netId]) : static_cast<u32>(COMM_INFO_EMPTY);
}

u32 CommInfo_IsArrived(u32 netId)
{
    return CommInfo_GetState(netId) == COMM_INFO_ARRIVED ? 1 : 0;
}

u32 CommInfo_IsKnown(u32 netId)
{
    const u32 state = CommInfo_GetState(netId);
    // The final state does not count here, which leaves out the player's own received record.
    return state == COMM_INFO_ARRIVED || state == COMM_INFO_ACCEPTED ? 1 : 0;
}

u32 CommInfo_IsAccepted(u32 netId)
{
    return CommInfo_GetState(netId) == COMM_INFO_ACCEPTED ? 1 : 0;
}

void CommInfo_Accept(u32 netId)
{
    if (sInfo != nullptr && netId < COMM_INFO_SLOTS) {
        // The earlier state is not looked at, so even an empty slot would count as held from here
        // on. Call it for an id whose info has arrived.
        sInfo->states[netId] = COMM_INFO_ACCEPTED;
    }
}

void CommInfo_SetFinal(u32 netId)
{
    if (sInfo != nullptr && netId < COMM_INFO_SLOTS) {
        sInfo->states[netId] = COMM_INFO_FINAL;
    }
}

// Gives the lowest id still waiting to be accepted, or 255 for none. Accepting that id takes it
// out of the search, so repeated calls work through the arrivals.
u32 CommInfo_GetFirstArrived()
{
    for (u32 id = 0; id < COMM_INFO_SLOTS; id++) {
        if (CommInfo_IsArrived(id) != 0) {
            return id;
        }
    }
    return 255;
}

u32 CommInfo_CountAcceptedPlayers()
{
    u32 n = 0;
    for (u32 id = 0; id < COMM_INFO_SLOTS; id++) {
        const u32 state = CommInfo_GetState(id);
        // Final counts as well, so the own record is included: states final, accepted and arrived
        // give 2.
        n += state == COMM_INFO_ACCEPTED || state == COMM_INFO_FINAL ? 1 : 0;
    }
    return n;
}

u32 CommInfo_AreRulesEqual()
{
    const CommPlayerInfo *first = nullptr;
    for (u32 id = 0; id < COMM_INFO_SLOTS; id++) {
        const CommPlayerInfo *record = CommInfo_GetRecord(id);
        if (record == nullptr) {
            continue;
        }
        // Each later record is compared with the first one held, which is enough for equality
        // among all. With ids 0, 2 and 5 held, 2 and 5 are each compared with 0.
        if (first == nullptr) {
            first = record;
        } else if (std::memcmp(first->rules, record->rules, sizeof record->rules) != 0) {
            return 0;
        }
    }
    return 1;
}

u32 CommInfo_DropLostPlayers()
{
    // With no connection counted at all, the records stay as they are.
    if (sInfo == nullptr || Comm_GetConnectedCount() == 0) {
        return 0;
    }
    u32 dropped = 0;
    for (u32 id = 0; id < COMM_INFO_SLOTS; id++) {
        // A standalone player has id 0 and may not be listed as connected; without this case its
        // own record would be dropped.
        const bool connected = Comm_IsPlayerConnected(id) != 0 || (id == 0 && Comm_IsStandalone() != 0);
        if (sInfo->states[id] != COMM_INFO_EMPTY && !connected) {
            CommInfo_ClearPlayer(id);
            dropped = 1;
        }
    }
    return dropped;
}

const CommPlayerInfo *CommInfo_GetRecord(u32 netId)
{
    return Holds(netId) ? &sInfo->records[netId] : nullptr;
}

const TrainerInfo *CommInfo_GetPlayerProfile(u32 netId)
{
    if (sInfo == nullptr) {
        return CommSession_GetPlayerProfile(netId);
    }
    // Once the context exists there is no falling back to the session: an empty slot gives null.
    return Holds(netId) ? sInfo->profiles[netId] : nullptr;
}

const u8 *CommInfo_GetFriendKey(u32 netId)
{
    return Holds(netId) ? sInfo->records[netId].friendKey : nullptr;
}

const u16 *CommInfo_GetGroupName(u32 netId)
{
    return Holds(netId) ? sInfo->records[netId].groupName : nullptr;
}

u32 CommInfo_GetCountry(u32 netId)
{
    if (sInfo == nullptr) {
        const CommSessionInfo *info = CommSession_GetPlayerInfo(netId);
        return info != nullptr ? info->country : 0;
    }
    return Holds(netId) ? sInfo->records[netId].country : 0;
}

u32 CommInfo_GetRegion(u32 netId)
{
    if (sInfo == nullptr) {
        const CommSessionInfo *info = CommSession_GetPlayerInfo(netId);
        return info != nullptr ? info->region : 0;
    }
    return Holds(netId) ? sInfo->records[netId].region : 0;
}

u32 CommInfo_GetUndergroundFlag(u32 netId)
{
    return Holds(netId) ? sInfo->records[netId].underground : 0;
}

void CommInfo_CountResult(u32 kind, u32 amount)
{
    if (sInfo == nullptr || kind > COMM_RESULT_TRADE) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    // The low bit of the stand number is the side: stands 0 and 2 share one, 1 and 3 the other.
    const u32 ownSide = Comm_GetStandNo(own) & 1;
    const u32 count = Comm_GetConnectedCount();
    for (u32 id = 0; id < count && id < COMM_INFO_SLOTS; id++) {
        if (id == own || Comm_IsPlayerConnected(id) == 0 || sInfo->states[id] == COMM_INFO_EMPTY) {
            continue;
        }
        CommResultCounts &counts = sInfo->results[id];
        const bool across = (Comm_GetStandNo(id) & 1) != ownSide;
        // A trade counts whatever the side. Wins and losses need a player across; for one on the
        // same side the pointer stays null and nothing is counted.
        u16 *counter = kind == COMM_RESULT_TRADE ? &counts.trades
            : !across                            ? nullptr
            : kind == COMM_RESULT_WIN            ? &counts.wins
                                                 : &counts.losses;
        // The sum is held at the limit so that it cannot wrap in 16 bits: 65,530 plus 10 becomes
        // 65,535.
        if (counter != nullptr) {
            *counter = static_cast<u16>(*counter + amount > 0xFFFF ? 0xFFFF : *counter + amount);
        }
    }
}

void CommInfo_StoreResults(SaveData *save)
{
    if (sInfo == nullptr) {
        return;
    }
    FriendRoster *roster = save != nullptr ? SaveData_GetFriendRoster(save) : nullptr;
    const u32 count = Comm_GetConnectedCount();
    for (u32 id = 0; roster != nullptr && id < count && id < COMM_INFO_SLOTS; id++) {
        const CommResultCounts &counts = sInfo->results[id];
        const u8 *key = Holds(id) ? sInfo->records[id].friendKey : nullptr;
        s32 slot = -1;
        // The OR is 0 only when all three counts are 0, so players without results cost no roster
        // search.
        if (key == nullptr || (counts.wins | counts.losses | counts.trades) == 0) {
            continue;
        }
        // The slot starts at -1 and is checked against the roster size as well as the match kind
        // before it is used as an index.
        const u32 match = Comm_FindFriendKey(save, key, &slot);
        if ((match == COMM_FRIEND_SAME_KEY || match == COMM_FRIEND_SAME_PROFILE) && slot >= 0
            && slot < static_cast<s32>(FRIEND_ROSTER_SIZE)) {
            FriendRoster_AddResults(roster, static_cast<u32>(slot), counts.wins, counts.losses, counts.trades);
        }
    }
    // Runs even when no roster was found, and keeps a second call from adding the same results
    // twice.
    std::memset(sInfo->results, 0, sizeof sInfo->results);
}

const CommResultCounts *CommInfo_GetResults(u32 netId)
{
    return sInfo != nullptr && netId < COMM_INFO_SLOTS ? &sInfo->results[netId] : nullptr;
}

void CommInfo_OnOwnInfo(u32 netId, u32 size, const void *data, void *)
{
    // The size must match exactly, because the copy below always takes a whole record from data.
    if (sInfo == nullptr || netId >= COMM_INFO_SLOTS || data == nullptr || size != COMM_INFO_SIZE) {
        return;
    }
    CommPlayerInfo &record = sInfo->records[netId];
    std::memcpy(&record, data, COMM_INFO_SIZE);
    // A relay queued by reference may go out after this copy: it must still
    // name its owner.
    record.owner = static_cast<u8>(netId);
    EndName(record.trainer);
    CommWireless_SetPlayerMac(netId, record.mac);
    if (netId == Comm_GetCurrentNetId()) {
        // The own record needs no acceptance and does not raise newInfo.
        sInfo->states[netId] = COMM_INFO_FINAL;
        return;
    }
    // Info sent again puts an accepted player back to arrived, so it has to be accepted anew, and
    // the flag below has it relayed again.
    sInfo->states[netId] = COMM_INFO_ARRIVED;
    sInfo->newInfo = 1;
}

void CommInfo_OnRelayedInfo(u32 netId, u32 size, const void *data, void *)
{
    // Only the parent relays; an owner outside the 8 slots is dropped. The
    // parent's own relay comes back to it packed earlier than a newer info
    // it holds: its records are the originals and stay.
    if (sInfo == nullptr || netId != 0 || Comm_GetCurrentNetId() == 0 || Comm_IsPlayerConnected(netId) == 0
        || data == nullptr || size != COMM_INFO_SIZE) {
        return;
    }
    // The owner byte is read and checked before anything is stored, since it chooses the slot to
    // overwrite.
    const u32 slot = static_cast<const u8 *>(data)[offsetof(CommPlayerInfo, owner)];
    if (slot >= COMM_INFO_SLOTS) {
        return;
    }
    CommPlayerInfo relayed;
    std::memcpy(&relayed, data, COMM_INFO_SIZE);
    // An unnamed record (a player whose name is not in yet) would wipe the
    // one known.
    if (NameEmpty(relayed.trainer)) {
        return;
    }
    CommPlayerInfo &record = sInfo->records[slot];
    record = relayed;
    EndName(record.trainer);
    sInfo->lastRelayed = static_cast<u8>(slot);
    // Accepted and final states survive a relay; only the record's contents are renewed. On the
    // player with id 2, a relay owned by 2 makes an empty slot final, while one owned by 3 makes
    // it arrived.
    if (sInfo->states[slot] == COMM_INFO_EMPTY || sInfo->states[slot] == COMM_INFO_ARRIVED) {
        sInfo->states[slot] = slot == Comm_GetCurrentNetId() ? COMM_INFO_FINAL : COMM_INFO_ARRIVED;
    }
}

void CommInfo_OnListEnd(u32 netId, u32, const void *, void *)
{
    if (sInfo != nullptr && netId == 0) {
        sInfo->listReceived = 1;
    }
}
