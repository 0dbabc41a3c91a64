/*
 * Runs the link side of a contest: it shares the entrants' data at the start and the photos after
 * the dressing, and carries dressing and round messages. ContestLink_Start installs the command
 * table and adds a task that walks through phases, each of which syncs, sends and waits while the
 * handlers fill the manager. Admit compares each exchange payload with the command and sender that
 * the phase expects, so tasks and handlers meet in the manager's expected and received fields.
 * Round messages go to the running round's channel, or wait in the manager until
 * ContestLink_OpenRound delivers them.
 */
#include "game/contests/contest_link.h"

#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/contests/contest_channel.h"
#include "game/contests/dance_round.h"
#include "game/contests/results_screen.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/voice_record.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_timing.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

// Each number is COMM_FIRST_TABLE_ID plus the row's index in kCommands, so a number and its row
// have to move together. The gap at 34 and 35 is taken by the two dressing commands.
enum : u32 {
    CMD_ELECTION = 26,
    CMD_CREATURE = 27,
    CMD_ALL_CREATURES = 28,
    CMD_ENTRANT_RECORD = 29,
    CMD_JUDGES = 30,
    CMD_NAME = 31,
    CMD_PHOTO = 32,
    CMD_ALL_PHOTOS = 33,
    CMD_RECORDING = 36,
    CMD_ENTRANT_INFO = 37,
};

constexpr u32 kCreature = sizeof(CreatureRecord);
constexpr u32 kRecording = sizeof(VoiceRecording);
constexpr u32 kPhoto = sizeof(ContestPhoto);
constexpr u32 kElectionSize = 4;
// The judges' rows are followed by one byte, the head judge's slot.
constexpr u32 kJudgesSize = CONTEST_JUDGES * CONTEST_JUDGE_ROW + 1;
// Four leading bytes and 8 characters of 2 bytes each: 4 + 16 = 20.
constexpr u32 kNameSize = 20;
constexpr u32 kNameChars = 8;
constexpr u32 kEntrantInfoSize = 7;
constexpr u32 kTaskPriority = 10;
constexpr u32 kLargeBuffer = 1024;
// A phase syncs on this number plus its index in kPhases. The 12 phases take 5 to 16, so another
// phase would run into kPhotoSyncPoint, which together with the number after it serves the photo
// exchange.
constexpr u32 kFirstSyncPoint = 5;
constexpr u32 kPhotoSyncPoint = 17;
constexpr u32 kEntrantFlags = 33;
constexpr u32 kNoSlot = 0xFF;

static_assert(CONTEST_ROUND_MESSAGE_SIZE == CONTEST_CHANNEL_MESSAGE);

static_assert(CONTEST_SLOTS * kCreature <= kLargeBuffer && kRecording + 1 <= kLargeBuffer
    && CONTEST_SLOTS * kPhoto <= kLargeBuffer);

// What each exchange command must be, as sent: its size and where its slot byte is.
struct Layout {
    u32 command;
    u32 size;
    u32 slotAt; // kNoSlot: none
};

const Layout kLayouts[] = {
    { CMD_ELECTION, kElectionSize, kNoSlot },
    { CMD_CREATURE, kCreature + 1, kCreature },
    { CMD_ALL_CREATURES, CONTEST_SLOTS * kCreature, kNoSlot },
    { CMD_ENTRANT_RECORD, CONTEST_ENTRANT_ROW + 1, CONTEST_ENTRANT_ROW },
    { CMD_JUDGES, kJudgesSize, kNoSlot },
    { CMD_NAME, kNameSize, 0 },
    { CMD_PHOTO, kPhoto + 1, kPhoto },
    { CMD_ALL_PHOTOS, CONTEST_SLOTS * kPhoto, kNoSlot },
    { CMD_RECORDING, kRecording + 1, kRecording },
    { CMD_ENTRANT_INFO, kEntrantInfoSize, 6 },
};

const Layout *LayoutOf(u32 command)
{
    for (const Layout &layout : kLayouts) {
        if (layout.command == command) {
            return &layout;
        }
    }
    return nullptr;
}

u32 ReadWord(const u8 *bytes)
{
    // Built from single bytes, lowest first, so the result depends neither on the host's byte
    // order nor on alignment: 2C 01 00 00 reads as 300.
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16
        | static_cast<u32>(bytes[3]) << 24;
}

void WriteWord(u8 *bytes, u32 value)
{
    for (u32 i = 0; i < 4; ++i) {
        bytes[i] = static_cast<u8>(value >> (8 * i));
    }
}

// The one entry check of the exchange commands; the slot the payload
// names (0 where it names none), or -1 when it is dropped.
s32 Admit(ContestManager *manager, u32 netId, u32 command, u32 size, const void *data)
{
    const Layout *layout = LayoutOf(command);
    if (manager == nullptr || data == nullptr || layout == nullptr) {
        return -1;
    }
    // The sender's id indexes arrays of CONTEST_SLOTS in the handlers, so it is held against the
    // array size as well as the player count. The size has to match exactly, which makes the later
    // read at slotAt stay inside the payload.
    if (size != layout->size || netId >= manager->playerCount || netId >= CONTEST_SLOTS) {
        Contest_Log("link command %u of %u bytes from %u dropped", command, size, netId);
        return -1;
    }
    // Between phases expectedCommand is 0, which is no exchange command, so payloads that come
    // late are dropped here. hostId means something only after the election, which is itself a
    // player phase.
    if (manager->expectedCommand != command || (manager->expectedFromHost != 0 && netId != manager->hostId)) {
        Contest_Log("link command %u from %u out of its phase dropped", command, netId);
        return -1;
    }
    const u32 slot = layout->slotAt == kNoSlot ? 0 : static_cast<const u8 *>(data)[layout->slotAt];
    if (slot >= CONTEST_SLOTS) {
        Contest_Log("link command %u from %u for slot %u dropped", command, netId, slot);
        return -1;
    }
    // Players send their own data in their own slot; the host any slot, once each.
    u8 &seen = manager->expectedFromHost != 0 ? manager->receivedSlots : manager->receivedSenders;
    // A host phase marks the slot and a player phase the sender. Slot 2 from the host sets the bit
    // of value 4 in receivedSlots, and player 1's own data sets the bit of value 2 in
    // receivedSenders. A host batch without a slot byte counts as slot 0.
    const u32 bit = 1u << (manager->expectedFromHost != 0 ? slot : netId);
    if ((manager->expectedFromHost == 0 && layout->slotAt != kNoSlot && slot != netId) || (seen & bit) != 0) {
        Contest_Log("link command %u from %u for slot %u dropped (repeated or not its own)", command, netId, slot);
        return -1;
    }
    // Marked before the handler looks at the contents, so a payload the handler then ignores still
    // counts towards the end of the phase.
    seen = static_cast<u8>(seen | bit);
    manager->receivedCount = static_cast<u8>(std::popcount(seen));
    return static_cast<s32>(slot);
}

ContestManager *ManagerOf(void *context)
{
    return static_cast<ContestManager *>(context);
}

void Elect(ContestManager *manager)
{
    // The search starts at player 0 and moves only to a strictly greater value, so a tie goes to
    // the lowest id and each machine picks the same host from the same inbox. Values 5, 9 and 9
    // elect player 1. The host's theme replaces the one this machine picked.
    u32 best = 0;
    for (u32 i = 1; i < manager->playerCount; i++) {
        if (manager->electionInbox[i][0] > manager->electionInbox[best][0]) {
            best = i;
        }
    }
    manager->hostId = static_cast<u8>(best);
    manager->theme = manager->electionInbox[best][2];
}

void OnElection(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    const auto *bytes = static_cast<const u8 *>(data);
    // Tested before Admit so that a bad theme does not mark its sender as received. The size test
    // has to come first, as it covers the read of bytes[2].
    if (data != nullptr && size == kElectionSize && bytes[2] >= CONTEST_THEME_COUNT) {
        Contest_Log("election from %u with theme %u dropped", netId, bytes[2]);
        return;
    }
    if (Admit(manager, netId, CMD_ELECTION, size, data) < 0) {
        return;
    }
    std::memcpy(manager->electionInbox[netId], bytes, kElectionSize);
    // The election runs inside the handler of the last entry, so hostId is set before the exchange
    // task can see the phase as done and open one that accepts only the host.
    if (manager->receivedCount >= manager->playerCount) {
        Elect(manager);
    }
}

// A creature is used only when its sum holds; one that fails ends the link.
void TakeCreature(ContestManager *manager, u32 slot, const u8 *bytes)
{
    // The check runs on a local copy, so a creature that fails leaves the manager's creature for
    // that slot as it was.
    CreatureRecord received;
    std::memcpy(&received, bytes, kCreature);
    if (Creature_CheckEntry(&received) == 0) {
        Contest_Log("creature for slot %u fails its check; the link ends", slot);
        Comm_RaiseCommandError();
        return;
    }
    std::memcpy(manager->creatures[slot], &received, kCreature);
}

void OnCreature(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    const s32 slot = Admit(manager, netId, CMD_CREATURE, size, data);
    if (slot >= 0) {
        TakeCreature(manager, static_cast<u32>(slot), static_cast<const u8 *>(data));
    }
}

void OnAllCreatures(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    if (Admit(manager, netId, CMD_ALL_CREATURES, size, data) < 0) {
        return;
    }
    // The batch holds the creatures back to back, so slot 2 starts at 2 * kCreature. One that
    // fails its check does not stop the loop, and the slots after it are still taken.
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        TakeCreature(manager, slot, static_cast<const u8 *>(data) + slot * kCreature);
    }
}

void OnEntrantRecord(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    const s32 slot = Admit(manager, netId, CMD_ENTRANT_RECORD, size, data);
    if (slot >= 0) {
        // Only the row is copied; the slot byte behind it has served its purpose in Admit.
        std::memcpy(manager->entrants[slot].bytes, data, CONTEST_ENTRANT_ROW);
    }
}

void OnJudges(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    if (Admit(manager, netId, CMD_JUDGES, size, data) < 0) {
        return;
    }
    // Every player sends its judges; the host's are everyone's, whatever the order they came in.
    const auto *bytes = static_cast<const u8 *>(data);
    // Admit has already counted the sender, so ignoring another player's judges does not hold up
    // the phase. A head judge slot out of range rejects the whole block, rows included.
    if (netId != manager->hostId || bytes[CONTEST_JUDGES * CONTEST_JUDGE_ROW] >= CONTEST_JUDGES) {
        return;
    }
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        std::memcpy(manager->judges[j].bytes, bytes + j * CONTEST_JUDGE_ROW, CONTEST_JUDGE_ROW);
    }
    manager->headJudgeSlot = bytes[CONTEST_JUDGES * CONTEST_JUDGE_ROW];
}

void OnName(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    const s32 slot = Admit(manager, netId, CMD_NAME, size, data);
    if (slot < 0 || manager->names[slot] == nullptr) {
        return;
    }
    // The characters start behind the slot byte, the byte count and two zero bytes; the count is
    // not read.
    const auto *bytes = static_cast<const u8 *>(data) + 4;
    u16 chars[kNameChars + 1];
    u32 n = 0;
    // The 16 bytes need not hold a terminator, and the name string keeps one fewer.
    const u32 keep = std::min(kNameChars, CONTEST_NAME_LENGTH - 1);
    for (; n < keep; n++) {
        chars[n] = static_cast<u16>(bytes[2 * n] | bytes[2 * n + 1] << 8);
        if (chars[n] == CHAR_END) {
            break;
        }
    }
    chars[n] = CHAR_END;
    String_Clear(manager->names[slot]);
    String_CopyChars(manager->names[slot], chars);
}

void OnPhoto(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    const s32 slot = Admit(manager, netId, CMD_PHOTO, size, data);
    if (slot >= 0) {
        std::memcpy(manager->photos[slot], data, kPhoto);
    }
}

void OnAllPhotos(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    if (Admit(manager, netId, CMD_ALL_PHOTOS, size, data) < 0) {
        return;
    }
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        std::memcpy(manager->photos[slot], static_cast<const u8 *>(data) + slot * kPhoto, kPhoto);
    }
}

void OnRecording(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    const s32 slot = Admit(manager, netId, CMD_RECORDING, size, data);
    if (slot >= 0) {
        std::memcpy(manager->recordings[slot], data, kRecording);
    }
}

void OnEntrantInfo(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    const s32 slot = Admit(manager, netId, CMD_ENTRANT_INFO, size, data);
    if (slot < 0) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    manager->gender[slot] = bytes[0];
    manager->aiLevel[slot] = bytes[1];
    manager->ribbonLevel[slot] = bytes[2];
    // Sent low byte first: 0x34 and 0x12 give 0x1234. Byte 3 is filler, and byte 6 is the slot
    // that Admit has read.
    manager->trainerObject[slot] = static_cast<u16>(bytes[4] | bytes[5] << 8);
}

void OnTimeForManager(u32 netId, u32 size, const void *data, void *context)
{
    // The command table's context is the manager, while ContestLink_OnTime works on the dressing
    // record inside it, so the pointer is changed here. Null is caught first because the address
    // of a member of a null manager would no longer be null.
    if (context != nullptr) {
        ContestLink_OnTime(netId, size, data, &ManagerOf(context)->dressUpLink);
    }
}

void OnDoneForManager(u32 netId, u32 size, const void *data, void *context)
{
    if (context != nullptr) {
        ContestLink_OnDone(netId, size, data, &ManagerOf(context)->dressUpLink);
    }
}

void *LargeBuffer(u32 netId, void *context, u32 size)
{
    ContestManager *manager = ManagerOf(context);
    if (manager == nullptr || netId >= CONTEST_SLOTS || size >= kLargeBuffer) {
        return nullptr;
    }
    // Each sender has an inbox of its own, so large payloads from two players arriving at once do
    // not overwrite each other.
    return manager->largeInbox[netId];
}

void OnNothing(u32, u32, const void *, void *) {}

// Rows 22-37.
const CommCmdEntry kCommands[] = {
    { nullptr, CommCmd_SizeZero, nullptr },
    { OnNothing, CommCmd_SizeZero, nullptr },
    { ContestLink_OnRoundMessage, CommCmd_SizeVariable, LargeBuffer },
    { ContestDanceRound_OnMove, CommCmd_Size<sizeof(DanceMove)>, nullptr },
    { OnElection, CommCmd_SizeVariable, nullptr },
    { OnCreature, CommCmd_SizeVariable, nullptr },
    { OnAllCreatures, CommCmd_SizeVariable, LargeBuffer },
    { OnEntrantRecord, CommCmd_SizeVariable, nullptr },
    { OnJudges, CommCmd_SizeVariable, nullptr },
    { OnName, CommCmd_SizeVariable, nullptr },
    { OnPhoto, CommCmd_SizeVariable, nullptr },
    { OnAllPhotos, CommCmd_SizeVariable, LargeBuffer },
    { OnTimeForManager, CommCmd_Size<CONTEST_DRESS_UP_BLOCK>, nullptr },
    { OnDoneForManager, CommCmd_Size<CONTEST_DRESS_UP_BLOCK>, nullptr },
    { OnRecording, CommCmd_SizeVariable, LargeBuffer },
    { OnEntrantInfo, CommCmd_SizeVariable, nullptr },
};

// Rows are found by position, so these checks stop the build when a row is added or removed and
// the numbers are not changed with it.
static_assert(COMM_FIRST_TABLE_ID + 12 == CONTEST_CMD_DRESS_UP_TIME);
static_assert(COMM_FIRST_TABLE_ID + 3 == CONTEST_CMD_DANCE_MOVE);
static_assert(COMM_FIRST_TABLE_ID + 2 == CONTEST_CMD_ROUND_MESSAGE);
static_assert(std::size(kCommands) == CONTEST_LINK_COMMANDS);

u32 SendDressUp(const ContestDressUpLink *link, u32 command)
{
    // Both dressing commands carry the same pair, the seconds in bytes 0-3 and the done value in
    // bytes 4-7, and each receiver reads what it needs.
    u8 block[CONTEST_DRESS_UP_BLOCK];
    WriteWord(block, link->sendSeconds);
    WriteWord(block + 4, link->sendDone);
    return Comm_SendCommand(command, block, sizeof block) != 0 ? 1 : 0;
}

// The sends of the exchange; each 1 when the link queued it.
u32 SendTagged(u32 command, const void *data, u32 size, u32 slot)
{
    u8 block[CONTEST_ENTRANT_ROW + kCreature + 1];
    // The 0 reads as a send that was not queued, and the tasks would try it again each frame, so a
    // new kind of payload has to fit this block.
    if (size + 1 > sizeof block) {
        return 0;
    }
    std::memcpy(block, data, size);
    block[size] = static_cast<u8>(slot);
    return Comm_SendCommand(command, block, size + 1);
}

u32 SendName(const ContestManager *manager, u32 from, u32 slot)
{
    u8 block[kNameSize] {};
    block[0] = static_cast<u8>(slot);
    block[1] = 16;
    u16 chars[kNameChars] {};
    // Filled with CHAR_END first, so a slot that has no name string goes out as an empty name.
    std::fill(std::begin(chars), std::end(chars), CHAR_END);
    if (manager->names[from] != nullptr) {
        String_CopyToChars(manager->names[from], chars, kNameChars);
    }
    for (u32 i = 0; i < kNameChars; i++) {
        block[4 + 2 * i] = static_cast<u8>(chars[i]);
        block[5 + 2 * i] = static_cast<u8>(chars[i] >> 8);
    }
    return Comm_SendCommand(CMD_NAME, block, sizeof block);
}

u32 SendEntrantInfo(const ContestManager *manager, u32 from, u32 slot)
{
    const u8 block[kEntrantInfoSize] { manager->gender[from], manager->aiLevel[from], manager->ribbonLevel[from], 0,
        static_cast<u8>(manager->trainerObject[from]), static_cast<u8>(manager->trainerObject[from] >> 8),
        static_cast<u8>(slot) };
    return Comm_SendCommand(CMD_ENTRANT_INFO, block, sizeof block);
}

u32 SendJudges(const ContestManager *manager)
{
    u8 block[kJudgesSize];
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        std::memcpy(block + j * CONTEST_JUDGE_ROW, manager->judges[j].bytes, CONTEST_JUDGE_ROW);
    }
    block[CONTEST_JUDGES * CONTEST_JUDGE_ROW] = manager->headJudgeSlot;
    return Comm_SendCommand(CMD_JUDGES, block, sizeof block);
}

u32 SendRecordingByRef(ContestManager *manager, u32 slot)
{
    // Expects the recording at the start of sendBuffer already and adds only the slot byte behind
    // it.
    manager->sendBuffer[kRecording] = static_cast<u8>(slot);
    return Comm_SendCommandByRef(CMD_RECORDING, manager->sendBuffer, kRecording + 1);
}

// One phase of the exchange: its sync point, its command, and how many
// slots the host sends (0: every player sends its own).
struct Phase {
    u8 command;
    u8 hostSlots;
};

// The order matters. The election comes first because later phases compare senders with hostId,
// and each host phase hands out what the player phase before it collected. The creatures go out as
// one batch, hence 1, while the other host phases send slot by slot. The judges have no host
// phase, since OnJudges keeps just the host's block.
const Phase kPhases[] = {
    { CMD_ELECTION, 0 },
    { CMD_CREATURE, 0 },
    { CMD_ALL_CREATURES, 1 },
    { CMD_ENTRANT_RECORD, 0 },
    { CMD_ENTRANT_RECORD, CONTEST_SLOTS },
    { CMD_NAME, 0 },
    { CMD_NAME, CONTEST_SLOTS },
    { CMD_RECORDING, 0 },
    { CMD_RECORDING, CONTEST_SLOTS },
    { CMD_ENTRANT_INFO, 0 },
    { CMD_ENTRANT_INFO, CONTEST_SLOTS },
    { CMD_JUDGES, 0 },
};
constexpr u32 kStatesPerPhase = 4;
// 12 phases of 4 states make 48, so linkState runs from 0 to 47 and ExchangeTask finishes at 48.
constexpr u32 kExchangeStates = std::size(kPhases) * kStatesPerPhase;

u32 SendPhase(ContestManager *manager, const Phase &phase, u32 slot)
{
    const u32 own = manager->ownId;
    // In a player phase the machine's own data lies at index 0 and is tagged with its net id; in a
    // host phase the index and the tag are both the slot. Player 2 sends entrants[0] tagged 2, and
    // the host later sends entrants[2] tagged 2.
    const u32 tag = phase.hostSlots != 0 ? slot : own;
    const u32 from = phase.hostSlots != 0 ? slot : 0;
    switch (phase.command) {
    case CMD_ELECTION: {
        // Elect reads the value at byte 0 and the theme at byte 2; the sender is known from the
        // link's net id, not from byte 1.
        const u8 block[kElectionSize] { manager->electionValue, manager->ownId, manager->theme, 0 };
        return Comm_SendCommand(CMD_ELECTION, block, sizeof block);
    }
    case CMD_CREATURE:
        return SendTagged(CMD_CREATURE, manager->creatures[0], kCreature, own);
    case CMD_ALL_CREATURES:
        // The creatures are packed back to back in slot order, the layout that OnAllCreatures
        // takes apart.
        for (u32 s = 0; s < CONTEST_SLOTS; s++) {
            std::memcpy(manager->sendBuffer + s * kCreature, manager->creatures[s], kCreature);
        }
        return Comm_SendCommandByRef(CMD_ALL_CREATURES, manager->sendBuffer, CONTEST_SLOTS * kCreature);
    case CMD_ENTRANT_RECORD:
        return SendTagged(CMD_ENTRANT_RECORD, manager->entrants[from].bytes, CONTEST_ENTRANT_ROW, tag);
    case CMD_NAME:
        return SendName(manager, from, tag);
    case CMD_RECORDING:
        // Slot 0's recording went into the buffer when the phase started.
        if (phase.hostSlots != 0) {
            std::memcpy(manager->sendBuffer, manager->recordings[from], kRecording);
        }
        return SendRecordingByRef(manager, tag);
    case CMD_ENTRANT_INFO:
        return SendEntrantInfo(manager, from, tag);
    case CMD_JUDGES:
        return SendJudges(manager);
    default:
        return 0;
    }
}

void StartPhase(ContestManager *manager, u32 syncPoint, u32 command, bool fromHost)
{
    // What to expect is set in the same call that starts the sync, so a peer that passes the sync
    // first finds this machine ready to admit its data. Set after the sync, it could come too late
    // and the payload would be dropped.
    CommTiming_StartSync(syncPoint);
    manager->receivedCount = 0;
    manager->receivedSenders = 0;
    manager->receivedSlots = 0;
    manager->expectedCommand = static_cast<u8>(command);
    manager->expectedFromHost = fromHost ? 1 : 0;
}

void EndPhase(ContestManager *manager)
{
    // The two received masks keep their bits until the next StartPhase; clearing expectedCommand
    // is enough to make Admit drop whatever comes in between.
    manager->receivedCount = 0;
    manager->expectedCommand = 0;
    manager->expectedFromHost = 0;
}

bool PhaseDone(const ContestManager *manager, const Phase &phase)
{
    // A host phase waits for the current slot only: with linkSlot 2 it tests the bit of value 4. A
    // player phase needs all players, this one included, so a machine's own send has to come back
    // through the handlers as well.
    if (phase.hostSlots != 0) {
        return (manager->receivedSlots & (1u << manager->linkSlot)) != 0;
    }
    return std::popcount(manager->receivedSenders) >= manager->playerCount;
}

// Each player's slot shows the name its profile carries.
void TakeProfileNames(ContestManager *manager)
{
    for (u32 i = 0; i < manager->playerCount; i++) {
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(i);
        // A player without a profile keeps the name that the name phase delivered.
        if (profile == nullptr || manager->names[i] == nullptr) {
            continue;
        }
        u16 chars[TRAINER_NAME_LENGTH + 1];
        std::memcpy(chars, profile->name, sizeof chars);
        // The last character is forced to CHAR_END, so a profile name that fills its field still
        // ends.
        chars[TRAINER_NAME_LENGTH] = CHAR_END;
        String_Clear(manager->names[i]);
        String_CopyChars(manager->names[i], chars);
    }
}

void FinishTask(SysTask *task, ContestManager *manager)
{
    EndPhase(manager);
    // The null pointer is what ContestLink_IsTaskDone reports and what allows the next exchange to
    // start, so it has to be cleared whenever the task is removed.
    manager->linkTask = nullptr;
    manager->linkState = 0;
    manager->linkSlot = 0;
    SysTask_Remove(task);
}

void FinishExchange(SysTask *task, ContestManager *manager)
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        // Players take the gender from their profile, or keep the exchanged one when there is no
        // profile. Computer entrants, in the slots from playerCount on, take it from bits 4 and 5
        // of their record: a byte of 0x25 gives 2.
        const TrainerInfo *profile = slot < manager->playerCount ? CommInfo_GetPlayerProfile(slot) : nullptr;
        if (profile != nullptr) {
            manager->gender[slot] = profile->gender;
        } else if (slot >= manager->playerCount) {
            manager->gender[slot] = manager->entrants[slot].bytes[kEntrantFlags] >> 4 & 3;
        }
    }
    // Filled before FinishTask, because the flow goes on towards the dressing as soon as the task
    // is gone, and the dressing's reports depend on these ids.
    ContestDressUpLink &link = manager->dressUpLink;
    link.hostId = manager->hostId;
    link.ownId = manager->ownId;
    link.linked = 1;
    link.players = manager->playerCount;
    FinishTask(task, manager);
}

void ExchangeTask(SysTask *task, void *data)
{
    auto *manager = static_cast<ContestManager *>(data);
    if (manager->linkState >= kExchangeStates) {
        FinishExchange(task, manager);
        return;
    }
    // State 18 is phase 18 / 4 = 4 in step 18 % 4 = 2: the host sending entrant records.
    const u32 index = manager->linkState / kStatesPerPhase;
    const Phase &phase = kPhases[index];
    // In a host phase the other players skip the send and go straight to waiting for the host's
    // data.
    const bool sends = phase.hostSlots == 0 || manager->ownId == manager->hostId;
    switch (manager->linkState % kStatesPerPhase) {
    case 0:
        StartPhase(manager, kFirstSyncPoint + index, phase.command, phase.hostSlots != 0);
        manager->linkSlot = 0;
        if (phase.command == CMD_RECORDING && phase.hostSlots == 0) {
            // Player 0's recording lands in recordings[0] on arrival, so this machine's own one is
            // saved in the buffer before the sync lets anyone send.
            std::memcpy(manager->sendBuffer, manager->recordings[0], kRecording);
        }
        break;
    case 1:
        if (CommTiming_IsSyncReached(kFirstSyncPoint + index) == 0) {
            return;
        }
        break;
    case 2:
        // A send that the link did not queue leaves linkState alone, so it is tried again on the
        // next frame.
        if (sends && SendPhase(manager, phase, static_cast<u32>(manager->linkSlot)) == 0) {
            return;
        }
        break;
    default:
        if (!PhaseDone(manager, phase)) {
            return;
        }
        // A host phase goes back from state 3 to state 2 for each further slot, without a new
        // sync, and returns so that the increment below does not undo the step back. A slot is
        // sent only after the one before it has arrived here. With hostSlots 1 the test fails at
        // once and the phase ends.
        if (phase.hostSlots != 0 && static_cast<u32>(++manager->linkSlot) < phase.hostSlots) {
            manager->linkState--;
            return;
        }
        manager->linkSlot = 0;
        // Done between the two name phases, so the names the host hands out next are those from
        // the profiles.
        if (phase.command == CMD_NAME && phase.hostSlots == 0) {
            TakeProfileNames(manager);
        }
        EndPhase(manager);
        break;
    }
    manager->linkState++;
}

void PhotoExchangeTask(SysTask *task, void *data)
{
    auto *manager = static_cast<ContestManager *>(data);
    const u32 own = manager->ownId;
    // Works as two phases: states 0-3 collect each player's photo, and states 4-7 spread the
    // host's full set. The slots without a player therefore show the host's copy on all machines.
    switch (manager->linkState) {
    case 0:
        StartPhase(manager, kPhotoSyncPoint, CMD_PHOTO, false);
        break;
    case 1:
    case 5:
        // State 1 waits on sync point 17 and state 5 on 18.
        if (CommTiming_IsSyncReached(manager->linkState == 1 ? kPhotoSyncPoint : kPhotoSyncPoint + 1) == 0) {
            return;
        }
        break;
    case 2:
        // Taken from the player's own slot, unlike the entrant data at index 0, because the
        // dressing was given photos[own] to work on.
        if (SendTagged(CMD_PHOTO, manager->photos[own], kPhoto, own) == 0) {
            return;
        }
        break;
    case 3:
        if (std::popcount(manager->receivedSenders) < manager->playerCount) {
            return;
        }
        EndPhase(manager);
        break;
    case 4:
        StartPhase(manager, kPhotoSyncPoint + 1, CMD_ALL_PHOTOS, true);
        break;
    case 6:
        if (own == manager->hostId) {
            for (u32 s = 0; s < CONTEST_SLOTS; s++) {
                std::memcpy(manager->sendBuffer + s * kPhoto, manager->photos[s], kPhoto);
            }
            if (Comm_SendCommandByRef(CMD_ALL_PHOTOS, manager->sendBuffer, CONTEST_SLOTS * kPhoto) == 0) {
                return;
            }
        }
        break;
    case 7:
        // The batch has no slot byte and is marked as slot 0, so a single bit means that all the
        // photos are in.
        if (manager->receivedSlots == 0) {
            return;
        }
        break;
    default:
        // This phase is still open here; FinishTask closes it through EndPhase.
        FinishTask(task, manager);
        return;
    }
    manager->linkState++;
}

// What the link start reads from every connected player's profile.
struct Profiles {
    // Both flags start true and turn false at the first player who lacks them, so they hold only
    // if every player has them.
    bool cleared = true;
    bool nationalIndex = true;
    u8 versionZero = 0;
};

Profiles ReadProfiles(u32 count)
{
    Profiles p;
    for (u32 i = 0; i < count; i++) {
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(i);
        if (profile == nullptr) {
            Contest_Log("player %u has no profile", i);
            // A missing profile counts as lacking both flags and adds nothing to versionZero.
            p.cleared = p.nationalIndex = false;
            continue;
        }
        // Bit 0 feeds cleared and bit 1 nationalIndex, so a player with flags 1 leaves cleared as
        // it was and turns nationalIndex off.
        p.cleared = p.cleared && (profile->flags & 1) != 0;
        p.nationalIndex = p.nationalIndex && (profile->flags & 2) != 0;
        p.versionZero = static_cast<u8>(p.versionZero + (profile->gameVersion == 0 ? 1 : 0));
    }
    return p;
}

// The running round's channel while the round still takes messages:
// past its run (closing) what it got would be lost with it.
ContestChannel *OpenChannel(ContestManager *manager)
{
    if (manager->roundWork == nullptr) {
        return nullptr;
    }
    constexpr u8 kRunState = 1;
    // roundKind decides which type roundWork is cast to, so the two have to be set to match; a
    // wrong kind would read mainState and the channel at the wrong offsets.
    switch (manager->roundKind) {
    case CONTEST_ROUND_VISUAL: {
        auto *round = static_cast<ContestVisualRoundWork *>(manager->roundWork);
        // States 0 and 1 take messages. From 2 on the result is null, the same as with no round,
        // and the caller stores the message for the next round.
        return round->mainState <= kRunState ? &round->channel : nullptr;
    }
    case CONTEST_ROUND_DANCE: {
        auto *round = static_cast<ContestDanceRoundWork *>(manager->roundWork);
        return round->mainState <= kRunState ? &round->channel : nullptr;
    }
    case CONTEST_ROUND_ACTING: {
        auto *round = static_cast<ContestActingRoundData *>(manager->roundWork);
        return round->mainState <= kRunState ? &round->channel : nullptr;
    }
    case CONTEST_ROUND_RESULTS: {
        auto *work = static_cast<ContestResultsWork *>(manager->roundWork);
        return work->mainState <= kRunState ? &work->channel : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

u32 ContestLink_ReportTime(ContestDressUpLink *link, u32 seconds)
{
    if (link == nullptr) {
        return 0;
    }
    // With no link the value goes straight into the record. In a linked dressing only the host may
    // report, and link->seconds is not written here: it changes when the message arrives in
    // ContestLink_OnTime, so the players follow one clock.
    if (link->linked != 1) {
        link->seconds = seconds;
        return 1;
    }
    if (link->ownId != link->hostId) {
        return 0;
    }
    link->sendSeconds = seconds;
    return SendDressUp(link, CONTEST_CMD_DRESS_UP_TIME);
}

u32 ContestLink_ReportDone(ContestDressUpLink *link, u32 done)
{
    if (link == nullptr) {
        return 0;
    }
    // A player alone uses flag 0. When linked, the flag is set by ContestLink_OnDone at the
    // sender's net id, not here.
    if (link->linked != 1) {
        link->doneFlags[0] = static_cast<u8>(done);
        return 1;
    }
    link->sendDone = done;
    return SendDressUp(link, CONTEST_CMD_DRESS_UP_DONE);
}

void ContestLink_OnTime(u32 netId, u32 size, const void *data, void *context)
{
    auto *link = static_cast<ContestDressUpLink *>(context);
    if (link == nullptr || data == nullptr || size < CONTEST_DRESS_UP_BLOCK || netId != link->hostId) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // A tens digit past 6 would pick a sprite cell past the digits; a negative count would swell the pulse.
    const s32 seconds = static_cast<s32>(ReadWord(bytes));
    // The word is clamped as a signed number, so 0xFFFFFFFF counts as -1 and gives 0, while a
    // value above the limit gives CONTEST_STUDIO_SECONDS.
    link->seconds = static_cast<u32>(std::clamp<s32>(seconds, 0, CONTEST_STUDIO_SECONDS));
    // The host's done value travels in the second word of each time message.
    link->doneEcho = ReadWord(bytes + 4);
}

void ContestLink_OnDone(u32 netId, u32 size, const void *data, void *context)
{
    auto *link = static_cast<ContestDressUpLink *>(context);
    if (link == nullptr || data == nullptr || size < CONTEST_DRESS_UP_BLOCK || netId >= CONTEST_STUDIO_PLAYERS) {
        return;
    }
    // Byte 4 is the lowest byte of the sender's sendDone; the sender's time in bytes 0-3 is
    // ignored, since only the host's clock counts.
    link->doneFlags[netId] = static_cast<const u8 *>(data)[4];
}

void ContestLink_OnRoundMessage(u32 netId, u32 size, const void *data, void *context)
{
    ContestManager *manager = ManagerOf(context);
    if (manager == nullptr || manager->linked != 1) {
        return;
    }
    ContestChannel *channel = OpenChannel(manager);
    if (channel != nullptr) {
        // The channel checks the sender, the size (8-512) and the header.
        ContestChannel_Deliver(channel, netId, data, size);
        return;
    }
    // The host may start a round a few frames before this machine does.
    const auto *bytes = static_cast<const u8 *>(data);
    // The message starts with its own length, low byte first. Data too short to hold it gets
    // length 0, which the header test below rejects.
    const u32 length = bytes != nullptr && size >= 2 ? static_cast<u32>(bytes[0] | bytes[1] << 8) : 0;
    if (bytes == nullptr || netId >= CONTEST_SLOTS || size > CONTEST_ROUND_MESSAGE_SIZE
        || length < CONTEST_CHANNEL_HEADER || length > size) {
        Contest_Log("early round message from %u of %u bytes dropped", netId, size);
        return;
    }
    // Can be read only now that the length is known to cover the header.
    const u8 target = bytes[4];
    // Messages meant for other machines are left out here, so they do not use up the few waiting
    // places.
    const bool here = target == manager->ownId || target == CONTEST_TARGET_ALL
        || (target == CONTEST_TARGET_HOST && manager->ownId == manager->hostId);
    if (!here) {
        return;
    }
    // A full list drops the newest message, and those already waiting keep their order.
    if (manager->earlyCount >= CONTEST_EARLY_MESSAGES) {
        Contest_Log("early round message from %u dropped: %u already wait", netId, CONTEST_EARLY_MESSAGES);
        return;
    }
    std::memset(manager->earlyMessages[manager->earlyCount], 0, CONTEST_ROUND_MESSAGE_SIZE);
    // Only the stated length is kept, not bytes sent beyond it. ContestLink_OpenRound reads the
    // size back from the stored message itself.
    std::memcpy(manager->earlyMessages[manager->earlyCount], bytes, length);
    manager->earlySenders[manager->earlyCount] = static_cast<u8>(netId);
    manager->earlyCount++;
}

void ContestLink_OpenRound(ContestManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    // Call this once the round has set roundWork and roundKind and its channel can take messages.
    // With no open channel, each waiting message is logged and lost.
    ContestChannel *channel = manager->linked == 1 ? OpenChannel(manager) : nullptr;
    // Delivered oldest first, so the round sees the messages in the order they came.
    for (u32 i = 0; i < manager->earlyCount && i < CONTEST_EARLY_MESSAGES; i++) {
        const u8 *message = manager->earlyMessages[i];
        const u32 size = static_cast<u32>(message[0] | message[1] << 8);
        if (channel == nullptr || !ContestChannel_Deliver(channel, manager->earlySenders[i], message, size)) {
            Contest_Log("early round message from %u not taken by the round", manager->earlySenders[i]);
        }
    }
    // Reset even for messages the round refused, so none of them reaches a later round.
    manager->earlyCount = 0;
}

void ContestLink_InstallCommands(ContestManager *manager)
{
    if (manager != nullptr) {
        // The manager becomes the context of every handler, so it has to stay alive until the
        // table is removed or replaced.
        CommCmd_SetTable(kCommands, CONTEST_LINK_COMMANDS, manager);
    }
}

void ContestLink_RemoveCommands(ContestManager *manager)
{
    // Only while the table is still ours: a later feature's stays.
    if (manager != nullptr && CommCmd_GetContext() == manager) {
        CommCmd_SetTable(nullptr, 0, nullptr);
    }
}

u32 ContestLink_Start(ContestManager *manager)
{
    // A task that is still running blocks a second start, as both would drive the same linkState.
    // Up to the linked = 1 below, a refusal leaves the manager unchanged.
    if (manager == nullptr || !Comm_IsLinkActive() || manager->linkTask != nullptr) {
        return 0;
    }
    const u32 ownId = Comm_GetCurrentNetId();
    const u32 count = Comm_GetConnectedCount();
    // Net ids index the slot arrays and have to lie below the player count: id 1 of 2 players is
    // accepted, id 2 of 2 is not.
    if (ownId >= CONTEST_SLOTS || count == 0 || count > CONTEST_SLOTS || ownId >= count) {
        Contest_Log("no linked contest for player %u of %u", ownId, count);
        return 0;
    }
    manager->linked = 1;
    const Profiles profiles = ReadProfiles(count);
    manager->gameCleared = profiles.cleared ? 1 : 0;
    manager->nationalIndex = profiles.nationalIndex ? 1 : 0;
    // Comes after ReadProfiles because the computer entrants depend on the flags that hold for all
    // players. A failure is only logged, and the start goes on.
    if (!ContestManager_SetUpComputerEntrants(manager, manager->gameCleared, manager->nationalIndex)) {
        Contest_Log("linked contest: the computer entrants keep what they had");
    }
    manager->versionZeroCount = profiles.versionZero;
    manager->ownId = static_cast<u8>(ownId);
    manager->playerCount = static_cast<u8>(count);
    // Each player sends the same value, so between machines running this code the tie rule in
    // Elect makes player 0 the host.
    manager->electionValue = CONTEST_ELECTION_VALUE;
    // Only this player's proposal; the elected host's theme overwrites it.
    manager->theme = static_cast<u8>(Contest_PickTheme(manager->rank, 1));
    manager->linkState = 0;
    manager->linkSlot = 0;
    manager->earlyCount = 0;
    // The fields are reset before the handlers are installed, because data may arrive from then
    // on; Admit drops exchange payloads until the first StartPhase.
    EndPhase(manager);
    ContestLink_InstallCommands(manager);
    manager->linkTask = SysTask_Add(SysTask_GetMainList(), ExchangeTask, manager, kTaskPriority);
    if (manager->linkTask == nullptr) {
        Contest_Log("linked contest: no room for the exchange task");
        // The result is still 1, and a null linkTask looks like a finished exchange, so the raised
        // link error is what makes the failure known.
        Comm_RaiseCommandError();
    }
    return 1;
}

bool ContestLink_IsTaskDone(const ContestManager *manager)
{
    return manager->linkTask == nullptr;
}

void ContestLink_StartPhotoExchange(ContestManager *manager)
{
    // The photo exchange shares linkState, linkSlot and sendBuffer with the first exchange, so it
    // may start only when that task is gone.
    if (manager == nullptr || manager->linked != 1 || manager->linkTask != nullptr) {
        Contest_Log("photo exchange not started");
        return;
    }
    manager->linkState = 0;
    manager->linkSlot = 0;
    manager->linkTask = SysTask_Add(SysTask_GetMainList(), PhotoExchangeTask, manager, kTaskPriority);
}

// Filled by position, so the order has to follow the members of ContestStudioCalls.
const ContestStudioCalls ContestLink_StudioCalls { ContestLink_ReportTime, ContestLink_ReportDone,
    Contest_SetTextPrinting, Contest_ResetTextPrinting };
