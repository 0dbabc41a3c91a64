/*
 * Exchanges a link battle's data in two phases over one range of commands. At start-up a prepare
 * call fills the work's shared block, the matching send call queues it, and a receive handler
 * stores the block in the setup and counts its sender. One sender mask serves all these commands,
 * so it has to be reset before the next kind of block. During the battle a second table takes
 * over: display messages go from ring 0 through the send task and the link to ring 1 and the
 * receive task, until the stop bytes end both tasks.
 */
#include "game/battle/battle_comm.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/data/records/battle_recording.h"
#include "game/link/comm.h"
#include "game/system/memory/sys_task.h"
#include "game/data/blocks/link_records.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/voice_record.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"

#include "sim/sim_assert.h"

#include <cstring>

namespace {

// Trainer classes the payout and picture tables hold.
constexpr u32 kTrainerClasses = 112;
constexpr u32 kNameChars = 8;
// A name has to hold this within its 8 characters, so at most 7 come before it.
constexpr u16 kNameEnd = 0xFFFF;

BattleLinkWork *WorkOf(void *context)
{
    return static_cast<BattleLinkWork *>(context);
}

// False for a null work too, so a handler that tests the result leaves the view unread.
bool ReadView(const BattleLinkWork *work, BattleSetupView *view)
{
    return work != nullptr && Battle_ReadSetup(work->setup, view);
}

bool NameEnded(const u16 *name)
{
    for (u32 i = 0; i < kNameChars; i++) {
        if (name[i] == kNameEnd) {
            return true;
        }
    }
    return false;
}

// Where a player's block goes: its link id, or twice it when the two
// linked players take slots 0 and 2.
u32 SlotOf(const BattleLinkWork *work, u32 netId)
{
    // With the bit set, link id 1 takes slot 2; without it, slot 1.
    return (work->battleType & BATTLE_BIT_FIXED_LINK) != 0 ? 2 * netId : netId;
}

// With the two linked players in slots 0 and 2 only link ids 0 and 1 have
// a slot: twice any other id lies past the four.
bool HasSlot(const BattleLinkWork *work, u32 netId)
{
    return SlotOf(work, netId) < BATTLE_COMM_PLAYERS;
}

// Leaves the counted mask alone, so a dropped block does not use up its sender's turn.
void Drop(BattleLinkWork *work, u32 command, u32 netId, const char *why)
{
    work->dropped++;
    SIM_DebugLog("battle link: command %u from %u dropped: %s\n", command, netId, why);
}

// A peer whose data fails its check: the link's error handling takes over.
void Refuse(BattleLinkWork *work, u32 command, u32 netId, const char *why)
{
    Drop(work, command, netId, why);
    CommState_SetAuxFlag(1);
}

// Once per player and count; false (dropped) for anyone else: a link id
// past the four slots, or one the running link does not have.
bool TakeSender(BattleLinkWork *work, u32 command, u32 netId)
{
    if (netId >= BATTLE_COMM_PLAYERS) {
        Drop(work, command, netId, "no such player");
        return false;
    }
    // The connection is asked about only while the link system exists; without one the id range
    // and the mask decide alone.
    if (CommSys_Exists() != 0 && Comm_IsPlayerConnected(netId) == 0) {
        Drop(work, command, netId, "not in the battle");
        return false;
    }
    // The mask is only tested here. Count sets the bit after the block is stored, so a sender
    // whose block was refused can still deliver a good one.
    if ((work->countedMask & (1u << netId)) != 0) {
        Drop(work, command, netId, "a second block");
        return false;
    }
    return true;
}

// A block stored by the slot rule (commands 25-28).
bool TakeSlotted(BattleLinkWork *work, u32 command, u32 netId)
{
    if (!TakeSender(work, command, netId)) {
        return false;
    }
    if (!HasSlot(work, netId)) {
        Drop(work, command, netId, "no slot for this player");
        return false;
    }
    return true;
}

// Handlers call this last, after the block is stored. Link id 2 sets bit 4 of the mask, for
// example, and a second block from it then fails TakeSender until the next reset.
void Count(BattleLinkWork *work, u32 netId)
{
    work->countedMask = static_cast<u8>(work->countedMask | (1u << netId));
    // The count may start above zero after BattleComm_ResetReceived while the mask starts empty,
    // so it is held at four here.
    if (work->receivedCount < BATTLE_COMM_PLAYERS) {
        work->receivedCount++;
    }
}

// The entry check closes every record whatever its decoded flags claim and
// checks its sum; a record that fails reads as a bad egg after it. A party
// made for the battle may hold fewer slots than six (a selection, the
// battle room's swap of three): only its count must fit them.
bool PartyIsSound(Party *party)
{
    // The count is held to the capacity, and the capacity to the array, before the loop indexes by
    // it. A party with a count of 0 passes.
    if (party->capacity == 0 || party->capacity > PARTY_CAPACITY || party->count > party->capacity) {
        return false;
    }
    for (u32 i = 0; i < party->count; i++) {
        if (Creature_CheckEntry(&party->creatures[i]) == 0
            || Creature_GetValue(&party->creatures[i], CREATURE_VALUE_SPECIES, nullptr)
                == CREATURE_SPECIES_BAD_EGG_VALUE) {
            return false;
        }
    }
    return true;
}

bool TrainerRecordIsSound(const u8 *record)
{
    // The record arrives as plain bytes, so both parts are copied into properly typed locals. The
    // name follows directly after the TrainerDataRecord.
    TrainerDataRecord data;
    std::memcpy(&data, record, sizeof data);
    u16 name[kNameChars];
    std::memcpy(name, record + sizeof data, sizeof name);
    // The class is used as a table index, so 111 is the highest that passes.
    return data.trainerClass < kTrainerClasses && NameEnded(name);
}

// The value goes by link id and not by the slot rule, so TakeSender is enough and ids 0 to 3 all
// fit. The sender is counted even when the setup access has no writer for the word.
void ReceiveValue(u32 netId, u32, const void *data, void *context)
{
    BattleLinkWork *work = WorkOf(context);
    if (!TakeSender(work, BATTLE_COMM_VALUE, netId)) {
        return;
    }
    u32 value = 0;
    std::memcpy(&value, data, sizeof value);
    const BattleSetupAccess *access = Battle_GetSetupAccess();
    if (access != nullptr && access->writeExchangeWord != nullptr) {
        access->writeExchangeWord(work->setup, netId, value);
    }
    BattleRecording_SetPlayerValue(netId, value);
    Count(work, netId);
}

void ReceiveTrainerInfo(u32 netId, u32, const void *data, void *context)
{
    BattleLinkWork *work = WorkOf(context);
    BattleSetupView view;
    // TakeSlotted comes first, so a bad sender is logged even if the setup cannot be read. A setup
    // that cannot be read ends the handler without a drop or a count.
    if (!TakeSlotted(work, BATTLE_COMM_TRAINER_INFO, netId) || !ReadView(work, &view)) {
        return;
    }
    const u32 slot = SlotOf(work, netId);
    TrainerInfo info;
    std::memcpy(&info, data, sizeof info);
    if (slot >= BATTLE_SETUP_VIEW_SLOTS || view.trainerInfos[slot] == nullptr) {
        Drop(work, BATTLE_COMM_TRAINER_INFO, netId, "no slot");
        return;
    }
    // The own block skips the check, as it does in the other handlers that check contents.
    if (netId != work->ownNetId && !NameEnded(info.name)) {
        Refuse(work, BATTLE_COMM_TRAINER_INFO, netId, "a name without its end");
        return;
    }
    TrainerInfo_Copy(&info, view.trainerInfos[slot]);
    Count(work, netId);
}

// Serves both the slot rule's command and the parent's partner commands, so the slot comes from
// the caller and need not belong to the sender's id.
void StoreTrainerRecord(BattleLinkWork *work, u32 command, u32 netId, u32 slot, const void *data)
{
    const auto *record = static_cast<const u8 *>(data);
    if (slot >= BATTLE_SETUP_VIEW_SLOTS) {
        Drop(work, command, netId, "no slot");
        return;
    }
    if (netId != work->ownNetId && !TrainerRecordIsSound(record)) {
        Refuse(work, command, netId, "a trainer record outside the tables");
        return;
    }
    const BattleSetupAccess *access = Battle_GetSetupAccess();
    if (access != nullptr && access->writeTrainerRecord != nullptr) {
        access->writeTrainerRecord(work->setup, slot, record);
    }
    Count(work, netId);
}

void StoreParty(BattleLinkWork *work, u32 command, u32 netId, u32 slot, const void *data)
{
    BattleSetupView view;
    if (!ReadView(work, &view)) {
        return;
    }
    if (slot >= BATTLE_SETUP_VIEW_SLOTS || view.parties[slot] == nullptr) {
        Drop(work, command, netId, "no slot");
        return;
    }
    // Checked on a copy: the setup's party changes only when the whole
    // block is sound.
    Party party;
    std::memcpy(&party, data, sizeof party);
    if (netId == work->ownNetId || PartyIsSound(&party)) {
        // What is stored is the local copy as PartyIsSound left it, not the raw block.
        std::memcpy(view.parties[slot], &party, sizeof party);
        Count(work, netId);
    } else {
        Refuse(work, command, netId, "a party that does not decode");
    }
}

void ReceiveTrainerRecord(u32 netId, u32, const void *data, void *context)
{
    BattleLinkWork *work = WorkOf(context);
    if (TakeSlotted(work, BATTLE_COMM_TRAINER_RECORD, netId)) {
        StoreTrainerRecord(work, BATTLE_COMM_TRAINER_RECORD, netId, SlotOf(work, netId), data);
    }
}

void ReceiveParty(u32 netId, u32, const void *data, void *context)
{
    BattleLinkWork *work = WorkOf(context);
    if (TakeSlotted(work, BATTLE_COMM_PARTY, netId)) {
        StoreParty(work, BATTLE_COMM_PARTY, netId, SlotOf(work, netId), data);
    }
}

void ReceiveVoice(u32 netId, u32, const void *data, void *context)
{
    BattleLinkWork *work = WorkOf(context);
    BattleSetupView view;
    if (!TakeSlotted(work, BATTLE_COMM_VOICE, netId) || !ReadView(work, &view)) {
        return;
    }
    const u32 slot = SlotOf(work, netId);
    if (slot >= BATTLE_SETUP_VIEW_SLOTS || view.voiceRecordings[slot] == nullptr) {
        Drop(work, BATTLE_COMM_VOICE, netId, "no slot");
        return;
    }
    // The copy below writes a fixed 1000 bytes, so the destination type must be at least that
    // long. The contents are not checked.
    static_assert(sizeof(VoiceRecord) >= BATTLE_COMM_VOICE_SIZE);
    std::memcpy(view.voiceRecordings[slot], data, BATTLE_COMM_VOICE_SIZE);
    Count(work, netId);
}

// Only the parent sends the records and parties of slots 1 and 3.
bool FromParent(BattleLinkWork *work, u32 command, u32 netId)
{
    if (netId != 0) {
        Drop(work, command, netId, "not the parent");
        return false;
    }
    // The partner records and parties all come from link id 0 and share its one mask bit. After
    // slot 1's record is counted, slot 3's record is dropped as a second block unless the count
    // was reset in between.
    return TakeSender(work, command, netId);
}

using StoreFromLink = void (*)(BattleLinkWork *, u32, u32, u32, const void *);

// A handler is not told which command or slot it serves, so both are fixed at compile time,
// together with the function that stores the block.
template <u32 Command, StoreFromLink Store, u32 Slot>
void ReceiveFromParent(u32 netId, u32, const void *data, void *context)
{
    BattleLinkWork *work = WorkOf(context);
    if (FromParent(work, Command, netId)) {
        Store(work, Command, netId, Slot, data);
    }
}

// Another player's link record joins the save's list; the own one only
// counts.
void ReceiveLinkRecord(u32 netId, u32, const void *data, void *context)
{
    BattleLinkWork *work = WorkOf(context);
    if (!TakeSender(work, BATTLE_COMM_LINK_RECORD, netId)) {
        return;
    }
    if (netId != work->ownNetId) {
        // The record begins with the name, so its first 16 bytes can be checked before anything is
        // stored.
        u16 name[kNameChars];
        std::memcpy(name, data, sizeof name);
        if (!NameEnded(name)) {
            Refuse(work, BATTLE_COMM_LINK_RECORD, netId, "a link record whose name never ends");
            return;
        }
        // The buffer exists only once BattleComm_PrepareLinkRecord has run here; a record that
        // comes earlier is dropped without raising the error flag.
        if (work->linkRecords == nullptr) {
            Drop(work, BATTLE_COMM_LINK_RECORD, netId, "no receive buffer");
            return;
        }
        // Indexed by link id and not by slot: id 3 takes bytes 408 to 543 of the 544.
        u8 *slot = work->linkRecords + netId * BATTLE_COMM_LINK_RECORD_SIZE;
        std::memcpy(slot, data, BATTLE_COMM_LINK_RECORD_SIZE);
        BattleSetupView view;
        // If the setup cannot be read, the record stays in the buffer and its sender still counts.
        if (ReadView(work, &view)) {
            LinkRecords_Add(view.profileRecords, slot, 1);
        }
    }
    Count(work, netId);
}

// The sender's gathering room; none (the block dropped unread) for an id
// past the players or a size past the largest block.
void *ReceiveBuffer(u32 netId, void *context, u32 size)
{
    BattleLinkWork *work = WorkOf(context);
    if (work == nullptr || netId >= BATTLE_COMM_PLAYERS || size > BATTLE_COMM_BLOCK_SIZE) {
        return nullptr;
    }
    return work->received[netId];
}

// Entries stand in command order from 22, so a command's place is its number less 22. Each size
// has to match what the send function of that command passes.
const CommCmdEntry kCommands[BATTLE_COMM_COUNT] = {
    { nullptr, nullptr }, // 22: the display messages' end, with the battle's link tasks
    { nullptr, nullptr }, // 23: a display message, with the battle's link tasks
    { ReceiveValue, CommCmd_Size<4> },
    { ReceiveTrainerInfo, CommCmd_Size<sizeof(TrainerInfo)>, ReceiveBuffer },
    { ReceiveTrainerRecord, CommCmd_Size<BATTLE_TRAINER_RECORD_SIZE>, ReceiveBuffer },
    { ReceiveParty, CommCmd_Size<sizeof(Party)>, ReceiveBuffer },
    { ReceiveVoice, CommCmd_Size<BATTLE_COMM_VOICE_SIZE>, ReceiveBuffer },
    { ReceiveFromParent<BATTLE_COMM_PARTNER_RECORD_1, StoreTrainerRecord, 1>, CommCmd_Size<BATTLE_TRAINER_RECORD_SIZE>,
        ReceiveBuffer },
    { ReceiveFromParent<BATTLE_COMM_PARTNER_RECORD_3, StoreTrainerRecord, 3>, CommCmd_Size<BATTLE_TRAINER_RECORD_SIZE>,
        ReceiveBuffer },
    { ReceiveFromParent<BATTLE_COMM_PARTNER_PARTY_1, StoreParty, 1>, CommCmd_Size<sizeof(Party)>, ReceiveBuffer },
    { ReceiveFromParent<BATTLE_COMM_PARTNER_PARTY_3, StoreParty, 3>, CommCmd_Size<sizeof(Party)>, ReceiveBuffer },
    { ReceiveLinkRecord, CommCmd_Size<BATTLE_COMM_LINK_RECORD_SIZE>, ReceiveBuffer },
};

// True only when the send ring is completely empty, not merely when it has room.
bool RingFree()
{
    return Comm_GetSendRingFree() == COMM_SEND_RING_SIZE;
}

u32 Send(u32 command, u32 sync, const void *data, u32 size)
{
    // Zero means nothing was queued, and the caller can try again later.
    if (!RingFree() || CommTiming_IsSyncReached(sync) == 0) {
        return 0;
    }
    return Comm_SendCommandByRef(command, data, size);
}

u32 PrepareFrom(BattleLinkWork *work, const void *source, u32 size)
{
    // Commands are queued by reference to this block, so it may be refilled only after the ring
    // has emptied; otherwise a waiting command would go out with the new contents.
    if (!RingFree()) {
        return 0;
    }
    // Clearing first removes the rest of a longer block sent before. A null or oversized source
    // leaves the block all zero and still returns 1.
    std::memset(work->block, 0, sizeof work->block);
    if (source != nullptr && size <= sizeof work->block) {
        std::memcpy(work->block, source, size);
    }
    return 1;
}

// A slot's block of the setup, one of the view's arrays, made ready to send.
template <auto Member>
u32 PrepareFromView(BattleLinkWork *work, u32 slot, u32 size)
{
    BattleSetupView view;
    ReadView(work, &view);
    // A slot outside the view counts as a missing source and gives an all-zero block.
    return PrepareFrom(work, slot < BATTLE_SETUP_VIEW_SLOTS ? (view.*Member)[slot] : nullptr, size);
}

} // namespace

void BattleComm_SetTable(BattleLinkWork *work, BattleSetup *setup)
{
    work->setup = setup;
    BattleSetupView view;
    Battle_ReadSetup(setup, &view);
    // Type and own id are copied once; the slot rule and the own-block tests read these copies,
    // not the setup.
    work->battleType = view.battleType;
    work->ownNetId = view.ownNetId;
    // The handlers get the work back as their context, so it has to stay allocated while this
    // table is registered.
    CommCmd_SetTable(kCommands, BATTLE_COMM_COUNT, work);
}

void BattleComm_ResetReceived(BattleLinkWork *work, u32 count)
{
    work->receivedCount = static_cast<u8>(count);
    // The whole mask is cleared, even for players taken as already there, so a block from one of
    // them is accepted and the cap in Count applies.
    work->countedMask = 0;
}

void BattleComm_FreeLinkRecords(BattleLinkWork *work)
{
    if (work->linkRecords != nullptr) {
        Heap_Free(work->linkRecords);
        // The null lets the next prepare allocate again and makes a second call do nothing.
        work->linkRecords = nullptr;
    }
}

// Reads slot 0 whatever the own link id is. A received info from link id 0 is stored in that same
// slot, so on the other machines this has to run before it arrives.
u32 BattleComm_PrepareTrainerInfo(BattleLinkWork *work)
{
    return PrepareFromView<&BattleSetupView::trainerInfos>(work, 0, sizeof(TrainerInfo));
}

u32 BattleComm_PrepareTrainerRecord(BattleLinkWork *work)
{
    return PrepareFromView<&BattleSetupView::trainers>(work, 0, BATTLE_TRAINER_RECORD_SIZE);
}

u32 BattleComm_PrepareParty(BattleLinkWork *work)
{
    return PrepareFromView<&BattleSetupView::parties>(work, 0, sizeof(Party));
}

u32 BattleComm_PrepareVoice(BattleLinkWork *work)
{
    return PrepareFromView<&BattleSetupView::voiceRecordings>(work, 0, BATTLE_COMM_VOICE_SIZE);
}

u32 BattleComm_PrepareLinkRecord(BattleLinkWork *work)
{
    if (!RingFree()) {
        return 0;
    }
    // Allocated once and kept over repeated calls. It has to be there before the peers' records
    // arrive, since their handler drops them without it.
    if (work->linkRecords == nullptr) {
        work->linkRecords = static_cast<u8 *>(
            Heap_AllocFromHead(BATTLE_HEAP, BATTLE_COMM_PLAYERS * BATTLE_COMM_LINK_RECORD_SIZE));
        if (work->linkRecords == nullptr) {
            return 0;
        }
        std::memset(work->linkRecords, 0, BATTLE_COMM_PLAYERS * BATTLE_COMM_LINK_RECORD_SIZE);
    }
    BattleSetupView view;
    ReadView(work, &view);
    // Unlike the other start-up blocks this one uses the own slot by the slot rule, where the info
    // exchange has stored the own trainer: link id 1 reads slot 1, or slot 2 with the fixed link
    // bit.
    const u32 own = SlotOf(work, work->ownNetId);
    const TrainerInfo *trainer = own < BATTLE_SETUP_VIEW_SLOTS ? view.trainerInfos[own] : nullptr;
    std::memset(work->block, 0, sizeof work->block);
    BattleComm_BuildLinkRecord(trainer, view.profileRecords, work->block);
    return 1;
}

u32 BattleComm_PreparePartnerRecord(BattleLinkWork *work, u32 slot)
{
    return PrepareFromView<&BattleSetupView::trainers>(work, slot, BATTLE_TRAINER_RECORD_SIZE);
}

u32 BattleComm_PreparePartnerParty(BattleLinkWork *work, u32 slot)
{
    return PrepareFromView<&BattleSetupView::parties>(work, slot, sizeof(Party));
}

u32 BattleComm_SendValue(BattleLinkWork *work, u32 value)
{
    work->sentValue = value;
    return Send(BATTLE_COMM_VALUE, BATTLE_SYNC_VALUE, &work->sentValue, sizeof work->sentValue);
}

u32 BattleComm_SendTrainerInfo(BattleLinkWork *work)
{
    return Send(BATTLE_COMM_TRAINER_INFO, BATTLE_SYNC_TRAINER_INFO, work->block, sizeof(TrainerInfo));
}

u32 BattleComm_SendTrainerRecord(BattleLinkWork *work)
{
    return Send(BATTLE_COMM_TRAINER_RECORD, BATTLE_SYNC_TRAINER_RECORD, work->block, BATTLE_TRAINER_RECORD_SIZE);
}

u32 BattleComm_SendParty(BattleLinkWork *work)
{
    return Send(BATTLE_COMM_PARTY, BATTLE_SYNC_PARTY, work->block, sizeof(Party));
}

u32 BattleComm_SendVoice(BattleLinkWork *work)
{
    return Send(BATTLE_COMM_VOICE, BATTLE_SYNC_VOICE, work->block, BATTLE_COMM_VOICE_SIZE);
}

u32 BattleComm_SendLinkRecord(BattleLinkWork *work)
{
    // The record's own 136 bytes: a longer block would carry whatever
    // follows it.
    return Send(BATTLE_COMM_LINK_RECORD, BATTLE_SYNC_LINK_RECORD, work->block, BATTLE_COMM_LINK_RECORD_SIZE);
}

u32 BattleComm_SendPartnerRecord(BattleLinkWork *work, u32 slot, u32 sync)
{
    // Slot 1 picks command 29; any other value picks slot 3's command 30. The receiver takes the
    // slot from the command alone, as the block does not carry it.
    const u32 command = slot == 1 ? BATTLE_COMM_PARTNER_RECORD_1 : BATTLE_COMM_PARTNER_RECORD_3;
    return Send(command, sync, work->block, BATTLE_TRAINER_RECORD_SIZE);
}

u32 BattleComm_SendPartnerParty(BattleLinkWork *work, u32 slot, u32 sync)
{
    const u32 command = slot == 1 ? BATTLE_COMM_PARTNER_PARTY_1 : BATTLE_COMM_PARTNER_PARTY_3;
    return Send(command, sync, work->block, sizeof(Party));
}

// Clears the record first, so a null trainer or a null list leaves its part zero.
void BattleComm_BuildLinkRecord(const TrainerInfo *trainer, const u8 *list, u8 *record)
{
    std::memset(record, 0, BATTLE_COMM_LINK_RECORD_SIZE);
    if (trainer != nullptr) {
        std::memcpy(record, trainer->name, kNameChars * sizeof(u16));
        std::memcpy(record + LINK_RECORD_ID, &trainer->id, sizeof trainer->id);
        record[LINK_RECORD_LANGUAGE] = trainer->language;
        record[LINK_RECORD_VERSION] = trainer->gameVersion;
        record[LINK_RECORD_GENDER] = trainer->gender;
    }
    if (list == nullptr) {
        return;
    }
    // The list's records are split into two packed arrays, ids and then three-byte groups: for n =
    // 2 the id goes 8 bytes into the first and the group 6 bytes into the second.
    for (u32 n = 0; n < LINK_RECORD_COUNT; n++) {
        const u8 *met = list + n * LINK_RECORD_SIZE;
        std::memcpy(record + LINK_RECORD_MET_IDS + 4 * n, met + LINK_RECORD_ID, 4);
        std::memcpy(record + LINK_RECORD_MET_BYTES + 3 * n, met + LINK_RECORD_LANGUAGE, 3);
    }
}

namespace {

constexpr u8 kStop = 255;
constexpr u32 kMaxKind = 2;
constexpr u32 kMaxBattler = 3;
// The record's length is a byte's worth: a longer one is no record.
constexpr u32 kMaxPayload = 255;

// Each ring task owns one of these. The system's link send flags point at the stop bytes inside,
// so those pointers must be cleared before a record is freed.
struct RingTask {
    BattleSystem *system;
    u8 stop;
};

// Shared by all battles and apart from the work's own dropped count; it goes back to zero only
// through the reset function.
u32 sDroppedMessages;

void DropMessage(u32 netId, u32 size, const char *why)
{
    sDroppedMessages++;
    SIM_DebugLog("battle link: display message from %u (%u bytes) dropped: %s\n", netId, size, why);
}

// Only sets the stop bytes; each task frees its own record the next time it runs.
void ReceiveEnd(u32, u32, const void *, void *context)
{
    auto *system = static_cast<BattleSystem *>(context);
    BattleComm_Stop(system);
    system->battleOver = 1;
}

// Checked once here: the rings and the delivery then trust every header.
void ReceiveMessage(u32 netId, u32 size, const void *data, void *context)
{
    auto *system = static_cast<BattleSystem *>(context);
    const auto *block = static_cast<const u8 *>(data);
    if (block == nullptr || size < BATTLE_RING_HEADER_SIZE) {
        DropMessage(netId, size, "shorter than its header");
        return;
    }
    // The payload length is stored low byte first: bytes 44 and 1 give 44 + 256 = 300, which is
    // over the limit and dropped.
    const u32 payload = block[2] | (block[3] << 8);
    if (payload > kMaxPayload) {
        DropMessage(netId, size, "a payload over 255 bytes");
        return;
    }
    // A block may be longer than its header says; the extra bytes are ignored, since only the
    // header and payload go into the ring.
    if (size < BATTLE_RING_HEADER_SIZE + payload) {
        DropMessage(netId, size, "shorter than its size");
        return;
    }
    if (block[0] > kMaxKind || block[1] > kMaxBattler) {
        DropMessage(netId, size, "no such kind or battler");
        return;
    }
    if (!BattleRing_Receive(&system->queue1, block, BATTLE_RING_HEADER_SIZE + payload)) {
        DropMessage(netId, size, "it would overwrite undelivered messages");
        // Malformed blocks above are just dropped, but here a valid message is lost, so the link
        // error flag is raised as well.
        CommState_SetAuxFlag(1);
    }
}

// Only commands 22 and 23 have handlers here; the other ten entries are null, so the start-up
// commands are no longer served once this table is set.
const CommCmdEntry kBattleCommands[BATTLE_COMM_COUNT] = {
    { ReceiveEnd, CommCmd_SizeZero },
    { ReceiveMessage, CommCmd_SizeVariable },
};

// The next message of a ring (its end mark passed), or null when empty.
const u8 *Head(BattleRing *ring)
{
    return BattleRing_Peek(ring);
}

void Forget(BattleSystem *system, RingTask *record)
{
    // The stop byte's address tells which of the two tasks the record belongs to. If the system
    // already points elsewhere, nothing is cleared.
    if (system->linkSendFlag0 == &record->stop) {
        system->linkSendFlag0 = nullptr;
        system->linkTasks[0] = nullptr;
    }
    if (system->linkSendFlag1 == &record->stop) {
        system->linkSendFlag1 = nullptr;
        system->linkTasks[1] = nullptr;
    }
}

// On true the record is freed and the task removed, so the caller has to return without touching
// either.
bool Stopped(SysTask *task, RingTask *record)
{
    if (record->stop == 0) {
        return false;
    }
    // Has to come before the free, as it needs both the record's system and the address of its
    // stop byte.
    Forget(record->system, record);
    Heap_Free(record);
    SysTask_Remove(task);
    return true;
}

RingTask *NewRingTask(BattleSystem *system)
{
    auto *record = static_cast<RingTask *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(RingTask)));
    if (record != nullptr) {
        record->system = system;
        record->stop = 0;
    }
    return record;
}

} // namespace

void BattleComm_Init(BattleSystem *system)
{
    if ((system->battleType & BATTLE_BIT_LINK) == 0 || (system->recordFlags & BATTLE_RECORD_PLAYBACK) != 0
        || !Comm_IsLinkActive()) {
        return;
    }
    RingTask *send = NewRingTask(system);
    RingTask *receive = NewRingTask(system);
    // Both records are allocated before anything is registered, so on failure there is only memory
    // to give back.
    if (send == nullptr || receive == nullptr) {
        // Without its tasks the battle keeps its messages on this machine.
        if (send != nullptr) {
            Heap_Free(send);
        }
        if (receive != nullptr) {
            Heap_Free(receive);
        }
        return;
    }
    // Replaces the start-up table and its context, so the start-up exchange has to be over by now.
    CommCmd_SetTable(kBattleCommands, BATTLE_COMM_COUNT, system);
    BattleSystem_SetLinkSendFlag0(system, &send->stop);
    BattleSystem_SetLinkSendFlag1(system, &receive->stop);
    system->linkTasks[0] = SysTask_Create(BattleComm_SendTask, send, 0);
    system->linkTasks[1] = SysTask_Create(BattleComm_ReceiveTask, receive, 0);
}

void BattleComm_Finish(BattleSystem *system)
{
    u8 *flags[2] = { system->linkSendFlag0, system->linkSendFlag1 };
    for (u32 i = 0; i < 2; i++) {
        // A task that has already stopped itself cleared both of its entries through Forget, so it
        // is not freed twice.
        if (system->linkTasks[i] == nullptr || flags[i] == nullptr) {
            continue;
        }
        // The record and the task are fetched first because Forget clears the system's pointers to
        // them.
        RingTask *record = static_cast<RingTask *>(SysTask_GetData(system->linkTasks[i]));
        SysTask *task = system->linkTasks[i];
        Forget(system, record);
        Heap_Free(record);
        SysTask_Remove(task);
    }
    // The table is taken down only if it still belongs to this system; one registered since with
    // another context stays.
    if (CommCmd_GetContext() == system) {
        CommCmd_SetTable(nullptr, 0, nullptr);
    }
}

// A message that cannot go out leaves the displays out of step for good:
// the link's error handling ends the battle instead.
void BattleComm_QueueMessage(BattleSystem *system, u32 kind, u32 battler, const void *data, u32 size)
{
    if (size > kMaxPayload) {
        DropMessage(Comm_GetCurrentNetId(), size, "longer than a record carries");
        CommState_SetAuxFlag(1);
        return;
    }
    // The size is at most 255 here, so the cast to 16 bits loses nothing.
    if (!BattleRing_Append(&system->queue0, static_cast<u8>(kind), static_cast<u8>(battler), data, static_cast<u16>(size))) {
        DropMessage(Comm_GetCurrentNetId(), size, "the send ring is full");
        CommState_SetAuxFlag(1);
    }
}

void BattleComm_SendTask(SysTask *task, void *data)
{
    auto *record = static_cast<RingTask *>(data);
    // The stop byte is tested before the ring, so the task can end even while the link's send ring
    // never empties.
    if (Stopped(task, record) || Comm_GetSendRingFree() < COMM_SEND_RING_SIZE) {
        return;
    }
    BattleRing *ring = &record->system->queue0;
    const u8 *message = Head(ring);
    if (message == nullptr) {
        return;
    }
    const u32 length = BATTLE_RING_HEADER_SIZE + (message[2] | (message[3] << 8));
    // The read position moves only when the link took the message; otherwise the same message is
    // tried again on the next run and the order is kept.
    if (Comm_SendCommand(BATTLE_COMM_DISPLAY, message, length) == 1) {
        ring->read = static_cast<u16>(ring->read + length);
    }
}

void BattleComm_ReceiveTask(SysTask *task, void *data)
{
    auto *record = static_cast<RingTask *>(data);
    if (Stopped(task, record)) {
        return;
    }
    BattleRing *ring = &record->system->queue1;
    const u8 *message = Head(ring);
    // A message that is not delivered stays at the head of the ring and holds back the later ones
    // until a later run delivers it.
    if (message != nullptr && BattleChannel_DeliverLinked(record->system, message) == 1) {
        BattleRing_Advance(ring);
    }
}

void BattleComm_SendEnd(BattleSystem *system)
{
    // A null flag means this battle has no running send task, so there is nobody to tell and
    // nothing to stop.
    if (system->linkSendFlag0 == nullptr) {
        return;
    }
    if (Comm_SendCommand(BATTLE_COMM_END, nullptr, 0) != 1) {
        BattleComm_Stop(system);
    }
}

void BattleComm_Stop(BattleSystem *system)
{
    // Any value but zero would do, as Stopped only tests for that.
    BattleSystem_WriteLinkSendFlag0(system, kStop);
    BattleSystem_WriteLinkSendFlag1(system, kStop);
}

u32 BattleComm_GetDroppedMessages()
{
    return sDroppedMessages;
}

void BattleComm_ResetDroppedMessages()
{
    sDroppedMessages = 0;
}
