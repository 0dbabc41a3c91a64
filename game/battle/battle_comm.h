#pragma once
// The link battle's start-up command set: each player sends its start-up
// value, trainer info, trainer record, party, voice recording and link
// record, and in a battle with type bit 0x80 the parent also the records
// and parties of slots 1 and 3. The receive handlers store each player's
// block into the setup by its slot (the sender's link id n, or 2n with bit
// 0x80) and count it; the battle application waits until every connected
// player's block came.
//
// Received blocks are checked before use (the own ones come back as they
// went out): a sender above link id 3 or not in the running link, with bit
// 0x80 a sender above 1 of the slot rule's blocks (twice its id lies past
// the four slots), a slot outside the setup, the partner blocks from
// anyone but the parent, or a second block of a player already counted is
// dropped; a party (capacity 6, at most 6 creatures, each decoding), a
// trainer info or record (name ended, class inside the tables) that fails
// raises the link error flag and is not used. Every drop is logged and
// counted.
//
// While the battle runs the set is registered again with the battle system
// as context (BattleComm_Init) and carries the display channel
// (display/battle_channel.h): the send task hands one message of ring 0 a
// frame to the link as command 23, every machine appends what command 23
// brings to ring 1, and the receive task delivers one message of ring 1 a
// frame. A command 23 block shorter than its header or than the size its
// header gives, a payload over 255 bytes, a kind above 2 or a battler
// above 3 is dropped; one that would reach undelivered messages is dropped
// and raises the link error flag (kind 1). A message the send ring has no
// room for, or longer than 255 bytes, is dropped and raises it too: the
// displays could no longer stay in step. Command 22 (the battle's end, sent by the engine
// host) stops both tasks and ends the battle on every machine.
//
// Sources: battle_comm.cpp.
#include "zul/types.h"

struct BattleSetup;
struct BattleSystem;
struct SysTask;
struct TrainerInfo;

enum BattleCommCommand : u8 {
    BATTLE_COMM_END = 22,
    BATTLE_COMM_DISPLAY = 23,
    BATTLE_COMM_VALUE = 24,
    BATTLE_COMM_TRAINER_INFO = 25,
    BATTLE_COMM_TRAINER_RECORD = 26,
    BATTLE_COMM_PARTY = 27,
    BATTLE_COMM_VOICE = 28,
    BATTLE_COMM_PARTNER_RECORD_1 = 29,
    BATTLE_COMM_PARTNER_RECORD_3 = 30,
    BATTLE_COMM_PARTNER_PARTY_1 = 31,
    BATTLE_COMM_PARTNER_PARTY_3 = 32,
    BATTLE_COMM_LINK_RECORD = 33,
};

inline constexpr u32 BATTLE_COMM_FIRST = 22;
inline constexpr u32 BATTLE_COMM_COUNT = 12;
inline constexpr u32 BATTLE_COMM_BLOCK_SIZE = 1'424; // a party, the largest
inline constexpr u32 BATTLE_COMM_VOICE_SIZE = 1'000;
inline constexpr u32 BATTLE_COMM_LINK_RECORD_SIZE = 136;
inline constexpr u32 BATTLE_COMM_PLAYERS = 4;

// Sync points of the start-up exchange.
enum BattleCommSync : u32 {
    BATTLE_SYNC_START = 50,
    BATTLE_SYNC_VALUE = 51,
    BATTLE_SYNC_TRAINER_INFO = 52,
    BATTLE_SYNC_TRAINER_RECORD = 53,
    BATTLE_SYNC_PARTY = 54,
    BATTLE_SYNC_VOICE = 55,
    BATTLE_SYNC_LINK_RECORD = 56,
    BATTLE_SYNC_PARTNER_RECORD_1 = 57,
    BATTLE_SYNC_PARTNER_RECORD_3 = 58,
    BATTLE_SYNC_PARTNER_PARTY_1 = 59,
    BATTLE_SYNC_PARTNER_PARTY_3 = 60,
};

struct BattleLinkWork {
    BattleSetup *setup;
    u32 battleType;
    u32 ownNetId;
    u8 block[BATTLE_COMM_BLOCK_SIZE];
    // The exchange word: it goes by reference, so it must outlive the call
    // that queued it until its frame is packed.
    u32 sentValue;
    u8 receivedCount;
    u8 countedMask; // senders counted since the count was last reset
    u8 *linkRecords; // four received link records, from the link record's preparing
    u32 dropped;
    // Where each sender's start-up block is gathered: on the link's frames
    // a block arrives over many of them, and most are bigger than the
    // link's own scratch.
    u8 received[BATTLE_COMM_PLAYERS][BATTLE_COMM_BLOCK_SIZE];
};

// Registers the command set with the work as context (the work's setup,
// type and own id filled from the setup).
void BattleComm_SetTable(BattleLinkWork *work, BattleSetup *setup);
// Starts a new count: count players are taken as already there.
void BattleComm_ResetReceived(BattleLinkWork *work, u32 count);
// Frees the four received link records.
void BattleComm_FreeLinkRecords(BattleLinkWork *work);

// 1 when the block is filled; 0 while the link's send ring is not free.
u32 BattleComm_PrepareTrainerInfo(BattleLinkWork *work);
u32 BattleComm_PrepareTrainerRecord(BattleLinkWork *work);
u32 BattleComm_PrepareParty(BattleLinkWork *work);
u32 BattleComm_PrepareVoice(BattleLinkWork *work);
// Also allocates the four received link records (heap 5); 0 without room.
u32 BattleComm_PrepareLinkRecord(BattleLinkWork *work);
u32 BattleComm_PreparePartnerRecord(BattleLinkWork *work, u32 slot);
u32 BattleComm_PreparePartnerParty(BattleLinkWork *work, u32 slot);

// 1 when queued: the send ring free and the command's sync point reached.
u32 BattleComm_SendValue(BattleLinkWork *work, u32 value);
u32 BattleComm_SendTrainerInfo(BattleLinkWork *work);
u32 BattleComm_SendTrainerRecord(BattleLinkWork *work);
u32 BattleComm_SendParty(BattleLinkWork *work);
u32 BattleComm_SendVoice(BattleLinkWork *work);
u32 BattleComm_SendLinkRecord(BattleLinkWork *work);
// slot 1 or 3 (29/30 and 31/32 at sync 57/58 and 59/60).
u32 BattleComm_SendPartnerRecord(BattleLinkWork *work, u32 slot, u32 sync);
u32 BattleComm_SendPartnerParty(BattleLinkWork *work, u32 slot, u32 sync);

// A link battle that is not a playback, with the link up: registers the
// set with the system as context and starts the two ring tasks (main task
// list, priority 0), their stop bytes kept by the system. Nothing else.
void BattleComm_Init(BattleSystem *system);
// Appends a display message to ring 0 by the channel's append rule.
void BattleComm_QueueMessage(BattleSystem *system, u32 kind, u32 battler, const void *data, u32 size);
void BattleComm_SendTask(SysTask *task, void *data);
void BattleComm_ReceiveTask(SysTask *task, void *data);
// The battle's end: command 22 to every machine (the tasks stop as it
// comes back). Sets the stop bytes when the link refuses it.
void BattleComm_SendEnd(BattleSystem *system);
// The battle's teardown: both tasks removed and freed at once (heap 5 is
// about to go).
void BattleComm_Finish(BattleSystem *system);
// Sets both stop bytes: the tasks free themselves next frame.
void BattleComm_Stop(BattleSystem *system);
// Command 23 blocks dropped since the count was reset.
u32 BattleComm_GetDroppedMessages();
void BattleComm_ResetDroppedMessages();

// The own link record: the trainer's name, id, language, version and
// gender, then the id and those three bytes of each of the list's 16
// records (null: none).
void BattleComm_BuildLinkRecord(const TrainerInfo *trainer, const u8 *list, u8 *record);
