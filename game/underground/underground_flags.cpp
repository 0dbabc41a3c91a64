/*
 * Keeps track of which player carries whose flag and carries out the drops, deliveries and
 * robberies between linked players. Requests are answered by the host, id 0, which sends an event
 * or answer out; the receiving handlers take those from id 0 only and then change sFlags, the
 * figure's mark, the records and the own screen. Messages freeze the own player, and small tasks
 * lift the freeze when the box closes or the level-up ends. The same tables serve the marks over
 * figures, the shown positions and the menu requests. UndergroundFlags_Init has to run before use,
 * and UndergroundFlags_Free while the visit still stands, as it needs the visit's field and box.
 */
#include "game/underground/underground_flags.h"

#include "game/data/underground/underground_block.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/underground/menus/underground_menu.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kIds = UNDERGROUND_PLAYERS;
constexpr u32 kHost = 0;
constexpr u32 kFlagBox = 1; // the visit's box of bank 638
constexpr u32 kDeliveredFlag = 2419;
constexpr u32 kMusicUnderground = 1060;
constexpr u32 kMusicCarrying = 1061;
constexpr u32 kSoundDeliver = 1579;
constexpr u32 kSoundRob = 1573;
constexpr u32 kSoundRobbed = 1526;
constexpr u32 kSoundLevelUp = 1507;
constexpr u32 kMsgDropped = 2;
constexpr u32 kMsgRefused = 5;
constexpr u32 kMsgCarrying = 6;
constexpr u32 kMsgDelivered = 7;
constexpr u32 kMsgRobbed = 10;
constexpr u32 kMsgRetakenFromOwn = 11;
constexpr u32 kMsgStolen = 12;
constexpr u32 kMsgRetaken = 13;
// The level is added to this: level 2 shows entry 16.
constexpr u32 kLevelMessageBase = 14;
// Base of the PC models by level: level 2 gives model 319.
constexpr u32 kPcModelBase = 317;
constexpr u8 kMenuOpen = 1;
// An answer of this kind opens nothing at the player who asked.
constexpr u8 kMenuRefused = 2;
constexpr u8 kMenuCarrier = 3;
// A visit count at this value is neither raised any further nor reported at the end.
constexpr u32 kNotCounted = 0xFFFF;
constexpr u32 kRobWatchFrames = 60;
// The own player's freezes while a flag message is up: 0 the plain one,
// else the stop reason it is held by.
constexpr u32 kFreezePlain = 0;
constexpr u32 kFreezeStolen = 1;
constexpr u32 kFreezeCarrying = 2;
constexpr u32 kFreezeRobbed = 4;
constexpr u32 kFreezeRefused = 32;

// The state shared by all flag handlers. Arrays of kIds entries are indexed by net id, so an id
// has to be checked against kIds before it gets here.
struct Flags {
    // A copy of the flag owner's trainer info, meaningful only while carrying is set for the same
    // id.
    TrainerInfo carried[kIds];
    u8 carrying[kIds];
    u8 mark[kIds];
    // The table that the host sends out to players. Its flag may outlive the carrying: a dropped
    // flag only loses its carrier number.
    UndergroundCarrierRecord carriers[kIds];
    u8 talkedWith[kIds];
    // The own player's deliveries, newest first; only the first deliveredCount are filled.
    TrainerInfo delivered[UNDERGROUND_DELIVERED_KEPT];
    u8 deliveredCount;
    u16 deliveredThisVisit;
    u8 menuOpen;
    u8 menuKind;
    // Set when the host's acknowledgement names the own id, cleared by each
    // UndergroundFlags_SendOwnFlag.
    u8 tableAcked;
    // Up on the host from sending the table until its acknowledgement comes back.
    u8 tableSending;
    u32 pcModel;
    // The host's robbery watch: the robbed player skips its steps until
    // the watch ends.
    u8 robbed[kIds];
    u8 watchFrames[kIds];
    // The handle of the mark on the map, null when none is up. It is separate from mark, which
    // says what should be shown.
    void *markObject[kIds];
};
Flags sFlags;

// The flag message up on the own screen and the freeze it holds until the
// box closes.
struct Notice {
    // Null when no notice is up; EndNotice goes by this.
    SysTask *task;
    u32 freeze;
    // The notice is a robbery's, so its end also clears the mark and closes the box.
    u8 robbed;
};
Notice sNotice;
// One task watches all robbed players; null while nobody is watched.
SysTask *sRobWatch;

// The base level-up's messages: 7, then the level's, each left on A or B.
struct LevelUp {
    SysTask *task;
    // 0 shows the first message, 1 waits and shows the level's, 2 waits and changes the PC.
    u8 state;
    u8 level;
};
LevelUp sLevelUp;

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

u32 OwnId()
{
    return Link().ownId();
}

bool OnHost()
{
    return OwnId() == kHost;
}

// The gate of the request handlers: it lets a request through on the host alone, and only from an
// id that can index the tables.
bool FromPlayerOnHost(u32 netId)
{
    return netId < kIds && OnHost();
}

UndergroundMessageBox *FlagBox()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[kFlagBox] : nullptr;
}

SaveData *Save()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? UndergroundField_GetSaveData(visit->fieldSystem) : nullptr;
}

// Must be paired with Unfreeze of the same value, since a stop by reason is lifted by another call
// than the plain one.
void Freeze(u32 freeze)
{
    if (freeze == kFreezePlain) {
        CommPlayer_StopInput();
    } else {
        CommPlayer_AddStopReason(freeze);
    }
}

void Unfreeze(u32 freeze)
{
    if (freeze == kFreezePlain) {
        CommPlayer_RestartInput();
    } else {
        CommPlayer_RemoveStopReason(freeze);
    }
}

void EndNotice()
{
    // Nothing up: this makes the call harmless before each new notice and at the end of the visit.
    if (sNotice.task == nullptr) {
        return;
    }
    SysTask_Remove(sNotice.task);
    // Copied and cleared before the calls below, so that they see no notice and the freeze is
    // lifted once only.
    const Notice ended = sNotice;
    sNotice = {};
    if (ended.robbed != 0) {
        UndergroundFlags_ClearShown(OwnId());
        UndergroundMessageBox_Close(FlagBox());
    }
    Unfreeze(ended.freeze);
}

void NoticeTask(SysTask *, void *)
{
    // Polls the box, since its closing doesn't call back.
    if (UndergroundMessageBox_IsOpen(FlagBox()) == 0) {
        EndNotice();
    }
}

// The message in box 638, closed by A; the own player stays frozen until
// then. A notice still up is closed first so that no freeze is left over.
void ShowFlagMessage(u32 message, const TrainerInfo *name, u32 freeze = kFreezePlain, bool robbed = false)
{
    // The old freeze has to be lifted before the new one is set. Two carrying notices in a row
    // both use reason 2: in the other order, ending the first would free the player under the
    // second.
    EndNotice();
    Freeze(freeze);
    UndergroundMessageBox *box = FlagBox();
    if (box != nullptr && name != nullptr) {
        // Filled in before the entry is shown, so that the text can use the name.
        UndergroundMessageBox_SetPlayerName(box, 0, name);
    }
    UndergroundMessageBox_ShowEntry(box, message, 1, nullptr);
    sNotice.freeze = freeze;
    sNotice.robbed = robbed ? 1 : 0;
    sNotice.task = SysTask_Create(NoticeTask, nullptr, 100);
}

void EndRobWatch(u32 id)
{
    sFlags.robbed[id] = 0;
    sFlags.watchFrames[id] = 0;
}

// A robbed player is let go after a second, or as soon as it is gone (a
// player who comes back under that id moves freely).
void RobWatchTask(SysTask *, void *)
{
    bool watching = false;
    for (u32 id = 0; id < kIds; id++) {
        if (sFlags.robbed[id] == 0) {
            continue;
        }
        // The count rises only while the player is connected. With a limit of 60 the player is
        // freed on the 61st call, and a lost connection frees it at once.
        if (Link().isConnected(id) == 0 || ++sFlags.watchFrames[id] > kRobWatchFrames) {
            EndRobWatch(id);
        } else {
            watching = true;
        }
    }
    if (!watching) {
        // The task ends itself once nobody is left; the next StartRobWatch makes a new one.
        SysTask_Remove(sRobWatch);
        sRobWatch = nullptr;
    }
}

void StartRobWatch(u32 id)
{
    sFlags.robbed[id] = 1;
    // A second robbery during the watch starts the count over.
    sFlags.watchFrames[id] = 0;
    if (sRobWatch == nullptr) {
        sRobWatch = SysTask_Create(RobWatchTask, nullptr, 100);
    }
}

void BackToUndergroundMusic()
{
    Sound_FadeOutThenPlayBgm(0, kMusicUnderground, 60, 0, 127);
}

void SetCarrier(u32 netId, const TrainerInfo *flag, u32 carrier)
{
    UndergroundCarrierRecord &record = sFlags.carriers[netId];
    // A null flag keeps the stored one and changes only the carrier number.
    if (flag != nullptr) {
        std::memcpy(record.flag, flag, sizeof record.flag);
    }
    record.carrier = static_cast<u16>(carrier);
}

// Meant for the host, because UndergroundFlags_HandleEvent takes an event from id 0 only. Each id
// is cut down to one byte, and the three bytes are the least size that handler accepts.
void Broadcast(u8 event, u32 a, u32 b)
{
    const u8 data[3] = { event, static_cast<u8>(a), static_cast<u8>(b) };
    Link().sendServer(UNDERGROUND_CMD_FLAG_EVENT, data, sizeof data);
}

UndergroundBlock *Block()
{
    return UndergroundBlock_Get(Save());
}

void AddRecord(u32 word)
{
    UndergroundBlock_AddRecord(Block(), word, 1);
}

FieldSystem *Field()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->fieldSystem : nullptr;
}

void StopPlayer(u32 id)
{
    CommPlayer_SetPlayerInputState(id, 0);
}

// The robbed player's side. Any interaction under way is cancelled first, as the notice takes over
// the screen.
void ShowRobbedNotice(u32 robber, bool stolen)
{
    UndergroundVisit_CancelInteraction();
    CommPlayer_SendInputState(0);
    const u32 own = OwnId();
    if (stolen) {
        // A carrying mark is passed over by both calls below, so it is taken off first. The held
        // mark has to be set last, or the clearing would remove it again.
        sFlags.mark[own] = UNDERGROUND_MARK_NONE;
        UndergroundFlags_ClearShown(own);
        UndergroundFlags_ShowCaught(own);
    }
    ShowFlagMessage(stolen ? kMsgRobbed : kMsgRetakenFromOwn, Link().profile(robber), kFreezeRobbed, true);
    BackToUndergroundMusic();
    Sound_PlayEffect(kSoundRobbed);
}

// Applies a delivery by player a, whoever that is: the own player gets the records, sound and
// message, and the others only lose the mark and the flag.
void DeliverEvent(u32 a)
{
    const u32 own = OwnId();
    sFlags.mark[a] = UNDERGROUND_MARK_NONE;
    UndergroundFlags_ClearShown(a);
    if (a == own) {
        const u32 before = UndergroundFlags_GetCapturedCount();
        // The level is taken before the record goes up, to be compared with the level after it.
        // With 9 flags it is 2; the tenth makes it 3, so the level-up starts.
        const u32 level = UndergroundFlags_LevelOf(before);
        AddRecord(UNDERGROUND_RECORD_FLAGS_CAPTURED);
        UndergroundField_SetFlag(Field(), kDeliveredFlag);
        // The record above counts without this, but the news and the visit's count need a flag to
        // name.
        if (sFlags.carrying[a] != 0) {
            UndergroundField_RecordFlagCaptured(Field(), &sFlags.carried[a]);
            if (sFlags.deliveredThisVisit != kNotCounted) {
                sFlags.deliveredThisVisit++;
            }
        }
        Sound_PlayEffect(kSoundDeliver);
        if (UndergroundFlags_LevelOf(UndergroundFlags_GetCapturedCount()) == level) {
            ShowFlagMessage(kMsgDelivered, nullptr);
        } else {
            // The level-up's messages hold the freeze until they end.
            CommPlayer_StopInput();
            const u8 old = static_cast<u8>(level);
            // It is the level before the delivery that is sent. From 9 flags to 10 it is 2, which
            // comes back through the host and picks message 16 and model 319.
            Link().send(UNDERGROUND_CMD_LEVEL_REQUEST, &old, 1);
        }
        BackToUndergroundMusic();
    }
    const TrainerInfo *ownProfile = Link().profile(own);
    // Runs on the machine of the player whose flag was brought home by a.
    if (sFlags.carrying[a] != 0 && ownProfile != nullptr
        && TrainerInfo_IsSamePlayer(&sFlags.carried[a], ownProfile) != 0) {
        UndergroundField_RecordFlagLost(Field(), Link().profile(a));
    }
    // Comes last because it wipes carried[a], which the checks and records above still read.
    UndergroundFlags_Deliver(a);
}

// Player a robs player b; both ids have been checked and differ. On every way out that shows a no
// message, a's input is given back if a is the own player, except when a's profile is gone.
void RobEvent(u32 a, u32 b)
{
    const u32 own = OwnId();
    const TrainerInfo *robber = Link().profile(a);
    // A robber without a profile can't take the flag, so b loses it and nobody gains it.
    if (robber == nullptr) {
        UndergroundFlags_Drop(b);
        return;
    }
    // The flag was lost between the host's decision and this event. The host has already stopped
    // the robber, so the robber is let go here.
    if (sFlags.carrying[b] == 0) {
        if (a == own) {
            CommPlayer_RestartInput();
        }
        return;
    }
    // The robber took back its own flag: it is dropped rather than carried, and another record
    // counts it.
    if (TrainerInfo_IsSamePlayer(&sFlags.carried[b], robber) != 0) {
        UndergroundFlags_Drop(b);
        if (a == own) {
            AddRecord(UNDERGROUND_RECORD_FLAGS_RETAKEN);
            ShowFlagMessage(kMsgRetaken, nullptr);
            Sound_PlayEffect(kSoundRob);
        }
        if (b == own) {
            ShowRobbedNotice(a, false);
        }
        UndergroundBases_SetFlagRetakenNews(a);
        return;
    }
    // Fails when the robber carries a flag already; then b keeps its own load.
    if (UndergroundFlags_Move(a, b) == 0) {
        if (a == own) {
            CommPlayer_RestartInput();
        }
        return;
    }
    if (a == own) {
        AddRecord(UNDERGROUND_RECORD_FLAGS_STOLEN);
        ShowFlagMessage(kMsgStolen, Link().profile(b), kFreezeStolen);
        Sound_PlayBgm(kMusicCarrying);
        Sound_PlayEffect(kSoundRob);
    }
    if (b == own) {
        ShowRobbedNotice(a, true);
    }
    UndergroundBases_SetFlagStolenNews(a, b);
}

// Doesn't give the input back, so a caller that ends the messages properly has to do it first.
void EndLevelUp()
{
    if (sLevelUp.task != nullptr) {
        SysTask_Remove(sLevelUp.task);
    }
    sLevelUp = {};
}

void LevelUpTask(SysTask *, void *)
{
    UndergroundMessageBox *box = FlagBox();
    const bool pressed = (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
    switch (sLevelUp.state) {
    case 0:
        CommPlayer_StopInput();
        if (box != nullptr) {
            UndergroundMessageBox_ShowEntry(box, kMsgDelivered, 0, nullptr);
        }
        Sound_PlayEffect(kSoundLevelUp);
        sLevelUp.state = 1;
        break;
    case 1:
    case 2:
        // A press counts only when the text has finished printing. Without a box, a press alone
        // moves on.
        if (!pressed || (box != nullptr && UndergroundMessageBox_IsPrinting(box) != 0)) {
            break;
        }
        if (sLevelUp.state == 1) {
            if (box != nullptr) {
                UndergroundMessageBox_ShowEntry(box, sLevelUp.level + kLevelMessageBase, 0, nullptr);
            }
            sLevelUp.state = 2;
            break;
        }
        // Remembered even if no PC stands to be changed now, so that UndergroundFlags_GetPcModel
        // can still give it out.
        sFlags.pcModel = sLevelUp.level + kPcModelBase;
        UndergroundField_ReplaceBasePc(Field(), sFlags.pcModel);
        if (box != nullptr) {
            UndergroundMessageBox_Close(box);
        }
        CommPlayer_RestartInput();
        // Removes the task that is running and resets the state to 0 for the next level-up.
        EndLevelUp();
        break;
    default:
        EndLevelUp();
        break;
    }
}

} // namespace

void UndergroundFlags_Init()
{
    sFlags = {};
    for (u32 i = 0; i < kIds; i++) {
        // Zero would name the host as the carrier of each flag, so the empty value is written out.
        sFlags.carriers[i].carrier = UNDERGROUND_NO_CARRIER;
    }
}

void UndergroundFlags_Free()
{
    // More than four deliveries in one visit make the news.
    if (sFlags.deliveredThisVisit != kNotCounted && sFlags.deliveredThisVisit > 4) {
        UndergroundField_RecordFlagsDelivered(Field(), std::min<u32>(sFlags.deliveredThisVisit, 999));
    }
    EndLevelUp();
    EndNotice();
    for (u32 i = 0; i < kIds; i++) {
        // The handles have to be given back before UndergroundFlags_Init zeroes them, or the marks
        // would stay with nobody to remove them.
        UndergroundPlayers_RemoveMark(i);
    }
    if (sRobWatch != nullptr) {
        SysTask_Remove(sRobWatch);
        sRobWatch = nullptr;
    }
    UndergroundFlags_Init();
}

void UndergroundFlags_Install()
{
    struct Row {
        u32 command;
        CommCmdHandler handler;
    };
    static constexpr Row kCommands[] = {
        { UNDERGROUND_CMD_OBJECT_ANSWER, UndergroundPlayers_HandleEventRequest },
        { UNDERGROUND_CMD_PLAYER_EVENT, UndergroundPlayers_HandleEvent },
        { UNDERGROUND_CMD_MENU_REQUEST, UndergroundMenu_HandleRequest },
        { UNDERGROUND_CMD_MENU_ANSWER, UndergroundMenu_HandleAnswer },
        { UNDERGROUND_CMD_FLAG_REQUEST, UndergroundFlags_HandleEventRequest },
        { UNDERGROUND_CMD_FLAG_EVENT, UndergroundFlags_HandleEvent },
        { UNDERGROUND_CMD_FLAG_INFO, UndergroundFlags_HandleFlagInfo },
        { UNDERGROUND_CMD_FLAG_CARRIER, UndergroundFlags_HandleCarrier },
        { UNDERGROUND_CMD_FLAG_ACK, UndergroundFlags_HandleAcknowledge },
        { UNDERGROUND_CMD_LEVEL_REQUEST, UndergroundFlags_HandleLevelRequest },
        { UNDERGROUND_CMD_LEVEL_UP, UndergroundFlags_HandleLevelUp },
    };
    // Everyone installs requests and answers alike; each handler checks for itself whether it is
    // on the host or was sent by it.
    for (const Row &row : kCommands) {
        FieldComm_SetHandler(row.command, row.handler, nullptr);
    }
}

u32 UndergroundFlags_IsCarrying(u32 netId)
{
    return netId < kIds && sFlags.carrying[netId] != 0 ? 1 : 0;
}

// Points into the shared state, so the contents change when that player's flag is dropped. Copy it
// to keep it longer.
const TrainerInfo *UndergroundFlags_GetFlag(u32 netId)
{
    return UndergroundFlags_IsCarrying(netId) != 0 ? &sFlags.carried[netId] : nullptr;
}

u32 UndergroundFlags_Give(u32 netId, u32 ownerId)
{
    // One flag at a time: a player who carries one gets no second.
    if (netId >= kIds || ownerId >= kIds || sFlags.carrying[netId] != 0) {
        return 0;
    }
    const TrainerInfo *owner = Link().profile(ownerId);
    if (owner == nullptr) {
        return 0;
    }
    // The owner's info is copied, so the flag stays valid when the owner leaves.
    sFlags.carried[netId] = *owner;
    sFlags.carrying[netId] = 1;
    sFlags.mark[netId] = UNDERGROUND_MARK_CARRYING;
    SetCarrier(netId, owner, netId);
    // Only the owner's own machine adds this to its records.
    if (ownerId == OwnId()) {
        AddRecord(UNDERGROUND_RECORD_OWN_FLAG_TAKEN);
    }
    return 1;
}

// Clears a player's flag whether or not there was one. The mark's object stays on the map until
// UndergroundFlags_ClearShown or the next UndergroundPlayers_UpdateMark takes it away.
u32 UndergroundFlags_Drop(u32 netId)
{
    if (netId >= kIds) {
        return 0;
    }
    sFlags.carrying[netId] = 0;
    sFlags.carried[netId] = {};
    sFlags.mark[netId] = UNDERGROUND_MARK_NONE;
    sFlags.carriers[netId].carrier = UNDERGROUND_NO_CARRIER;
    return 1;
}

u32 UndergroundFlags_Move(u32 toId, u32 fromId)
{
    if (toId >= kIds || fromId >= kIds || toId == fromId || sFlags.carrying[toId] != 0
        || sFlags.carrying[fromId] == 0) {
        return 0;
    }
    // Copied before the drop below, which empties the giver's entry.
    sFlags.carried[toId] = sFlags.carried[fromId];
    sFlags.carrying[toId] = 1;
    sFlags.mark[toId] = UNDERGROUND_MARK_CARRYING;
    SetCarrier(toId, &sFlags.carried[toId], toId);
    UndergroundFlags_Drop(fromId);
    return 1;
}

void UndergroundFlags_Deliver(u32 netId)
{
    if (netId >= kIds) {
        return;
    }
    if (netId == OwnId() && sFlags.carrying[netId] != 0) {
        // Moves the list down by one and lets the oldest fall off the end. The two ranges overlap,
        // so memmove is needed, not memcpy.
        std::memmove(&sFlags.delivered[1], &sFlags.delivered[0],
            sizeof(TrainerInfo) * (UNDERGROUND_DELIVERED_KEPT - 1));
        sFlags.delivered[0] = sFlags.carried[netId];
        if (sFlags.deliveredCount < UNDERGROUND_DELIVERED_KEPT) {
            sFlags.deliveredCount++;
        }
        UndergroundBlock_AddCapturedFlag(Block(), &sFlags.carried[netId]);
    }
    UndergroundFlags_Drop(netId);
}

void UndergroundFlags_KeepOwnFlag()
{
    const u32 own = OwnId();
    const bool kept = own < kIds && sFlags.carrying[own] != 0;
    // Saved before the loop, which clears all entries including this one.
    const TrainerInfo flag = kept ? sFlags.carried[own] : TrainerInfo {};
    for (u32 i = 0; i < kIds; i++) {
        UndergroundFlags_Drop(i);
    }
    if (kept) {
        // The own flag goes on under id 0: a player who carried it as id 3 has it in entry 0
        // afterwards and entry 3 is empty.
        sFlags.carried[0] = flag;
        sFlags.carrying[0] = 1;
        sFlags.mark[0] = UNDERGROUND_MARK_CARRYING;
        SetCarrier(0, &flag, 0);
    }
}

void UndergroundFlags_ClearOwners()
{
    for (UndergroundCarrierRecord &record : sFlags.carriers) {
        record.carrier = UNDERGROUND_NO_CARRIER;
    }
}

void UndergroundFlags_SendOwnFlag()
{
    sFlags.tableAcked = 0;
    const TrainerInfo *own = UndergroundFlags_GetFlag(OwnId());
    TrainerInfo empty {};
    // Without a flag an all-zero record is sent; the host knows it by the empty name.
    Link().send(UNDERGROUND_CMD_FLAG_INFO, own != nullptr ? own : &empty, sizeof(TrainerInfo));
}

u32 UndergroundFlags_IsAcknowledged()
{
    return sFlags.tableAcked;
}

u32 UndergroundFlags_IsTableSending()
{
    return sFlags.tableSending;
}

u32 UndergroundFlags_GetMark(u32 netId)
{
    return netId < kIds ? sFlags.mark[netId] : 0u;
}

void UndergroundPlayers_RemoveMark(u32 netId)
{
    if (netId >= kIds || sFlags.markObject[netId] == nullptr) {
        return;
    }
    UndergroundVisit *visit = UndergroundVisit_Get();
    UndergroundField_RemoveMark(visit != nullptr ? visit->fieldSystem : nullptr, sFlags.markObject[netId]);
    // Only the object goes. If mark is still set, the next update makes a new one.
    sFlags.markObject[netId] = nullptr;
}

void UndergroundFlags_ClearShown(u32 netId)
{
    // Carrying outranks the other marks: it ends through UndergroundFlags_Drop, not here.
    if (netId < kIds && sFlags.mark[netId] != UNDERGROUND_MARK_CARRYING) {
        sFlags.mark[netId] = UNDERGROUND_MARK_NONE;
        UndergroundPlayers_RemoveMark(netId);
    }
}

void UndergroundFlags_ShowCaught(u32 netId)
{
    if (netId < kIds && sFlags.mark[netId] != UNDERGROUND_MARK_CARRYING) {
        sFlags.mark[netId] = UNDERGROUND_MARK_HELD;
    }
}

void UndergroundFlags_ShowFreed(u32 netId)
{
    if (netId < kIds && sFlags.mark[netId] != UNDERGROUND_MARK_CARRYING) {
        sFlags.mark[netId] = UNDERGROUND_MARK_FREED;
        // UndergroundPlayers_UpdateMark makes an object only when none is up, so the old one has
        // to go for the freed effect to appear.
        UndergroundPlayers_RemoveMark(netId);
    }
}

// Brings the object on the map in line with mark: made when missing, removed when there is no
// mark. Nothing changes while the visit is paused.
void UndergroundPlayers_UpdateMark(u32 netId)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    const CommPlayerMan *man = CommPlayer_GetMan();
    if (netId >= kIds || visit == nullptr || visit->paused != 0) {
        return;
    }
    const u8 mark = sFlags.mark[netId];
    // Without a figure a freed mark still lasts one frame: no stale
    // one-shot waits for a figure to come.
    if (man == nullptr || man->avatars[netId] == nullptr) {
        if (mark == UNDERGROUND_MARK_FREED) {
            sFlags.mark[netId] = UNDERGROUND_MARK_NONE;
        }
        return;
    }
    // Indexed by the mark's value, so a new kind of mark needs an entry here.
    static constexpr u32 kEffects[] = { 0, 5, 6, 7 };
    if (mark == UNDERGROUND_MARK_NONE) {
        UndergroundPlayers_RemoveMark(netId);
        return;
    }
    if (sFlags.markObject[netId] == nullptr) {
        // If none could be made the handle stays null and the next call tries again.
        sFlags.markObject[netId] = UndergroundField_AddMark(visit->fieldSystem, man->avatars[netId], kEffects[mark]);
    }
    // The freed mark is a one-shot: gone with the next frame.
    if (mark == UNDERGROUND_MARK_FREED) {
        // The object stays for now; the next call finds no mark and removes it.
        sFlags.mark[netId] = UNDERGROUND_MARK_NONE;
    }
}

u32 UndergroundPlayers_SetShownPosition(u32 netId, u32 x, u32 z, u32 facing)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || netId >= kIds) {
        return 0;
    }
    UndergroundVisit *visit = UndergroundVisit_Get();
    FieldSystem *fieldSystem = visit != nullptr ? visit->fieldSystem : nullptr;
    // No visit counts as paused: the position is still set, but without bursts and without
    // touching the mark.
    const bool paused = visit == nullptr || visit->paused != 0;
    CommPlayerPos &shown = man->shown[netId];
    // A puff where the player vanishes and another where he appears.
    if (!paused) {
        UndergroundField_AddTrapBurst(fieldSystem, shown.x, shown.z);
    }
    shown.x = static_cast<u16>(x);
    shown.z = static_cast<u16>(z);
    shown.direction = static_cast<u8>(facing & 3);
    if (!paused) {
        UndergroundField_AddTrapBurst(fieldSystem, static_cast<s32>(x), static_cast<s32>(z));
        UndergroundFlags_ClearShown(netId);
    }
    return 1;
}

u32 UndergroundPlayers_GetX(u32 netId)
{
    return CommPlayer_GetX(netId);
}

u32 UndergroundPlayers_GetZ(u32 netId)
{
    return CommPlayer_GetZ(netId);
}

// Sets the ruling position one tile ahead of (x, z) in the facing direction and marks it as
// changed.
void UndergroundPlayers_SetTarget(u32 netId, u32 x, u32 z, u32 facing)
{
    // By facing, 0 up, 1 down, 2 left, 3 right: from (10, 20) facing 2 the target is (9, 20).
    static constexpr s32 kStepX[4] = { 0, 0, -1, 1 };
    static constexpr s32 kStepZ[4] = { -1, 1, 0, 0 };
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || netId >= kIds) {
        return;
    }
    CommPlayerPos &target = man->ruling[netId];
    target.x = static_cast<u16>(static_cast<s32>(x) + kStepX[facing & 3]);
    target.z = static_cast<u16>(static_cast<s32>(z) + kStepZ[facing & 3]);
    target.direction = static_cast<u8>(facing & 3);
    man->dirty[netId] = 1;
}

void *UndergroundPlayers_GetMarkObject(u32 netId)
{
    return netId < kIds ? sFlags.markObject[netId] : nullptr;
}

UndergroundCarrierRecord UndergroundFlags_GetCarrierRecord(u32 netId)
{
    if (netId >= kIds) {
        UndergroundCarrierRecord none {};
        none.carrier = UNDERGROUND_NO_CARRIER;
        return none;
    }
    return sFlags.carriers[netId];
}

u32 UndergroundFlags_GetDeliveredThisVisit()
{
    return sFlags.deliveredThisVisit;
}

// Read from the saved records, so it covers more than this visit, unlike the visit's delivery
// count.
u32 UndergroundFlags_GetCapturedCount()
{
    return UndergroundBlock_GetRecord(Block(), UNDERGROUND_RECORD_FLAGS_CAPTURED);
}

const TrainerInfo *UndergroundFlags_GetDelivered(u32 n)
{
    return n < sFlags.deliveredCount ? &sFlags.delivered[n] : nullptr;
}

u32 UndergroundFlags_LevelOf(u32 captured)
{
    // 0 flags give level 0, 1 to 2 give 1, 3 to 9 give 2, 10 to 49 give 3, and 50 or more give 4.
    return captured >= 50 ? 4 : captured >= 10 ? 3 : captured >= 3 ? 2 : captured >= 1 ? 1 : 0;
}

u32 UndergroundFlags_GetPcModel()
{
    // 0 until a level-up has finished, and again after UndergroundFlags_Init.
    return sFlags.pcModel;
}

// Decides on the host what comes of one player acting on another. 0 means no flag is involved and
// nothing was sent. The flag itself moves only when the event is handled.
u32 UndergroundFlags_StartSteal(u32 requester, u32 target)
{
    if (requester >= kIds) {
        return 0;
    }
    u8 event = 0;
    // Tested first: a player with a flag can't rob, and only learns that it is carrying. The
    // target may be out of range then, as that event doesn't use it.
    if (sFlags.carrying[requester] != 0) {
        event = UNDERGROUND_FLAG_EVENT_CARRYING;
    } else if (target < kIds && sFlags.carrying[target] != 0) {
        event = UNDERGROUND_FLAG_EVENT_ROB;
        StartRobWatch(target);
        StopPlayer(target);
    } else {
        return 0;
    }
    StopPlayer(requester);
    Broadcast(event, requester, target);
    return 1;
}

// Returns 1 when the player carries a flag and has been told so; the caller should then leave the
// action undone.
u32 UndergroundFlags_RefuseAction(u32 requester)
{
    if (UndergroundFlags_IsCarrying(requester) == 0) {
        return 0;
    }
    Broadcast(UNDERGROUND_FLAG_EVENT_REFUSED, requester, 0);
    return 1;
}

u32 UndergroundFlags_IsRobbed(u32 netId)
{
    return netId < kIds ? sFlags.robbed[netId] : 0u;
}

// Returns 1 only for the first talk with a partner, so repeated talks aren't counted again.
u32 UndergroundFlags_CountTalk(u32 partner)
{
    if (partner >= kIds || sFlags.talkedWith[partner] != 0) {
        return 0;
    }
    sFlags.talkedWith[partner]++;
    return 1;
}

void UndergroundFlags_OnPlayerLeft()
{
    // The call doesn't say who left, so all entries are cleared, and talks with those who stayed
    // count anew.
    std::memset(sFlags.talkedWith, 0, sizeof sFlags.talkedWith);
}

void UndergroundFlags_HandleFlagInfo(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < sizeof(TrainerInfo) || data == nullptr) {
        return;
    }
    TrainerInfo flag;
    std::memcpy(&flag, data, sizeof flag);
    // An empty name means the player has no flag; its carrier number is then left as it was.
    SetCarrier(netId, &flag, flag.name[0] != 0 ? netId : sFlags.carriers[netId].carrier);
    for (u32 i = 0; i < kIds; i++) {
        if (sFlags.carriers[i].carrier != UNDERGROUND_NO_CARRIER) {
            // The receiver uses this number as an index, so it has to match the entry's place in
            // the table.
            sFlags.carriers[i].carrier = static_cast<u16>(i);
            Link().sendServer(UNDERGROUND_CMD_FLAG_CARRIER, &sFlags.carriers[i], sizeof(UndergroundCarrierRecord));
        }
    }
    const u8 id = static_cast<u8>(netId);
    // Sent after the records, so that it marks the end of the table.
    Link().sendServer(UNDERGROUND_CMD_FLAG_ACK, &id, 1);
    sFlags.tableSending = 1;
}

void UndergroundFlags_HandleCarrier(u32 netId, u32 size, const void *data, void *)
{
    if (netId != kHost || size < sizeof(UndergroundCarrierRecord) || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // The record is 32 bytes of trainer info and then the carrier, low byte first: bytes 3 and 0
    // give player 3. A number that is no player is dropped below.
    const u32 carrier = bytes[32] | bytes[33] << 8;
    if (carrier >= kIds) {
        return;
    }
    std::memcpy(&sFlags.carried[carrier], bytes, sizeof(TrainerInfo));
    sFlags.carrying[carrier] = 1;
    sFlags.mark[carrier] = UNDERGROUND_MARK_CARRYING;
}

void UndergroundFlags_HandleAcknowledge(u32 netId, u32 size, const void *data, void *)
{
    if (netId != kHost || size < 1 || data == nullptr) {
        return;
    }
    if (*static_cast<const u8 *>(data) == OwnId()) {
        sFlags.tableAcked = 1;
    }
    // Cleared for everyone, also when the acknowledgement names another player.
    sFlags.tableSending = 0;
}

void UndergroundFlags_HandleEventRequest(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < 1 || data == nullptr) {
        return;
    }
    // Players may ask only for a drop or a delivery. Other events are ignored here, since the host
    // raises them itself.
    const u8 event = *static_cast<const u8 *>(data);
    if (event == UNDERGROUND_FLAG_EVENT_DROP) {
        Broadcast(event, netId, 0);
    } else if (event == UNDERGROUND_FLAG_EVENT_DELIVER) {
        Broadcast(event, netId, 0);
        StopPlayer(netId);
    }
}

void UndergroundFlags_HandleEvent(u32 netId, u32 size, const void *data, void *)
{
    if (netId != kHost || size < 3 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    const u32 a = bytes[1];
    const u32 b = bytes[2];
    // Checked for all events, because a indexes the tables in each case that changes them.
    if (a >= kIds) {
        return;
    }
    const bool own = a == OwnId();
    switch (bytes[0]) {
    case UNDERGROUND_FLAG_EVENT_DROP:
        // A drop that arrives when the flag is already gone shows no message.
        if (sFlags.carrying[a] != 0) {
            UndergroundFlags_Drop(a);
            UndergroundFlags_ClearShown(a);
            if (own) {
                ShowFlagMessage(kMsgDropped, nullptr);
                BackToUndergroundMusic();
            }
        }
        break;
    case UNDERGROUND_FLAG_EVENT_DELIVER:
        DeliverEvent(a);
        break;
    case UNDERGROUND_FLAG_EVENT_ROB:
        // Only the robbery names a second player: one outside 0-7 drops it.
        if (b < kIds && b != a) {
            RobEvent(a, b);
        }
        break;
    case UNDERGROUND_FLAG_EVENT_CARRYING:
        if (own) {
            ShowFlagMessage(kMsgCarrying, nullptr, kFreezeCarrying);
        }
        break;
    case UNDERGROUND_FLAG_EVENT_REFUSED:
        if (own) {
            ShowFlagMessage(kMsgRefused, nullptr, kFreezeRefused);
        }
        break;
    default:
        break;
    }
}

void UndergroundFlags_HandleLevelRequest(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < 1 || data == nullptr) {
        return;
    }
    // The id comes from the link, not from the data, and the level is passed back as sent.
    const u8 answer[2] = { static_cast<u8>(netId), *static_cast<const u8 *>(data) };
    Link().sendServer(UNDERGROUND_CMD_LEVEL_UP, answer, sizeof answer);
}

void UndergroundFlags_HandleLevelUp(u32 netId, u32 size, const void *data, void *)
{
    if (netId != kHost || size < 2 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // The level picks a message and a model: one past the last is dropped.
    if (bytes[0] != OwnId() || bytes[1] > UNDERGROUND_MAX_BASE_LEVEL) {
        return;
    }
    if (sLevelUp.task != nullptr) {
        // A level-up still on screen runs to its end; the new one is dropped.
        return;
    }
    sLevelUp.level = bytes[1];
    sLevelUp.task = SysTask_Create(LevelUpTask, nullptr, 100);
}

void UndergroundPlayers_HandleEventRequest(u32 netId, u32, const void *, void *)
{
    if (!FromPlayerOnHost(netId)) {
        return;
    }
    const u8 id = static_cast<u8>(netId);
    Link().sendServer(UNDERGROUND_CMD_PLAYER_EVENT, &id, 1);
}

void UndergroundPlayers_HandleEvent(u32 netId, u32 size, const void *data, void *)
{
    if (netId != kHost || size != 1 || data == nullptr) {
        return;
    }
    UndergroundVisit_SetPlayerEvent(*static_cast<const u8 *>(data));
}

void UndergroundMenu_HandleRequest(u32 netId, u32, const void *, void *)
{
    if (!FromPlayerOnHost(netId)) {
        return;
    }
    u8 answer = kMenuRefused;
    // A stopped or held player gets no menu. Since a granted request stops the player below,
    // asking again at once is refused.
    if (CommPlayer_GetPlayerInputState(netId) != 0 && Underground_IsHeld(netId) == 0) {
        answer = sFlags.carrying[netId] != 0 ? kMenuCarrier : kMenuOpen;
    }
    const u8 data[2] = { answer, static_cast<u8>(netId) };
    Link().sendServer(UNDERGROUND_CMD_MENU_ANSWER, data, sizeof data);
    if (answer != kMenuRefused) {
        StopPlayer(netId);
    }
}

void UndergroundMenu_HandleAnswer(u32 netId, u32 size, const void *data, void *)
{
    if (netId != kHost || size < 2 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    if ((bytes[0] != kMenuOpen && bytes[0] != kMenuCarrier) || bytes[1] != OwnId() || sFlags.menuOpen != 0) {
        return;
    }
    // Set before the menu opens, so that the closing callback always finds it to clear.
    sFlags.menuOpen = 1;
    sFlags.menuKind = bytes[0];
    // The menus give the field's input back themselves (or keep it for
    // what they hand over to).
    const auto closed = [](u32) { sFlags.menuOpen = 0; };
    FieldSystem *fieldSystem = UndergroundVisit_Get() != nullptr ? UndergroundVisit_Get()->fieldSystem : nullptr;
    if (bytes[0] == kMenuCarrier) {
        Underground_OpenFlagPrompt(closed, fieldSystem);
    } else {
        Underground_OpenStartMenu(closed, fieldSystem);
    }
}

u32 UndergroundMenu_IsOpen()
{
    return sFlags.menuOpen;
}

u32 UndergroundMenu_GetOpenedKind()
{
    return sFlags.menuKind;
}

void UndergroundMenu_Close()
{
    // Gives the input back as well, which the closing callback above leaves to the menus.
    sFlags.menuOpen = 0;
    CommPlayer_RestartInput();
}
