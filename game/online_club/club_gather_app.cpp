/*
 * Runs the room where a host, net id 0, gathers players over the online link. The process's main
 * step calls ClubRoom_Frame between an opening and a closing wipe; it checks the connections,
 * steps the host's or the guest's states, then refreshes list, characters and palette. Commands
 * and disconnects arrive through callbacks that write into the shared ClubRoomWork, where the
 * frame finds them. Link calls of the room's logic go through a replaceable table, and drawing is
 * skipped without a display, so the logic can run without either.
 */
#include "game/online_club/club_gather_app.h"
#include "game/online_club/club_gather_display.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/link/club_room_comm.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/wireless_icon.h"
#include "game/online/online_match.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Heap ids. The room heap holds the application's data, display and journal entry; the voice heap
// is created just for a room that really runs.
constexpr u32 kRoomHeap = 96;
constexpr u32 kVoiceHeap = 97;
constexpr u32 kRoomHeapSize = 0x18000;
constexpr u32 kVoiceHeapSize = 0xA000;
// An appearance value; that it equals the voice heap's id means nothing.
constexpr u32 kGenderAppearance = 97;
constexpr u32 kRestoredVolume = 120;

// Indexed by net id. The last number of a row matches kEntranceByFacing for the row's facing, 16
// for facing 1 for example, so change both together.
constexpr ClubRoomSpot kSpots[CLUB_ROOM_PLAYERS] = {
    { 208, 48, 1, 16 },
    { 232, 72, 2, 20 },
    { 208, 96, 0, 24 },
    { 184, 72, 3, 28 },
};
// Entrance frames by facing: 16 plus 8, 0, 4, 12.
constexpr u8 kEntranceByFacing[4] = { 24, 16, 20, 28 };

// Falls from 5 to 0, rests there and climbs back. The 5s at the end meet the 5 at the start, so
// the cycle wraps without a jump.
constexpr u8 kPaletteRows[CLUB_ROOM_PALETTE_FRAMES] = { 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5 };

// The game's own services.
u32 InfoState(u32 netId)
{
    return CommInfo_GetState(netId);
}

// Finds the friend roster slot of a connected player, or CLUB_ROOM_NOT_IN_ROSTER without a save, a
// key or a match.
u32 RosterIndexOf(u32 netId)
{
    SaveData *save = CommState_GetSaveData();
    const u8 *key = CommInfo_GetFriendKey(netId);
    s32 slot = -1;
    // Found is the same key or the same profile (0 and 1); the slot is
    // then the friend's, otherwise a free one.
    const u32 match = save != nullptr && key != nullptr ? Comm_FindFriendKey(save, key, &slot) : COMM_FRIEND_NOT_FOUND;
    // The match is tested as well as the slot because a failed search can leave a free slot's
    // number, which would otherwise pass for a friend.
    if ((match != COMM_FRIEND_SAME_KEY && match != COMM_FRIEND_SAME_PROFILE) || slot < 0
        || slot >= static_cast<s32>(CLUB_ROOM_NOT_IN_ROSTER)) {
        return CLUB_ROOM_NOT_IN_ROSTER;
    }
    return static_cast<u32>(slot);
}

void BroadcastInfo()
{
    CommInfo_RelayAll();
}

// The link's work block, read as status records: the own one first, then one for each roster slot.
u8 *StatusTable()
{
    return static_cast<u8 *>(CommState_GetWorkBlock());
}

void PublishOwn(const u8 *record)
{
    OnlineMatch_SetOwnStatus(record, CLUB_STATUS_RECORD_SIZE);
}

// Uses the heap made in AppInit, so voice chat has to stop before AppExit destroys it.
void StartVoice()
{
    OnlineMatch_StartVoiceChat(kVoiceHeap);
}

// Nonzero lowers the current music for the voices, zero puts player 0 back to kRestoredVolume.
void MusicForVoice(u32 lowered)
{
    if (lowered != 0) {
        Sound_LowerForVoiceChat(Sound_GetCurrentBgm());
    } else {
        Sound_SetPlayerVolume(0, kRestoredVolume);
    }
}

// Without a match context nobody can come in: accepting has stopped.
u32 StopAccepting()
{
    return OnlineMatch_Exists() != 0 ? OnlineMatch_StopAccepting() : 1;
}

void SetServiceClub() {}

void AddJournal(SaveData *save)
{
    if (save == nullptr) {
        return;
    }
    // Allocated from the room heap, so this works only while the room is open.
    JournalEntry *entry = JournalEntry_NewInteraction(CLUB_ROOM_JOURNAL_CODE, kRoomHeap);
    Journal_AddEntry(Journal_GetTodayPage(SaveData_GetJournal(save), 1), entry, 4);
}

void PlaySound(u32 sound)
{
    Sound_PlayEffect(sound);
}

u32 IsOnlineService()
{
    return CommState_IsOnlineService() != 0 ? 1 : 0;
}

// Filled by position: the order must be that of ClubRoomLinkOps. Two entries of the same type
// swapped by mistake would still compile.
const ClubRoomLinkOps kGameOps = {
    IsOnlineService,
    Comm_GetCurrentNetId,
    CommInfo_Exists,
    InfoState,
    CommInfo_ClearPlayer,
    CommInfo_Accept,
    CommInfo_CountAcceptedPlayers,
    CommInfo_GetFirstArrived,
    RosterIndexOf,
    CommInfo_HasNewInfo,
    BroadcastInfo,
    CommInfo_SendOwnInfo,
    CommInfo_GetPlayerProfile,
    Comm_SendCommand,
    Comm_IsBroadcastQueued,
    Comm_IsPlayerConnected,
    Comm_GetConnectedCount,
    CommTiming_StartSync,
    CommTiming_IsSyncReached,
    CommTiming_SendSharedData,
    CommTiming_GetSharedData,
    CommTiming_ClearSharedData,
    CommState_GetOnlineStep,
    CommState_IsError,
    CommState_SetErrorCheck,
    CommState_RestartMatch,
    SetServiceClub,
    StatusTable,
    PublishOwn,
    OnlineMatch_SetVoiceChat,
    StartVoice,
    OnlineMatch_StopVoiceChat,
    MusicForVoice,
    OnlineMatch_SetEndWhenAlone,
    OnlineMatch_ResetStopAccepting,
    StopAccepting,
    AddJournal,
    Input_NewKeys,
    PlaySound,
};

// Replaced through ClubRoom_SetLinkOps; null brings the game's own table back.
const ClubRoomLinkOps *sOps = &kGameOps;

const ClubRoomLinkOps &Ops()
{
    return *sOps;
}

u8 *OwnRecord(ClubRoomWork *work)
{
    return work->statusTable;
}

// Reads as 0 without a status table, so callers need no check of their own.
u8 OwnByte(ClubRoomWork *work, u32 at)
{
    return work->statusTable != nullptr ? work->statusTable[at] : 0;
}

// Low byte first, whatever the alignment of the received data.
u32 ReadU16(const void *data, u32 at)
{
    const auto *bytes = static_cast<const u8 *>(data);
    return bytes[at] | bytes[at + 1] << 8;
}

// The top byte is widened before the shift, as shifting it as an int could reach the sign bit.
u32 ReadU32(const void *data, u32 at)
{
    const auto *bytes = static_cast<const u8 *>(data);
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<u32>(bytes[at + 3]) << 24;
}

// Turns a received number into a net id that can index the room's arrays, or CLUB_ROOM_NONE.
u32 AsNetId(u32 value)
{
    return value < CLUB_ROOM_PLAYERS ? value : CLUB_ROOM_NONE;
}

// Both states count as being in the room; an arrived player is still waiting for an answer.
bool IsAccepted(u32 state)
{
    return state == COMM_INFO_ACCEPTED || state == COMM_INFO_FINAL;
}

void OnAnswerReceived(void *work, u32 sender, const void *data)
{
    ClubRoom_OnAdmission(static_cast<ClubRoomWork *>(work), sender, data);
}

u32 OnStartReceived(void *work, u32 sender)
{
    return ClubRoom_OnStartCommand(static_cast<ClubRoomWork *>(work), sender);
}

void OnVoiceReceived(void *work, u32 sender, const void *data)
{
    ClubRoom_OnVoice(static_cast<ClubRoomWork *>(work), sender, data);
}

// The receivers get their work pointer from ClubRoomComm_SetTable, which AppInit sets and AppExit
// takes away.
const ClubRoomReceivers kReceivers = { OnAnswerReceived, OnStartReceived, OnVoiceReceived };

} // namespace

// An id out of range gets the first spot, so the reference is valid in every case.
const ClubRoomSpot &ClubRoom_GetSpot(u32 netId)
{
    return kSpots[netId < CLUB_ROOM_PLAYERS ? netId : 0];
}

void ClubRoom_SetLinkOps(const ClubRoomLinkOps *ops)
{
    sOps = ops != nullptr ? ops : &kGameOps;
}

const ClubRoomLinkOps &ClubRoom_GetLinkOps()
{
    return Ops();
}

// Prepares the work for a new room. Link calls are made here, so a replacement table has to be set
// before.
void ClubRoom_InitWork(ClubRoomWork *work, const ClubRoomArgs *args)
{
    std::memset(work, 0, sizeof *work);
    // Both arrays start equal, so the frame sees no voice change until a real one comes.
    for (u32 i = 0; i < CLUB_ROOM_PLAYERS; i++) {
        work->drawnVoice[i] = 1;
        work->voice[i] = 1;
    }
    if (args != nullptr) {
        work->activity = args->activity;
        work->minPlayers = args->minPlayers;
        work->maxPlayers = args->maxPlayers;
        work->save = args->save;
    }
    // Never more than the room's spots, never fewer than two.
    if (work->maxPlayers > CLUB_ROOM_PLAYERS || work->maxPlayers < 2) {
        work->maxPlayers = CLUB_ROOM_PLAYERS;
    }
    if (work->minPlayers < 2 || work->minPlayers > work->maxPlayers) {
        work->minPlayers = 2;
    }
    work->statusTable = Ops().statusTable();
    if (work->statusTable != nullptr) {
        // The voice setting starts as the player last wanted it.
        work->statusTable[CLUB_STATUS_VOICE_ACTIVE] = work->statusTable[CLUB_STATUS_VOICE_WANTED];
    }
    work->host = Ops().netId() == 0 ? 1 : 0;
    work->applicant = CLUB_ROOM_NONE;
    work->printing = 0;
    // Row 0 of the cycle is already in place, so the step continues with frame 1.
    work->paletteRow = kPaletteRows[0];
    work->paletteTimer = CLUB_ROOM_PALETTE_HOLD;
    work->paletteFrame = 1;
    work->checkConnections = 1;
}

// Only the host admits, starts and tells the voice states: the same
// commands from a guest are ignored.
void ClubRoom_OnAdmission(ClubRoomWork *work, u32 senderNetId, const void *data)
{
    if (work == nullptr || data == nullptr || work->host != 0 || senderNetId != 0) {
        return;
    }
    const u32 target = AsNetId(ReadU16(data, 0));
    if (target == CLUB_ROOM_NONE) {
        return;
    }
    u32 answer = ReadU32(data, 4);
    // An unknown answer counts as a refusal, which also keeps the index into kAnswers in range.
    if (answer > CLUB_ADMISSION_OUT_OF_TURN) {
        answer = CLUB_ADMISSION_REFUSED;
    }
    // The answer is about this player; it's left in work->answer for the guest's states to act on.
    if (target == Ops().netId()) {
        constexpr u8 kAnswers[3] = { CLUB_ANSWER_REFUSED, CLUB_ANSWER_ADMITTED, CLUB_ANSWER_OUT_OF_TURN };
        work->answer = kAnswers[answer];
        return;
    }
    // Another player was admitted. The flag waits for ClubRoom_TakeAdmissionNotices, since that
    // player's info may not be here yet. A refused player is forgotten at once.
    if (answer == CLUB_ADMISSION_ADMITTED) {
        work->admitted[target] = 1;
    } else if (Ops().infoExists() != 0) {
        Ops().clearPlayer(target);
    }
}

// Returns 1 just for the first start command from the host; repeats and other senders give 0.
u32 ClubRoom_OnStartCommand(ClubRoomWork *work, u32 senderNetId)
{
    if (work == nullptr || senderNetId != 0 || work->startReceived != 0) {
        return 0;
    }
    work->startReceived = 1;
    return 1;
}

void ClubRoom_OnVoice(ClubRoomWork *work, u32 senderNetId, const void *data)
{
    if (work == nullptr || data == nullptr || work->host != 0 || senderNetId != 0) {
        return;
    }
    // As many bytes as ClubRoom_BroadcastVoiceStates sends, one per net id.
    std::memcpy(work->voice, data, CLUB_ROOM_PLAYERS);
}

// Runs from the connection callback, so it only notes who left; ClubRoom_CheckConnections judges
// it in a later frame.
void ClubRoom_OnDisconnect(ClubRoomWork *work, u32 netId)
{
    if (work == nullptr || netId >= CLUB_ROOM_PLAYERS) {
        return;
    }
    work->left[netId] = 1;
    work->leftId[netId] = static_cast<u8>(netId);
}

// Moves the room to its error state when the link fails, the start countdown runs out or a player
// who belongs to the room leaves.
void ClubRoom_CheckConnections(ClubRoomWork *work)
{
    const ClubRoomLinkOps &ops = Ops();
    if (work->host == 0) {
        // The guest states listed here run without the check, so a lost connection doesn't pull
        // them into the error state.
        switch (work->state) {
        case 6:
        case 7:
        case 15:
        case 16:
        case 17:
            return;
        default:
            break;
        }
    } else {
        // The error state and those after it are left alone; otherwise the check would throw the
        // host back to the beginning of its error handling each frame.
        if (work->state >= CLUB_ROOM_HOST_ERROR && work->state <= 29) {
            return;
        }
        // A host still alone has no connection to lose. Without this return the test for
        // connections > 0 below would end an empty room at once.
        if (ops.onlineStep() <= 2 && ops.countAccepted() <= 1 && ops.connectedCount() == 0) {
            return;
        }
    }
    bool expired = false;
    // Counts only in frames that get past the returns above.
    if (work->startCountdownActive != 0) {
        if (work->startCountdown > 0) {
            work->startCountdown--;
        }
        expired = work->startCountdown <= 0;
    }
    bool leaving = false;
    // Every mark is used up here, whether or not it matters, so one departure is judged once.
    for (u32 i = 0; i < CLUB_ROOM_PLAYERS; i++) {
        if (work->left[i] == 0) {
            continue;
        }
        const u32 id = work->leftId[i] < CLUB_ROOM_PLAYERS ? work->leftId[i] : i;
        work->left[i] = 0;
        work->leftId[i] = 0;
        // Someone who was still waiting for an answer may go without ending the room.
        leaving = leaving || IsAccepted(ops.infoState(id));
    }
    const u32 connections = ops.connectedCount();
    // With three accepted players, two connections are too few and lead to the error state. Player
    // 0, the host, must be connected as well.
    const bool fine = ops.onlineStep() <= 2 && ops.isError() == 0 && ops.isConnected(0) != 0 && connections > 0
        && connections >= ops.countAccepted() && !expired && !leaving;
    if (!fine) {
        work->state = work->host != 0 ? CLUB_ROOM_HOST_ERROR : CLUB_ROOM_GUEST_ERROR;
    }
}

u8 ClubRoom_PaletteRow(u32 frame)
{
    return kPaletteRows[frame % CLUB_ROOM_PALETTE_FRAMES];
}

// Each row stays for CLUB_ROOM_PALETTE_HOLD + 1 calls: the hold is counted down to 0 and the next
// call changes the row.
void ClubRoom_PaletteStep(ClubRoomWork *work)
{
    if (work->paletteTimer > 0) {
        work->paletteTimer--;
        return;
    }
    work->paletteRow = kPaletteRows[work->paletteFrame % CLUB_ROOM_PALETTE_FRAMES];
    work->paletteTransfers++;
    work->paletteTimer = CLUB_ROOM_PALETTE_HOLD;
    work->paletteFrame = static_cast<u16>((work->paletteFrame + 1) % CLUB_ROOM_PALETTE_FRAMES);
}

// Host only: collects everyone's voice state and sends the whole array when one differs from the
// last.
void ClubRoom_BroadcastVoiceStates(ClubRoomWork *work)
{
    const ClubRoomLinkOps &ops = Ops();
    // New player info also triggers a send, even with equal states, but not while the info list's
    // end is still queued.
    bool changed = ops.infoChanged() != 0 && ops.isQueued(COMM_CMD_INFO_LIST_END) == 0;
    u32 accepted = ops.countAccepted();
    // The count is used as an index limit for work->voice, so it's capped at the array's size.
    if (accepted > CLUB_ROOM_PLAYERS) {
        accepted = CLUB_ROOM_PLAYERS;
    }
    for (u32 i = 0; i < accepted; i++) {
        u8 v = OwnByte(work, CLUB_STATUS_VOICE_ACTIVE);
        if (i != 0) {
            // Record 0 is the host's own, which moves the friends up by one: roster slot 2 is read
            // from record 3.
            const u32 index = ops.rosterIndex(i);
            // A player outside the roster has no status record to read.
            v = index < CLUB_ROOM_NOT_IN_ROSTER && work->statusTable != nullptr
                ? work->statusTable[(index + 1) * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_VOICE_ACTIVE]
                : 0;
        }
        if (v != work->voice[i]) {
            changed = true;
        }
        work->voice[i] = v;
    }
    if (changed) {
        ops.send(CLUB_ROOM_CMD_VALUE, work->voice, CLUB_ROOM_PLAYERS);
    }
}

namespace {

// Bytes 0 and 1 carry the target and byte 4 the answer; the rest stay zero, so
// ClubRoom_OnAdmission reads the answer as a full 32-bit value.
void SendAdmission(u32 target, u32 answer)
{
    u8 data[CLUB_ROOM_ANSWER_SIZE] = {};
    data[0] = static_cast<u8>(target);
    data[1] = static_cast<u8>(target >> 8);
    data[4] = static_cast<u8>(answer);
    Ops().send(CLUB_ROOM_CMD_ANSWER, data, sizeof data);
}

// Sends the refusal first and then drops the player's info on this side; the other guests drop it
// when the command reaches them.
void Refuse(u32 netId, u32 answer)
{
    SendAdmission(netId, answer);
    Ops().clearPlayer(netId);
}

} // namespace

void ClubRoom_SendAdmission(u32 target, u32 answer)
{
    SendAdmission(target, answer);
}

void ClubRoom_RefuseOutOfTurn(ClubRoomWork *work)
{
    // The player after the last admitted one is next in turn and is skipped here. With
    // lastAdmitted 0, player 1 may wait while 2 and above are told they are out of turn.
    for (u32 i = work->lastAdmitted + 2u; i < CLUB_ROOM_PLAYERS; i++) {
        if (Ops().infoState(i) == COMM_INFO_ARRIVED) {
            Refuse(i, CLUB_ADMISSION_OUT_OF_TURN);
        }
    }
}

// Turns away those still waiting and leaves accepted players in the room. The loop starts at 1
// because 0 is the host.
void ClubRoom_RefusePending(ClubRoomWork *)
{
    for (u32 i = 1; i < CLUB_ROOM_PLAYERS; i++) {
        if (Ops().infoState(i) == COMM_INFO_ARRIVED) {
            Refuse(i, CLUB_ADMISSION_REFUSED);
        }
    }
}

// Also turns away accepted players, unlike ClubRoom_RefusePending; those already in
// COMM_INFO_FINAL stay.
void ClubRoom_RefuseAll(ClubRoomWork *)
{
    for (u32 i = 1; i < CLUB_ROOM_PLAYERS; i++) {
        const u32 state = Ops().infoState(i);
        if (state == COMM_INFO_ARRIVED || state == COMM_INFO_ACCEPTED) {
            Refuse(i, CLUB_ADMISSION_REFUSED);
        }
    }
}

// Carries out admissions noted by ClubRoom_OnAdmission. The flag stays set until the player's info
// has arrived, so a notice that comes early isn't lost.
void ClubRoom_TakeAdmissionNotices(ClubRoomWork *work)
{
    for (u32 i = 0; i < CLUB_ROOM_PLAYERS; i++) {
        const u32 state = Ops().infoState(i);
        if (work->admitted[i] != 0 && (state == COMM_INFO_ARRIVED || state == COMM_INFO_ACCEPTED)) {
            ClubRoom_AdmitPlayer(work, i);
            work->admitted[i] = 0;
            work->joined = 1;
        }
    }
}

// For a guest who joins later: takes in the players with lower net ids, going down. Player 2 looks
// at 1 and then 0.
void ClubRoom_AdmitEarlierPlayers(ClubRoomWork *work)
{
    const u32 own = Ops().netId();
    for (u32 i = own < CLUB_ROOM_PLAYERS ? own : CLUB_ROOM_PLAYERS; i-- > 0;) {
        if (Ops().infoState(i) == COMM_INFO_ARRIVED) {
            ClubRoom_AdmitPlayer(work, i);
        }
    }
}

// Accepts a player's info and puts the character in the room. The state is tested first, so a
// second call for the same player does nothing.
void ClubRoom_AdmitPlayer(ClubRoomWork *work, u32 netId)
{
    if (netId >= CLUB_ROOM_PLAYERS || IsAccepted(Ops().infoState(netId))) {
        return;
    }
    Ops().markReceived(netId);
    work->lastAdmitted = static_cast<u8>(netId);
    ClubRoom_AddCharacter(work, netId);
    work->redraw = 1;
}

void ClubRoom_AddCharacter(ClubRoomWork *work, u32 netId)
{
    // One character per net id: an occupied place is left as it is.
    if (netId >= CLUB_ROOM_PLAYERS || work->characters[netId].state != CLUB_CHARACTER_NONE) {
        return;
    }
    ClubRoomCharacter &character = work->characters[netId];
    u16 appearance = 0;
    // The own appearance comes from the own status record, the others' from the profiles they
    // sent.
    if (netId == Ops().netId()) {
        appearance = OwnByte(work, CLUB_STATUS_GENDER) != 0 ? kGenderAppearance : 0;
    } else {
        // A profile not here yet shows the first appearance.
        const TrainerInfo *profile = Ops().profile(netId);
        appearance = profile != nullptr ? static_cast<u16>(TrainerInfo_GetAppearance(profile)) : 0;
    }
    character.appearance = appearance;
    character.facing = kSpots[netId].facing;
    if (work->display != nullptr) {
        ClubRoomDisplay_AddCharacter(work->display, netId, appearance);
    }
    character.shown = 0;
    // ClubRoom_UpdateCharacters picks it up from here and shows it.
    character.state = CLUB_CHARACTER_NEW;
}

// Takes characters from new to entering to standing. Facing 0 sets the timer to 24, so the
// character stands 24 calls after it was shown.
void ClubRoom_UpdateCharacters(ClubRoomWork *work)
{
    for (ClubRoomCharacter &character : work->characters) {
        switch (character.state) {
        case CLUB_CHARACTER_NEW:
            character.shown = 1;
            // The mask keeps the facing within the four entries.
            character.timer = kEntranceByFacing[character.facing & 3];
            character.state = CLUB_CHARACTER_ENTERING;
            break;
        case CLUB_CHARACTER_ENTERING:
            if (--character.timer <= 0) {
                character.state = CLUB_CHARACTER_STANDING;
            }
            break;
        default:
            break;
        }
    }
}

void ClubRoom_DrawPlayerList(ClubRoomWork *work)
{
    const ClubRoomLinkOps &ops = Ops();
    if (ops.infoExists() == 0) {
        return;
    }
    const u32 own = ops.netId();
    for (u32 i = 0; i < CLUB_ROOM_PLAYERS; i++) {
        const u32 state = ops.infoState(i);
        const bool present = state != COMM_INFO_EMPTY;
        // The host's row appears as soon as its info exists, the others' once they are accepted.
        if ((i == 0 && present) || IsAccepted(state)) {
            work->listRows[i] = 1;
            // The own icon comes from the own record, so a toggle doesn't have to wait for the
            // host's broadcast to show correctly.
            const u8 v = i == own ? OwnByte(work, CLUB_STATUS_VOICE_ACTIVE) : work->voice[i];
            work->listIcons[i] = v != 0 ? 1 : 0;
        } else {
            work->listRows[i] = 0;
            work->listIcons[i] = 0;
        }
        if (work->display != nullptr) {
            ClubRoomDisplay_DrawRow(work->display, i, work->listRows[i], work->listIcons[i]);
        }
    }
    if (work->display != nullptr) {
        ClubRoomDisplay_CopyList(work->display);
    }
    work->listDraws++;
}

// Does nothing while a chat runs or nobody is connected, so it may be called again later.
void ClubRoom_StartVoiceChat(ClubRoomWork *work)
{
    if (work->voiceChatRunning == 0 && Ops().connectedCount() > 0) {
        Ops().startVoiceChat();
        work->voiceChatRunning = 1;
        Ops().musicForVoice(1);
    }
}

// Acts only on a running chat. Without restoreVolume the music stays as it is, which AppExit asks
// for.
void ClubRoom_StopVoiceChat(ClubRoomWork *work, bool restoreVolume)
{
    if (work->voiceChatRunning != 0) {
        Ops().stopVoiceChat();
        work->voiceChatRunning = 0;
        if (restoreVolume) {
            Ops().musicForVoice(0);
        }
    }
}

// Flips the player's wish, makes it the active setting, publishes it and starts or stops the chat
// to match.
void ClubRoom_ToggleVoice(ClubRoomWork *work)
{
    u8 *own = OwnRecord(work);
    if (own == nullptr) {
        return;
    }
    // Makes the value a clean 0 or 1: 0 becomes 1 and anything else 0. The comparison with 1 below
    // relies on that.
    own[CLUB_STATUS_VOICE_WANTED] = static_cast<u8>(1 - (own[CLUB_STATUS_VOICE_WANTED] != 0 ? 1 : 0));
    own[CLUB_STATUS_VOICE_ACTIVE] = own[CLUB_STATUS_VOICE_WANTED];
    Ops().setVoiceChat(own[CLUB_STATUS_VOICE_ACTIVE]);
    Ops().publishOwnStatus(own);
    if (own[CLUB_STATUS_VOICE_ACTIVE] == 1) {
        ClubRoom_StartVoiceChat(work);
    } else {
        ClubRoom_StopVoiceChat(work);
    }
}

void ClubRoom_RestartVoiceChat(ClubRoomWork *work)
{
    // Stopped first, as the start is skipped while voiceChatRunning is set.
    ClubRoom_StopVoiceChat(work);
    ClubRoom_StartVoiceChat(work);
}

void ClubRoom_SetActivityStatus(ClubRoomWork *work)
{
    constexpr u8 kCodes[4] = { 18, 22, 24, 26 };
    u8 *own = OwnRecord(work);
    if (own == nullptr) {
        return;
    }
    // The mask wraps the activity into the table: 5 uses entry 1 and gives 22.
    own[CLUB_STATUS_CODE] = kCodes[work->activity & 3];
    Ops().publishOwnStatus(own);
}

// Shares the status code for ClubRoom_CompareStatus. The rest of the block is zero, so the two
// bytes read there equal the one-byte code.
u32 ClubRoom_SendOwnStatusShared(ClubRoomWork *work)
{
    u8 block[COMM_SHARED_BLOCK_SIZE] = {};
    block[0] = OwnByte(work, CLUB_STATUS_CODE);
    return Ops().sendShared(Ops().netId(), block);
}

// Tells whether the accepted players share the same status code: 1 when all agree, 0 while data is
// missing, -1 as soon as one differs.
s32 ClubRoom_CompareStatus(ClubRoomWork *work)
{
    const ClubRoomLinkOps &ops = Ops();
    const u32 own = ops.netId();
    u32 accepted = ops.countAccepted();
    if (accepted > CLUB_ROOM_PLAYERS) {
        accepted = CLUB_ROOM_PLAYERS;
    }
    const u32 code = OwnByte(work, CLUB_STATUS_CODE);
    u32 n = 0;
    for (u32 i = 0; i < accepted; i++) {
        // The own code agrees with itself, so it counts without waiting for shared data.
        if (i == own) {
            n++;
            continue;
        }
        const void *shared = ops.getShared(i);
        if (shared == nullptr) {
            continue;
        }
        if (ReadU16(shared, 0) != code) {
            return -1;
        }
        n++;
    }
    // With three accepted and one block still missing, n is 2 and the answer is 0: ask again
    // later.
    return n == accepted ? 1 : 0;
}

// hold is the number of further polls the text stays after printing. Without a display nothing
// prints and the hold starts directly.
void ClubRoom_ShowMessage(ClubRoomWork *work, u32 entry, s32 hold)
{
    work->message = static_cast<u16>(entry);
    work->printing = work->display != nullptr ? static_cast<u8>(ClubRoomDisplay_ShowMessage(work->display, entry)) : 0;
    work->messageHold = hold;
}

// Has to be called every frame while waiting, because it counts the hold down itself. A hold of 30
// gives 0 for 30 calls after the printing and 1 on the next.
u32 ClubRoom_IsMessageDone(ClubRoomWork *work)
{
    if (work->printing != 0 && (work->display == nullptr || ClubRoomDisplay_IsPrinting(work->display) == 0)) {
        work->printing = 0;
    }
    if (work->printing != 0) {
        return 0;
    }
    if (work->messageHold > 0) {
        work->messageHold--;
        return 0;
    }
    return 1;
}

void ClubRoom_ClearMessage(ClubRoomWork *work)
{
    work->printing = 0;
    work->message = 0;
    work->messageHold = 0;
    if (work->display != nullptr) {
        ClubRoomDisplay_ClearMessage(work->display);
    }
}

void ClubRoom_AddWaitIcon(ClubRoomWork *work)
{
    work->waitIcon = 1;
    if (work->display != nullptr) {
        ClubRoomDisplay_AddWaitIcon(work->display);
    }
}

void ClubRoom_RemoveWaitIcon(ClubRoomWork *work)
{
    work->waitIcon = 0;
    if (work->display != nullptr) {
        ClubRoomDisplay_RemoveWaitIcon(work->display);
    }
}

// yesNoOpen is both the open flag and the cursor: 0 closed, 1 on yes, 2 on no.
void ClubRoom_OpenYesNo(ClubRoomWork *work, bool cursorOnNo)
{
    work->yesNoOpen = cursorOnNo ? 2 : 1;
    if (work->display != nullptr) {
        ClubRoomDisplay_OpenYesNo(work->display, cursorOnNo ? 1 : 0);
    }
}

// One frame of the question. A wins over B and B over the arrows when several are pressed
// together, and a question that isn't open answers no.
s32 ClubRoom_PollYesNo(ClubRoomWork *work)
{
    if (work->yesNoOpen == 0) {
        return CLUB_YESNO_NO;
    }
    const u32 keys = Ops().newKeys();
    s32 answer = CLUB_YESNO_UNDECIDED;
    if ((keys & INPUT_KEY_A) != 0) {
        answer = work->yesNoOpen == 2 ? CLUB_YESNO_NO : CLUB_YESNO_YES;
    } else if ((keys & INPUT_KEY_B) != 0) {
        answer = CLUB_YESNO_NO;
    } else if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        // Up means yes and down means no, without wrapping: up on the first line changes nothing.
        const u8 position = (keys & INPUT_KEY_UP) != 0 ? 1 : 2;
        // The question drawn again with its cursor on the new line.
        if (position != work->yesNoOpen && work->display != nullptr) {
            ClubRoomDisplay_OpenYesNo(work->display, position == 2 ? 1 : 0);
        }
        work->yesNoOpen = position;
    }
    // The question closes with its answer, so callers don't have to free it.
    if (answer != CLUB_YESNO_UNDECIDED) {
        ClubRoom_FreeYesNo(work);
    }
    return answer;
}

void ClubRoom_FreeYesNo(ClubRoomWork *work)
{
    work->yesNoOpen = 0;
    if (work->display != nullptr) {
        ClubRoomDisplay_FreeYesNo(work->display);
    }
}

void ClubRoom_ShowApplicant(ClubRoomWork *work)
{
    work->applicantShown = 1;
    if (work->display != nullptr) {
        ClubRoomDisplay_ShowApplicant(work->display, work->applicant);
    }
}

void ClubRoom_ClearApplicant(ClubRoomWork *work)
{
    work->applicantShown = 0;
    if (work->display != nullptr) {
        ClubRoomDisplay_ClearApplicant(work->display);
    }
}

void ClubRoom_SetHostNameSlot(ClubRoomWork *work)
{
    if (work->display != nullptr) {
        ClubRoomDisplay_SetNameSlot(work->display, 0);
    }
}

// One frame of the room; nonzero when it is to close.
u32 ClubRoom_Frame(ClubRoomWork *work)
{
    const ClubRoomLinkOps &ops = Ops();
    // Checked before the step, so an error state set here is handled in the same frame.
    if (work->checkConnections != 0) {
        ClubRoom_CheckConnections(work);
    }
    u32 close = 0;
    if (work->host != 0) {
        // Without player info there's nobody to inform or refuse, and the host's step runs alone.
        if (ops.infoExists() != 0) {
            ClubRoom_BroadcastVoiceStates(work);
            ops.broadcastInfoIfChanged();
            ClubRoom_RefuseOutOfTurn(work);
        }
        close = ClubRoomHost_Step(work);
    } else {
        close = ClubRoomGuest_Step(work);
        // Notices are taken after the guest's step; the list below is redrawn in this frame
        // through work->redraw.
        if (ops.infoExists() != 0) {
            ClubRoom_TakeAdmissionNotices(work);
        }
    }
    bool voiceChanged = false;
    for (u32 i = 0; i < CLUB_ROOM_PLAYERS; i++) {
        voiceChanged = voiceChanged || work->voice[i] != work->drawnVoice[i];
    }
    // The list is drawn only for a reason: a voice state that differs from the drawn one, or a
    // redraw asked for by an admission.
    if (voiceChanged || work->redraw != 0) {
        std::memcpy(work->drawnVoice, work->voice, CLUB_ROOM_PLAYERS);
        work->redraw = 0;
        ClubRoom_DrawPlayerList(work);
    }
    ClubRoom_UpdateCharacters(work);
    if (close == 0) {
        ClubRoom_PaletteStep(work);
    }
    if (work->display != nullptr) {
        ClubRoomDisplay_UpdateCharacters(work->display, work);
        ClubRoomDisplay_Palette(work->display, work);
    }
    return close;
}

// The application.
namespace {

// The process's data. subState goes 0 and 1 for the opening wipe, 2 for the room, 3 and 4 for the
// closing one; standIn marks a process that has no room to run.
struct ClubRoomApp {
    ClubRoomWork work;
    u32 subState;
    u8 standIn;
    u8 wipe;
};

constexpr s32 kWipeFrames = 6;

// A closed connection marks that player as gone from the room.
void OnMatchDisconnect(u32 aid, void *work)
{
    ClubRoom_OnDisconnect(static_cast<ClubRoomWork *>(work), aid);
}

// Sets up the heaps, the work, the display and the receivers. It returns 1 on each path; where
// there's no room to run, AppMain ends at its first call.
s32 AppInit(Process *process, u32 *)
{
    auto *args = static_cast<ClubRoomArgs *>(Process_GetArgs(process));
    OnlineClubRoomAnswer answer {};
    const bool standIn = OnlineClubRoom_TakeStandInAnswer(args != nullptr ? args->activity : 0, &answer);
    // Created before everything else because the process's own data is allocated from it.
    Heap_Create(HEAP_ID_APPLICATION, kRoomHeap, kRoomHeapSize);
    auto *app = static_cast<ClubRoomApp *>(Process_AllocData(process, sizeof(ClubRoomApp), kRoomHeap));
    // Undoes the heap here, since AppExit returns early without data. The results are zeroed so
    // the caller doesn't read old ones.
    if (app == nullptr) {
        Heap_Destroy(kRoomHeap);
        if (args != nullptr) {
            args->result = 0;
            args->voiceChat = 0;
        }
        return 1;
    }
    std::memset(app, 0, sizeof *app);
    if (standIn || args == nullptr || Ops().isOnlineService() == 0) {
        // Nothing to gather (a test's queued answer, or no online link).
        app->standIn = 1;
        if (args != nullptr) {
            args->result = standIn ? answer.chosen : 0;
            args->voiceChat = standIn ? answer.activity : 0;
        }
        return 1;
    }
    // Made only on this path; AppExit uses standIn to know whether it exists.
    Heap_Create(HEAP_ID_APPLICATION, kVoiceHeap, kVoiceHeapSize);
    ClubRoom_InitWork(&app->work, args);
    OnlineMatch_SetDisconnectCallback(OnMatchDisconnect, &app->work);
    if (ClubRoomDisplay_Create(&app->work, kRoomHeap) != nullptr) {
        VBlank_SetCallback(ClubRoomDisplay_VBlank, app->work.display);
    }
    ClubRoom_DrawPlayerList(&app->work);
    // Commands are let in once the work is filled, because the receivers write straight into it.
    ClubRoomComm_SetReceivers(&kReceivers);
    ClubRoomComm_SetTable(&app->work);
    WirelessIcon_Show();
    return 1;
}

s32 AppMain(Process *process, u32 *)
{
    auto *app = static_cast<ClubRoomApp *>(Process_GetData(process));
    if (app == nullptr || app->standIn != 0) {
        return 1;
    }
    auto *args = static_cast<ClubRoomArgs *>(Process_GetArgs(process));
    switch (app->subState) {
    // Opening and closing wipes share their code: the step from 0 leads to 1 and the one from 3 to
    // 4.
    case 0:
    case 3:
        app->wipe = kWipeFrames;
        app->subState++;
        break;
    case 1:
    case 4:
        // Six frames count the timer down, and the one after moves on to the room or ends the
        // process.
        if (app->wipe > 0) {
            app->wipe--;
            break;
        }
        if (app->subState == 4) {
            return 1;
        }
        app->subState = 2;
        break;
    default:
        if (ClubRoom_Frame(&app->work) != 0) {
            // The results are taken before the closing wipe, while voiceChatRunning still tells
            // whether the chat was on; AppExit stops it later.
            args->result = app->work.result;
            args->voiceChat = app->work.voiceChatRunning;
            app->subState = 3;
        }
        // Returns directly because ClubRoom_Frame has already updated palette and characters; the
        // lines below do that for the wipe frames.
        return 0;
    }
    ClubRoom_PaletteStep(&app->work);
    if (app->work.display != nullptr) {
        ClubRoomDisplay_Palette(app->work.display, &app->work);
        ClubRoomDisplay_UpdateCharacters(app->work.display, &app->work);
    }
    return 0;
}

// Takes the room down in an order that matters: callbacks and voice chat first, then the display,
// the data and last the heaps they lived in.
s32 AppExit(Process *process, u32 *)
{
    auto *app = static_cast<ClubRoomApp *>(Process_GetData(process));
    if (app == nullptr) {
        return 1;
    }
    const bool ran = app->standIn == 0;
    if (ran) {
        // The callback holds a pointer into this process's data, so it must be gone before the
        // data is freed.
        OnlineMatch_SetDisconnectCallback(nullptr, nullptr);
        ClubRoom_StopVoiceChat(&app->work, false);
        VBlank_SetCallback(nullptr, nullptr);
        ClubRoomDisplay_Free(&app->work);
    }
    // Commands of a room that ended may still come: they find no work.
    ClubRoomComm_SetTableBare();
    Process_FreeData(process);
    if (ran) {
        Heap_Destroy(kVoiceHeap);
    }
    Heap_Destroy(kRoomHeap);
    return 1;
}

} // namespace

const ProcessTemplate OnlineClubRoom_ProcessTemplate = { AppInit, AppMain, AppExit, -1 };

const ClubRoomWork *ClubRoom_GetProcessWork(Process *process)
{
    // Another application's data is no room's.
    const bool room = process != nullptr && process->steps.main == AppMain;
    const auto *app = room ? static_cast<const ClubRoomApp *>(Process_GetData(process)) : nullptr;
    return app != nullptr && app->standIn == 0 ? &app->work : nullptr;
}
