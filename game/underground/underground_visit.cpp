/*
 * Runs one stay in the underground on a linked process: a single state block, sVisit, is made at
 * the start and freed at the end, and the traps, bases, spheres, dig sites, flags, talks and
 * records are started, paused and ended around it. Actions and pings travel to the host as
 * commands; the host checks that the player may act, takes its movement away and sends an answer
 * that names it, and the named process carries on from there. The per-frame update does extra work
 * on the host, such as noticing new players. Radar points and ticker lines are not pushed by the
 * modules but polled from them here, one at a time.
 */
#include "game/underground/underground_visit.h"

#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/blocks/block_access.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_sites.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_menu.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/menus/underground_trader.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_base_pc.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_radar.h"

#include <cstring>

namespace {

constexpr u8 kNone = 255;
// The host's position getters give this for a player that has no tile yet; HandleActionRequest
// drops such a player's request.
constexpr u16 kNoTile = 0xFFFF;
constexpr u32 kHost = 0;
// Offsets run from -6 to 6, so with 6 added they are 0-12 and fit four bits each. CollectNearby
// adds a literal 6, so a new radius has to change there too and may not pass 7.
constexpr u32 kPingRadius = 6;
constexpr u32 kFullTrapBag = 40;
// This bit and the next are added to the flags the caller passes to SendActionRequest. The host
// hands the whole byte to TrapManager_TryDisarm and reads the sphere bit itself, so a caller's own
// flags must stay off both bits.
constexpr u8 kTrapBagFlag = 0x10;
constexpr u8 kSphereFlag = 0x20;
// The first byte of the host's talk answer; the same numbers as the UNDERGROUND_TALK_ kinds in
// underground_talk.h, and the two sets have to stay equal.
constexpr u32 kTalkBusy = 2;
constexpr u32 kTalkAccepted = 1;
constexpr u32 kTalkDigging = 4;
constexpr u32 kMaxFacing = 3;
constexpr u32 kBaseKind = 3;
// Points 0-15 come from the radar's mode; from 16 on the getters give the own base's door.
constexpr u32 kPointsPerMode = 16;
constexpr u32 kHintPoints = 8;
constexpr u32 kHintKind = 12;
constexpr u32 kSphereKind = 9;
constexpr u32 kTrapKind = 11;

struct BoxRow {
    u32 bank;
    u32 capacity;
};

// The row number is the box's index in sVisit->boxes. Row 0 is the box whose closing ends an
// object dialog in UpdateMessageBoxes, so the rows cannot be reordered freely.
constexpr BoxRow kBoxes[UNDERGROUND_BOXES] = {
    { 634, 500 },
    { 638, UNDERGROUND_BOX_DEFAULT_CAPACITY },
    { 636, 1'000 },
    { 637, UNDERGROUND_BOX_DEFAULT_CAPACITY },
    { 630, UNDERGROUND_BOX_DEFAULT_CAPACITY },
};

// Facing 0 up, 1 down, 2 left, 3 right.
constexpr s32 kStepX[4] = { 0, 0, -1, 1 };
// Indexed by facing without a check, so a facing outside 0-3 has to be refused before, as
// SendActionRequest does.
constexpr s32 kStepZ[4] = { -1, 1, 0, 0 };

// Null outside a visit. The public functions and the handlers test it first; the helpers that read
// it directly, such as OwnBusy and ModePoint, rely on their callers having done so.
UndergroundVisit *sVisit;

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

// Ids 0-7 on the host only: a player's command.
bool FromPlayerOnHost(u32 netId)
{
    return sVisit != nullptr && netId < UNDERGROUND_PLAYERS && OnHost();
}

// The host's commands to all come from link id 0 only.
bool FromHost(u32 netId)
{
    return sVisit != nullptr && netId == kHost;
}

// The own player is busy while an interaction has left a close hook, an object dialog runs or one
// of the message boxes is open. Needs a visit.
bool OwnBusy()
{
    if (sVisit->closeHookTask != nullptr || sVisit->objectDialog != 0) {
        return true;
    }
    for (UndergroundMessageBox *box : sVisit->boxes) {
        if (UndergroundMessageBox_IsOpen(box) != 0) {
            return true;
        }
    }
    return false;
}

// The low four bits of each coordinate in one byte: tile (99, 70) gives 3 and 6, so 0x36. Tiles 16
// apart look the same, which is enough to tell a tile from its neighbours.
u8 Packed(u16 x, u16 z)
{
    return static_cast<u8>(((x % 16) << 4) | (z % 16));
}

// The handlers here pass only 0. The release comes later, for instance through ReleaseOwn on the
// player's own process, so an answer that follows a hold must lead to a release or the player
// stays stuck.
void SetMovable(u32 id, u32 movable)
{
    CommPlayer_SetPlayerInputState(id, movable);
}

u32 Movable(u32 id)
{
    return CommPlayer_GetPlayerInputState(id);
}

// 1 + count into buffer[0..8]: the packed offsets around the centre that
// pass the test, nearest rings first.
u32 CollectNearby(u8 *buffer, u32 (*test)(u16, u16), u16 centreX, u16 centreZ)
{
    SpiralIterator spiral { 0, static_cast<u16>(kPingRadius) };
    u32 count = 0;
    s32 dx = 0;
    s32 dz = 0;
    // The list's limit is tested before the iterator moves on, so a crowded area keeps its nearest
    // matches and drops the farther ones.
    while (count < UNDERGROUND_PING_LIST && Underground_SpiralNext(&spiral, &dx, &dz) != 0) {
        const s32 x = centreX + dx;
        const s32 z = centreZ + dz;
        // Tested while still signed: a tile left of or above the map would otherwise wrap to a
        // large u16.
        if (x < 0 || z < 0 || test(static_cast<u16>(x), static_cast<u16>(z)) == 0) {
            continue;
        }
        // The centre itself becomes 6 + 16 * 6 = 102, and the tile one below it (dx 0, dz 1)
        // becomes 6 + 16 * 7 = 118.
        buffer[1 + count] = static_cast<u8>((dx + 6) + 16 * (dz + 6));
        ++count;
    }
    return 1 + count;
}

void SendPingResults(u32 player, u16 x, u16 z)
{
    // The player's id stays in byte 0 for both lists, since CollectNearby writes from byte 1 on.
    // The traps must go out first: the arrival of the sites starts the display, which shows the
    // traps stored by then.
    u8 buffer[1 + UNDERGROUND_PING_LIST] = { static_cast<u8>(player) };
    Link().sendServer(UNDERGROUND_CMD_PING_TRAPS, buffer, CollectNearby(buffer, TrapManager_HasTrapAt, x, z));
    Link().sendServer(UNDERGROUND_CMD_PING_SITES, buffer, CollectNearby(buffer, UndergroundDig_HasSiteAt, x, z));
}

// At most 8 positions of a list that names the own player; 0 when it names
// another.
bool TakePingList(u32 size, const void *data, u8 *list, u8 *count)
{
    const auto *bytes = static_cast<const u8 *>(data);
    // The size is tested before byte 0 is read, and the list and count keep their old values when
    // the command is for another player.
    if (size == 0 || bytes == nullptr || bytes[0] != OwnId()) {
        return false;
    }
    // Byte 0 is the id, so a command of 4 bytes holds 3 positions. The cut to the list's length
    // keeps a longer command from writing past the array.
    u32 n = size - 1;
    if (n > UNDERGROUND_PING_LIST) {
        n = UNDERGROUND_PING_LIST;
    }
    std::memcpy(list, bytes + 1, n);
    *count = static_cast<u8>(n);
    return true;
}

// The players' other side of an interaction that no module holds yet:
// the own player is free again at once.
void ReleaseOwn()
{
    CommPlayer_RestartInput();
}

} // namespace

namespace {

// Puts one or two names into a message of the underground's bank and copies the result to out.
// Loader, template and text are made anew for each call and freed on each way out; out is written
// only when 1 is returned. A null b means one name, and slotB is then ignored.
u32 FormatNames(const TrainerInfo *a, u32 slotA, const TrainerInfo *b, u32 slotB, u32 message, String *out)
{
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_MESSAGE_BANK, UNDERGROUND_HEAP_ID);
    StringTemplate *words = StringTemplate_New(UNDERGROUND_HEAP_ID);
    u32 done = 0;
    if (loader != nullptr && words != nullptr) {
        StringTemplate_SetPlayerName(words, slotA, a);
        if (b != nullptr) {
            StringTemplate_SetPlayerName(words, slotB, b);
        }
        String *text = MessageLoader_GetNewFormattedString(words, loader, message, UNDERGROUND_HEAP_ID);
        // A text longer than the caller's string is not news at all.
        if (text != nullptr && String_GetLength(text) < out->capacity) {
            String_Copy(out, text);
            done = 1;
        }
        if (text != nullptr) {
            String_Free(text);
        }
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    return done;
}

} // namespace

// The slot is the message's placeholder that takes the name: the arrival line uses slot 1, the
// player event slot 0. A missing profile, as when the player has already left, gives 0 and no
// text.
u32 UndergroundVisit_FormatName(const void *profile, u32 slot, u32 message, String *out)
{
    if (profile == nullptr || out == nullptr) {
        return 0;
    }
    return FormatNames(static_cast<const TrainerInfo *>(profile), slot, nullptr, 0, message, out);
}

u32 UndergroundVisit_FormatTwoNames(const void *a, const void *b, u32 message, String *out)
{
    if (a == nullptr || b == nullptr || out == nullptr) {
        return 0;
    }
    return FormatNames(static_cast<const TrainerInfo *>(a), 0, static_cast<const TrainerInfo *>(b), 1, message, out);
}

namespace {

void BoxTask(SysTask *, void *)
{
    UndergroundVisit_UpdateMessageBoxes();
}

void FreeBoxes()
{
    // The task goes first, as it updates the boxes that are freed below.
    if (sVisit->boxTask != nullptr) {
        SysTask_Remove(sVisit->boxTask);
        sVisit->boxTask = nullptr;
    }
    for (UndergroundMessageBox *&box : sVisit->boxes) {
        UndergroundMessageBox_Free(box);
        box = nullptr;
    }
}

// Reads the player's text speed once, so a change of the option during the visit does not reach
// these boxes. Without a save the delay is 1. sVisit must be set already.
void MakeBoxes(FieldSystem *fieldSystem)
{
    SaveData *save = UndergroundField_GetSaveData(fieldSystem);
    const u32 delay = save != nullptr ? Options_GetTextFrameDelay(SaveData_GetOptions(save)) : 1;
    for (u32 i = 0; i < UNDERGROUND_BOXES; i++) {
        sVisit->boxes[i] = UndergroundMessageBox_New(UndergroundField_GetBgConfig(fieldSystem), kBoxes[i].bank,
            kBoxes[i].capacity, delay, UNDERGROUND_HEAP_ID);
    }
}

// The buffer is freed here only when CommPlayer_Init answers 0; otherwise it stays in use until
// CommPlayer_Delete at the visit's end.
void StartLinkedPlayers(FieldSystem *fieldSystem)
{
    void *buffer = Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, CommPlayer_GetSize());
    if (buffer != nullptr && CommPlayer_Init(buffer, fieldSystem, 1) == 0) {
        Heap_Free(buffer);
    }
}

// Filled by position, so the entries must follow the order of UndergroundCommHooks' members; a
// null stands for a hook that is not used. Lambdas adapt the functions whose signature or result
// does not fit the hook.
constexpr UndergroundCommHooks kHooks {
    sizeof(UndergroundHolds),
    UndergroundHolds_Init,
    UndergroundHolds_Free,
    nullptr,
    UndergroundVisit_OnPlayerLeft,
    nullptr,
    UndergroundDig_ResetPlayer,
    // The host's checks of players without a link: intruders sent out.
    [](u32) { UndergroundBases_CheckIntruders(); },
    TrapManager_DropPlayer,
    nullptr,
    UndergroundBases_ForgetPlayer,
    UndergroundHolds_Tick,
    UndergroundPlayers_UpdateMark,
    // Not while a base warp moves the field: the dig offer and the menu
    // request wait.
    Comm_IsReady,
    UndergroundBases_IsEntering,
    [](u32 id) -> u32 {
        const CommPlayerMan *man = CommPlayer_GetMan();
        const auto *table = man != nullptr ? static_cast<UndergroundHolds *>(man->undergroundBlock) : nullptr;
        const UndergroundHold *hold = table != nullptr ? UndergroundHolds_Get(const_cast<UndergroundHolds *>(table), id)
                                                        : nullptr;
        // A player without a hold entry counts as free to move; only an entry that forbids the
        // move, or a robbed player, stops here.
        if ((hold != nullptr && UndergroundHold_AllowsMove(hold) == 0) || UndergroundFlags_IsRobbed(id) != 0) {
            return 1;
        }
        // The step ended on a trap or on goods that spring one: the catch
        // is this frame's move.
        return TrapManager_CheckPlayer(id) != 0 || UndergroundBases_CheckStep(id) != 0 ? 1 : 0;
    },
    // A door takes the move over; inside the base strip goods and
    // boulders are walls.
    [](u16 x, u16 z, u32 id) -> u32 {
        // The door is asked first because the call itself begins the entry; a tile that also
        // failed a later test would otherwise just be a wall.
        if (UndergroundBases_CheckDoor(id, x, z) != 0) {
            return 1;
        }
        if (UndergroundBasePc_GetSlotAtTile(x, z, -1) != UNDERGROUND_NO_PC) {
            return 1;
        }
        return UndergroundBases_InStrip(x, z) != 0 && UndergroundBases_IsTileFree(x, z) == 0 ? 1 : 0;
    },
    TrapManager_OnCountEnded,
    TrapManager_OnCountEnded,
    nullptr,
    UndergroundVisit_Pause,
    UndergroundVisit_Resume,
    UndergroundCycle_Step,
};

struct Row {
    u32 command;
    CommCmdHandler handler;
};

// Only the commands handled by the visit, the spheres and the dig sites. Traps, bases, flags,
// records, talks and the base PC set theirs in their own Install functions.
constexpr Row kCommands[] = {
    { UNDERGROUND_CMD_TALK_TO_OBJECT, UndergroundVisit_HandleTalkToObject },
    { UNDERGROUND_CMD_ACTION_REQUEST, UndergroundVisit_HandleActionRequest },
    { UNDERGROUND_CMD_PLAYER_JOINED, UndergroundVisit_HandlePlayerJoined },
    { UNDERGROUND_CMD_PING, UndergroundVisit_HandlePing },
    { UNDERGROUND_CMD_PING_TRAPS, UndergroundVisit_HandlePingTraps },
    { UNDERGROUND_CMD_PING_SITES, UndergroundVisit_HandlePingSites },
    { UNDERGROUND_CMD_PLAYER_STATE, UndergroundVisit_HandlePlayerState },
    { UNDERGROUND_CMD_SPHERE_DIG_UP, UndergroundSpheres_HandleDigUp },
    { UNDERGROUND_CMD_DIG_OFFER, UndergroundDig_HandleOffer },
    { UNDERGROUND_CMD_DIG_ANSWER, UndergroundDig_HandleOfferAnswer },
    { UNDERGROUND_CMD_DIG_START, UndergroundDig_HandleDigStart },
    { UNDERGROUND_CMD_DIG_END, UndergroundDig_HandleDigEnd },
    { UNDERGROUND_CMD_DIG_STRIKE, UndergroundDig_HandleStrike },
    { UNDERGROUND_CMD_DIG_REMOTE_STRIKE, UndergroundDig_HandleRemoteStrike },
    { UNDERGROUND_CMD_SITE_LIST, UndergroundDig_HandleSiteListRequest },
    { UNDERGROUND_CMD_SITE_INFO, UndergroundDig_HandleSiteInfo },
};

} // namespace

// Walks diamond-shaped rings: ring 0 is the centre and ring r has the 4 * r tiles with |dx| + |dz|
// = r. For radius 6 that makes 1 + 4 * 21 = 85 steps, then 0 is returned and dx and dz stay
// untouched. The iterator starts with step 0.
u32 Underground_SpiralNext(SpiralIterator *iterator, s32 *dx, s32 *dz)
{
    const s32 radius = iterator->radius;
    s32 s = iterator->step;
    s32 ring = 0;
    // Takes whole rings off the step number until the rest lies in one. Step 6 loses ring 1's four
    // tiles and leaves s = 2 in ring 2.
    while (ring <= radius && s - 4 * ring > 0) {
        s -= 4 * ring;
        ++ring;
    }
    if (ring > radius) {
        return 0;
    }
    // The place along the ring, from 0. Step 6 has ring 2 and a = 1, so dz = 2 - 1 = 1 and dx = 1;
    // a = 0 would be (0, 2), the ring's lowest tile. Ring 0 has s = 0, which must not become -1.
    const s32 a = s > 0 ? s - 1 : 0;
    *dz = a < 2 * ring ? ring - a : a - 3 * ring;
    *dx = a < ring ? a : a < 3 * ring ? 2 * ring - a : a - 4 * ring;
    iterator->step++;
    return 1;
}

// The interior is x 33-478 and z 65-478, both ends included: (33, 65) gives 0, (32, 65) gives 1.
// Negative values count as outside.
u32 Underground_IsOutsideInterior(s32 x, s32 z)
{
    return x <= 32 || z <= 64 || x > 478 || z > 478 ? 1 : 0;
}

// Without a visit nothing is taken, so 0 here does not prove that the tile can be walked on.
u32 UndergroundVisit_IsSpotTaken(u16 x, u16 z)
{
    if (sVisit == nullptr) {
        return 0;
    }
    return UndergroundField_IsBlocked(sVisit->fieldSystem, x, z) || TrapManager_HasTrapAt(x, z) != 0
            || UndergroundBases_HasDoorAt(x, z) != 0
        ? 1
        : 0;
}

// Ties the underground to the link: the hooks, the visit's own command rows, then each module's.
// No visit is needed for this, as the handlers here test sVisit when a command arrives.
void Underground_Install()
{
    UndergroundComm_RegisterHooks(&kHooks);
    for (const Row &row : kCommands) {
        FieldComm_SetHandler(row.command, row.handler, nullptr);
    }
    TrapManager_Install();
    UndergroundBases_Install();
    UndergroundFlags_Install();
    UndergroundRecords_Install();
    UndergroundTalk_Install();
    Underground_RegisterTalkScreens();
    UndergroundBasePc_Install();
}

UndergroundVisit *UndergroundVisit_Get()
{
    return sVisit;
}

// A second start during a visit changes nothing, and a failed allocation leaves no visit at all,
// so callers cannot count on UndergroundVisit_Get afterwards.
void UndergroundVisit_Start(FieldSystem *fieldSystem)
{
    if (sVisit != nullptr) {
        return;
    }
    auto *visit = static_cast<UndergroundVisit *>(Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, sizeof(UndergroundVisit)));
    if (visit == nullptr) {
        return;
    }
    std::memset(visit, 0, sizeof *visit);
    // Set before the rest because MakeBoxes and the task's function reach the visit through
    // sVisit.
    sVisit = visit;
    visit->fieldSystem = fieldSystem;
    visit->radarMode = 1;
    // Zero is the host's id, so the cleared memory would read as a talk with the host. playerEvent
    // uses the same empty value although it holds a mere mark, not a partner.
    std::memset(visit->talkPartner, UNDERGROUND_NO_PLAYER, sizeof visit->talkPartner);
    std::memset(visit->playerEvent, UNDERGROUND_NO_PLAYER, sizeof visit->playerEvent);
    MakeBoxes(fieldSystem);
    visit->boxTask = SysTask_Create(BoxTask, nullptr, 0);
    UndergroundField_SetFlag(fieldSystem, UNDERGROUND_VISITED_FLAG);
    SaveData *save = UndergroundField_GetSaveData(fieldSystem);
    StartLinkedPlayers(fieldSystem);
    TrapManager_Init();
    UndergroundBases_Init();
    UndergroundSpheres_Init();
    UndergroundDig_Init();
    UndergroundFlags_Init();
    UndergroundTalk_Init();
    // The end of a visit takes the screens away with a null table, so the registration made by
    // Underground_Install does not last into the next visit.
    Underground_RegisterTalkScreens();
    UndergroundRecords_Init(save);
    Underground_CreateListSelection(save != nullptr ? SaveData_GetUnderground(save) : nullptr);
}

// Undoes the start. sVisit stays valid until the last step, since FreeBoxes and the field access
// above need it; a second call finds null and does nothing.
void UndergroundVisit_End()
{
    if (sVisit == nullptr) {
        return;
    }
    UndergroundBlock_ClearActive(UndergroundBlock_Get(UndergroundField_GetSaveData(sVisit->fieldSystem)));
    UndergroundBases_Free();
    TrapManager_Free();
    CommPlayer_Delete(1);
    UndergroundSpheres_Free();
    UndergroundDig_Free();
    // Ends both talks while their screens are still registered; the table is taken away only
    // afterwards.
    UndergroundTalk_Free();
    UndergroundTalk_RegisterScreens(nullptr);
    UndergroundFlags_Free();
    Underground_CloseMenus();
    Underground_ResetStartMenuRow();
    Underground_FreeListSelection();
    UndergroundRecords_Free();
    FreeBoxes();
    Heap_Free(sVisit);
    sVisit = nullptr;
}

// Holds the visit while the field is away, without freeing it. Update still runs the spheres,
// traps and dig sites, but draws no traps, and SendPing sends nothing. The pauses are not counted:
// one Resume clears the flag after several.
void UndergroundVisit_Pause()
{
    if (sVisit == nullptr) {
        return;
    }
    UndergroundRecords_CloseWindow();
    UndergroundSpheres_Pause();
    UndergroundBases_Pause();
    TrapManager_Pause();
    CommPlayer_Pause();
    for (UndergroundMessageBox *box : sVisit->boxes) {
        UndergroundMessageBox_StopPrinting(box);
    }
    sVisit->paused = 1;
}

void UndergroundVisit_Resume()
{
    if (sVisit == nullptr) {
        return;
    }
    CommPlayer_Resume();
    // A map made anew in the middle of a base warp shows the others once
    // the cycle resumes, not before.
    if (Underground_IsCyclePaused() != 0) {
        // The players are resumed first and held again, so the pause is the last word on them;
        // spheres, bases and traps resume in either case.
        CommPlayer_Pause();
    }
    UndergroundSpheres_Resume();
    UndergroundBases_Resume();
    TrapManager_Resume();
    sVisit->paused = 0;
}

// The argument matters to the traps alone; the players and the bases are reset in full.
void UndergroundVisit_ResetLinkedState(u32 argument)
{
    if (sVisit == nullptr) {
        return;
    }
    TrapManager_Reset(argument);
    CommPlayer_ResetAll();
    UndergroundBases_Reset();
}

// One step per call, on the host and on the other processes. Whatever depends on the host role is
// tested each time, not stored at the start.
void UndergroundVisit_Update()
{
    if (sVisit == nullptr) {
        return;
    }
    if (OnHost()) {
        for (u32 i = 0; i < UNDERGROUND_PLAYERS; i++) {
            // A profile that appears where none was before is a new player in that slot, so the
            // base data left by the slot's former player is cleared once, on the change from 0 to
            // 1. Without the stored mark it would be cleared each frame.
            const bool exists = Link().profile(i) != nullptr;
            if (exists && sVisit->present[i] == 0) {
                UndergroundBases_ResetPlayer(i);
            }
            sVisit->present[i] = exists ? 1 : 0;
        }
        // The count of joined players plus 2, so with three joined the value is 5. It is set again
        // each frame and thus follows joins and departures.
        Link().setServiceParam(UndergroundVisit_CountJoinedPlayers() + 2);
    }
    sVisit->frameCounter++;
    // Without the relay a joining player never hears the others' profiles
    // and gives up the join; the new one learns where the host stands.
    if (OnHost() && Link().relayInfo() != 0) {
        CommPlayer_SendOwnPosition(1);
    }
    UndergroundSpheres_Update();
    TrapManager_Update();
    UndergroundDig_UpdateHost();
    if (sVisit->paused == 0) {
        TrapManager_Draw();
    }
}

// The action's wait runs down only through this call; the ping's wait is counted in SendPing
// instead.
void UndergroundVisit_TickActionCooldown()
{
    if (sVisit != nullptr && sVisit->actionCooldown != 0) {
        sVisit->actionCooldown--;
    }
}

// Sends what A was pressed on: the flags and the packed tile in front. The host works out the
// front tile itself and uses the packed one merely to check a sphere.
void UndergroundVisit_SendActionRequest(u32 flags)
{
    if (sVisit == nullptr || (sVisit->actionCooldown != 0 && sVisit->pingCooldown != 0) || OwnBusy()) {
        return;
    }
    SaveData *save = UndergroundField_GetSaveData(sVisit->fieldSystem);
    if (save != nullptr && Underground_CountTraps(SaveData_GetUnderground(save)) >= kFullTrapBag) {
        flags |= kTrapBagFlag;
    }
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    // The facing picks an entry of the step tables below, so a value outside 0-3 ends the request
    // here.
    if (!UndergroundField_GetAvatarTile(sVisit->fieldSystem, &x, &z, &facing) || facing < 0 || facing > 3) {
        return;
    }
    // From (100, 70) facing 2, left, the front tile is (99, 70).
    const u16 frontX = static_cast<u16>(x + kStepX[facing]);
    const u16 frontZ = static_cast<u16>(z + kStepZ[facing]);
    // The spheres are looked up on the player's own process, so the host learns of one only
    // through this bit.
    if (UndergroundSpheres_HasSphereAt(frontX, frontZ) != 0) {
        flags |= kSphereFlag;
    }
    const u8 data[2] = { static_cast<u8>(flags), Packed(frontX, frontZ) };
    Link().send(UNDERGROUND_CMD_ACTION_REQUEST, data, sizeof data);
    sVisit->actionCooldown = UNDERGROUND_ACTION_COOLDOWN;
}

void UndergroundVisit_RequestMenu()
{
    if (sVisit != nullptr && !OwnBusy()) {
        Link().send(UNDERGROUND_CMD_MENU_REQUEST, nullptr, 0);
    }
}

// Has to be called each frame, with touchNew 0 when there is no new touch, because the ping's wait
// is counted down in here. Returns 1 only when a ping was sent.
u32 UndergroundVisit_SendPing(u32 touchNew, u16 touchX, u16 touchY)
{
    if (sVisit == nullptr) {
        return 0;
    }
    if (sVisit->actionCooldown != 0 || sVisit->pingCooldown != 0) {
        if (sVisit->pingCooldown != 0) {
            sVisit->pingCooldown--;
        }
        return 0;
    }
    if (touchNew == 0) {
        return 0;
    }
    // The wait starts before the remaining tests, so a touch that is refused, for instance off the
    // radar's map, also costs the full wait.
    sVisit->pingCooldown = UNDERGROUND_PING_COOLDOWN;
    if (sVisit->paused != 0 || Underground_IsHeld(OwnId()) != 0 || Link().isBroken() != 0 || OwnBusy()) {
        return 0;
    }
    u16 x = 0;
    u16 z = 0;
    if (!UndergroundRadar_TouchToTile(touchX, touchY, &x, &z)) {
        return 0;
    }
    // The host's answers do not repeat the tile, so it is kept for HandlePingSites, which searches
    // spheres around it and places the display.
    sVisit->pingTouchX = touchX;
    sVisit->pingTouchY = touchY;
    sVisit->pingMapX = x;
    sVisit->pingMapZ = z;
    // Low byte first, as HandlePing reads it: x = 300 is sent as 44, 1.
    const u8 data[4] = { static_cast<u8>(x), static_cast<u8>(x >> 8), static_cast<u8>(z), static_cast<u8>(z >> 8) };
    Link().send(UNDERGROUND_CMD_PING, data, sizeof data);
    return 1;
}

void UndergroundVisit_UpdateMessageBoxes()
{
    if (sVisit == nullptr) {
        return;
    }
    for (UndergroundMessageBox *box : sVisit->boxes) {
        UndergroundMessageBox_Update(box);
    }
    // Tested after the update, so a box that closes in this frame frees the player in the same
    // frame.
    if (sVisit->objectDialog != 0 && UndergroundMessageBox_IsOpen(sVisit->boxes[0]) == 0) {
        sVisit->objectDialog = 0;
        ReleaseOwn();
    }
}

// Stops whatever the own player is doing and tells whether a close hook ran. Input is not
// restarted here: with objectDialog cleared, UpdateMessageBoxes will not do it either, so a caller
// that wants the player to move must see to it.
u32 UndergroundVisit_CancelInteraction()
{
    if (sVisit == nullptr) {
        return 0;
    }
    u32 ran = 0;
    if (sVisit->closeHookTask != nullptr && sVisit->closeHookFunction != nullptr) {
        // The hook needs its task and argument, so the three fields are cleared after the call,
        // and the boxes are closed only once it has run.
        sVisit->closeHookFunction(sVisit->closeHookTask, sVisit->closeHookArgument);
        ran = 1;
    }
    sVisit->closeHookTask = nullptr;
    sVisit->closeHookFunction = nullptr;
    sVisit->closeHookArgument = nullptr;
    for (UndergroundMessageBox *box : sVisit->boxes) {
        UndergroundMessageBox_Close(box);
    }
    sVisit->objectDialog = 0;
    return ran;
}

void UndergroundVisit_SendPlayerState()
{
    if (sVisit == nullptr) {
        return;
    }
    // Where the host sends this player when it leaves a base.
    const u16 x = UndergroundBases_GetOwnReturnX();
    const u16 z = UndergroundBases_GetOwnReturnZ();
    const u8 facing = UndergroundBases_GetOwnReturnFacing();
    // Six bytes in the order HandlePlayerState reads: x and z low byte first, the facing, then
    // whether the player is digging.
    const u8 data[6] = { static_cast<u8>(x), static_cast<u8>(x >> 8), static_cast<u8>(z), static_cast<u8>(z >> 8),
        facing, static_cast<u8>(UndergroundDig_IsDigging()) };
    Link().send(UNDERGROUND_CMD_PLAYER_STATE, data, sizeof data);
}

u32 UndergroundVisit_CountJoinedPlayers()
{
    u32 n = 0;
    // The visit is tested in the loop's condition, so without one the count is 0.
    for (u32 i = 0; sVisit != nullptr && i < UNDERGROUND_PLAYERS; i++) {
        n += sVisit->joined[i] != 0 ? 1 : 0;
    }
    return n;
}

// Clears the joined mark but not present, which Update drops once the profile is gone. Ids from 8
// on are ignored.
void UndergroundVisit_OnPlayerLeft(u32 id)
{
    if (sVisit != nullptr && id < UNDERGROUND_PLAYERS) {
        sVisit->joined[id] = 0;
        UndergroundBases_ClearPlayer(id);
        UndergroundFlags_OnPlayerLeft();
    }
}

namespace {

// A mode's point n (0-15): its position and kind.
void ModePoint(u32 n, u16 *x, u16 *z, u32 *kind)
{
    *x = 0;
    *z = 0;
    *kind = 0;
    switch (sVisit->radarMode) {
    case 1:
        // Mode 1 shares its 16 points: 0-7 are dig hints, 8-15 are spheres. The number is passed
        // on unshifted, so point 8 is the spheres' point 8, not their first.
        if (n < kHintPoints) {
            *x = UndergroundDig_GetHintX(n);
            *z = UndergroundDig_GetHintZ(n);
            *kind = kHintKind;
        } else {
            *x = UndergroundSpheres_GetRadarX(n);
            *z = UndergroundSpheres_GetRadarZ(n);
            *kind = kSphereKind;
        }
        break;
    case 2:
        *x = UndergroundSpheres_GetRadarX(n);
        *z = UndergroundSpheres_GetRadarZ(n);
        *kind = kSphereKind;
        break;
    case 3:
        *x = UndergroundDig_GetListX(n);
        *z = UndergroundDig_GetListZ(n);
        *kind = kHintKind;
        break;
    case 4:
        *x = TrapManager_GetRadarX(n);
        *z = TrapManager_GetRadarZ(n);
        *kind = kTrapKind;
        break;
    default:
        break;
    }
}

} // namespace

// Modes 1-4 choose a source; 0 makes the three getters below answer 0, the own door included. A
// mode above 4 leaves the old one in place.
void UndergroundVisit_SetRadarMode(u32 mode)
{
    if (sVisit != nullptr && mode <= 4) {
        sVisit->radarMode = static_cast<u8>(mode);
    }
}

// The X, Z and kind getters must pick the same source for the same n, as the caller joins their
// results into one point. For n of 16 or more it is the own door, or 0 without one.
u16 UndergroundVisit_GetRadarPointX(u32 n)
{
    if (sVisit == nullptr || sVisit->radarMode == 0) {
        return 0;
    }
    if (n < kPointsPerMode) {
        u16 x = 0;
        u16 z = 0;
        u32 kind = 0;
        ModePoint(n, &x, &z, &kind);
        return x;
    }
    u16 x = 0;
    u16 z = 0;
    return UndergroundBases_GetOwnDoor(&x, &z) != 0 ? x : 0;
}

u16 UndergroundVisit_GetRadarPointZ(u32 n)
{
    if (sVisit == nullptr || sVisit->radarMode == 0) {
        return 0;
    }
    if (n < kPointsPerMode) {
        u16 x = 0;
        u16 z = 0;
        u32 kind = 0;
        ModePoint(n, &x, &z, &kind);
        return z;
    }
    u16 x = 0;
    u16 z = 0;
    return UndergroundBases_GetOwnDoor(&x, &z) != 0 ? z : 0;
}

// The door's kind is 0 when the player has no base, which tells the caller that the zeros from the
// X and Z getters are no position.
u32 UndergroundVisit_GetRadarPointKind(u32 n)
{
    if (sVisit == nullptr || sVisit->radarMode == 0) {
        return 0;
    }
    if (n < kPointsPerMode) {
        u16 x = 0;
        u16 z = 0;
        u32 kind = 0;
        ModePoint(n, &x, &z, &kind);
        return kind;
    }
    u16 x = 0;
    u16 z = 0;
    return UndergroundBases_GetOwnDoor(&x, &z) != 0 ? kBaseKind : 0;
}

// Gives at most one line per call, lowest id first, and for one id the arrival before the talk and
// the event. What is not reached stays stored for a later call.
u32 UndergroundVisit_PollLinkEvents(String *out)
{
    if (sVisit == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < UNDERGROUND_PLAYERS; i++) {
        const u32 state = Link().infoState(i);
        if (state == 1 || state == 2) {
            // Marked before the text is made, so an arrival whose text fails is dropped, not tried
            // again each time. The talk and the event below are cleared first for the same reason.
            Link().markAnnounced(i);
            if (UndergroundVisit_FormatName(Link().profile(i), 1, UNDERGROUND_MSG_ARRIVED, out) != 0) {
                return 1;
            }
        }
        if (const u8 partner = sVisit->talkPartner[i]; partner != UNDERGROUND_NO_PLAYER) {
            sVisit->talkPartner[i] = UNDERGROUND_NO_PLAYER;
            if (UndergroundVisit_FormatTwoNames(Link().profile(i), Link().profile(partner), UNDERGROUND_MSG_TALKING,
                    out) != 0) {
                return 1;
            }
        }
        if (sVisit->playerEvent[i] != UNDERGROUND_NO_PLAYER) {
            sVisit->playerEvent[i] = UNDERGROUND_NO_PLAYER;
            if (UndergroundVisit_FormatName(Link().profile(i), 0, UNDERGROUND_MSG_PLAYER_EVENT, out) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

// Holds one talk per player: a new one replaces a talk the ticker has not shown yet.
void UndergroundVisit_SetTalkPartner(u32 id, u32 partner)
{
    if (sVisit != nullptr && id < UNDERGROUND_PLAYERS && partner < UNDERGROUND_PLAYERS) {
        sVisit->talkPartner[id] = static_cast<u8>(partner);
    }
}

void UndergroundVisit_SetPlayerEvent(u32 id)
{
    if (sVisit != nullptr && id < UNDERGROUND_PLAYERS) {
        sVisit->playerEvent[id] = 1;
    }
}

u32 UndergroundVisit_PollTickerText(String *out)
{
    if (sVisit == nullptr) {
        return 0;
    }
    // After each text one call answers 0, so two pieces of news in a row are separated by an empty
    // poll.
    if (sVisit->tickerToggle != 0) {
        sVisit->tickerToggle = 0;
        return 0;
    }
    // The first source with a text ends the search, and the later ones keep theirs. The order is
    // therefore a priority, with the link's events first.
    const bool filled = UndergroundVisit_PollLinkEvents(out) != 0 || TrapManager_PollCatchText(out) != 0
        || TrapManager_PollEventText(out) != 0        || UndergroundBases_PollTicker(out) != 0 || UndergroundDig_PollTicker(out) != 0
        || UndergroundSpheres_PollTicker(out) != 0;
    if (filled) {
        sVisit->tickerToggle = 1;
    }
    return filled ? 1 : 0;
}

void UndergroundVisit_HandleTalkToObject(u32 netId, u32 size, const void *data, void *)
{
    // The command reaches the other players too, so the id in byte 0 decides who acts on it.
    if (!FromHost(netId) || size < 1 || static_cast<const u8 *>(data)[0] != OwnId()) {
        return;
    }
    Link().send(UNDERGROUND_CMD_OBJECT_ANSWER, nullptr, 0);
    // Input stops before the trader opens, so that ReleaseOwn below is the last word when there is
    // no trader.
    CommPlayer_StopInput();
    // The person in front is a trader; any other tile leaves the player free.
    if (UndergroundTrader_Open(sVisit->fieldSystem) == 0) {
        ReleaseOwn();
    }
}

// Decides on the host what A does, first match wins: a player in front, then a trap, a dig site, a
// base's object, a base PC, a door, an object event and last a sphere. Where the player stands
// comes from the host's own record, not from the command.
void UndergroundVisit_HandleActionRequest(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < 2) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    const u32 p = netId;
    const u16 frontX = CommPlayer_GetRulingFrontX(p);
    const u16 frontZ = CommPlayer_GetRulingFrontZ(p);
    if ((CommPlayer_GetRulingX(p) == kNoTile && CommPlayer_GetRulingZ(p) == kNoTile) || frontX == kNoTile
        || Movable(p) == 0 || Underground_IsHeld(p) != 0) {
        return;
    }
    const u32 q = CommPlayer_FindAt(frontX, frontZ);
    // FindAt gives an id outside 0-7 when nobody stands there. From here on a player in front ends
    // the request in each case, so nothing on the tile below him is tried.
    if (q < UNDERGROUND_PLAYERS && q != p) {
        if (UndergroundBases_IsMarked(q) != 0) {
            return;
        }
        if (UndergroundDig_IsPlayerDigging(q) != 0) {
            const u8 answer[3] = { kTalkDigging, static_cast<u8>(p), static_cast<u8>(q) };
            Link().sendServer(UNDERGROUND_CMD_TALK_ANSWER, answer, sizeof answer);
            SetMovable(p, 0);
            return;
        }
        if (UndergroundFlags_StartSteal(p, q) != 0) {
            return;
        }
        if (Underground_IsHeld(q) != 0) {
            // A held player is freed by the one who presses A, unless his catch allows no rescue;
            // then the answer is the same as for a busy partner.
            if (TrapManager_IsNoRescueCatch(q) != 0) {
                const u8 answer[3] = { kTalkBusy, static_cast<u8>(p), static_cast<u8>(q) };
                Link().sendServer(UNDERGROUND_CMD_TALK_ANSWER, answer, sizeof answer);
                SetMovable(p, 0);
            } else {
                TrapManager_Rescue(p, q);
            }
            return;
        }
        if (Movable(p) == 0) {
            return;
        }
        if (Movable(q) == 0) {
            const u8 answer[3] = { kTalkBusy, static_cast<u8>(p), static_cast<u8>(q) };
            Link().sendServer(UNDERGROUND_CMD_TALK_ANSWER, answer, sizeof answer);
            SetMovable(p, 0);
            return;
        }
        const u8 answer[3] = { kTalkAccepted, static_cast<u8>(p), static_cast<u8>(q) };
        // Both are held only when the answer went out. Otherwise neither side would start a talk,
        // and nothing would let them go.
        if (Link().sendServer(UNDERGROUND_CMD_TALK_ANSWER, answer, sizeof answer) != 0) {
            SetMovable(p, 0);
            SetMovable(q, 0);
            CommPlayer_FaceOpposite(p, q);
        }
        return;
    }
    // Stops at the first module that takes the tile, so one press never disarms a trap and offers
    // a dig together.
    if (TrapManager_TryDisarm(p, frontX, frontZ, bytes[0]) != 0 || UndergroundDig_OfferDig(p, frontX, frontZ) != 0
        || UndergroundBases_CheckExamine(p, frontX, frontZ) != 0) {
        SetMovable(p, 0);
        return;
    }
    if (UndergroundBasePc_OnCheckTile(p, frontX, frontZ) != 0) {
        SetMovable(p, 0);
        return;
    }
    // A door is entered by walking into it; A in front of it does nothing.
    if (UndergroundBases_HasDoorAt(frontX, frontZ) != 0) {
        return;
    }
    if (CommPlayer_IsObjectEventAt(frontX, frontZ) != 0) {
        if (UndergroundFlags_StartSteal(p, kNone) != 0) {
            return;
        }
        const u8 player = static_cast<u8>(p);
        Link().sendServer(UNDERGROUND_CMD_TALK_TO_OBJECT, &player, 1);
        SetMovable(p, 0);
        return;
    }
    if ((bytes[0] & kSphereFlag) != 0) {
        if (UndergroundFlags_RefuseAction(p) != 0) {
            return;
        }
        // The player may have moved on the host since the request was made. With (99, 70) sent as
        // 0x36 but (100, 70) in front on the host, 0x46 does not match and no sphere is offered.
        if (bytes[1] == Packed(frontX, frontZ)) {
            const u8 player = static_cast<u8>(p);
            Link().sendServer(UNDERGROUND_CMD_SPHERE_OFFER, &player, 1);
            SetMovable(p, 0);
        }
    }
}

void UndergroundVisit_HandlePlayerJoined(u32 netId, u32, const void *, void *)
{
    if (FromPlayerOnHost(netId)) {
        sVisit->joined[netId] = 1;
    }
}

void UndergroundVisit_HandlePing(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < 4 || Movable(netId) == 0 || Underground_IsHeld(netId) != 0) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // Held until the player's own process has both lists: the display lets him go at its end, or
    // HandlePingSites does when no display starts.
    SetMovable(netId, 0);
    SendPingResults(netId, static_cast<u16>(bytes[0] | bytes[1] << 8), static_cast<u16>(bytes[2] | bytes[3] << 8));
}

void UndergroundVisit_HandlePingTraps(u32 netId, u32 size, const void *data, void *)
{
    // Only stores the traps; the site list that follows starts the display.
    if (FromHost(netId)) {
        TakePingList(size, data, sVisit->pingTraps, &sVisit->pingTrapCount);
    }
}

void UndergroundVisit_HandlePingSites(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || !TakePingList(size, data, sVisit->pingSites, &sVisit->pingSiteCount)) {
        return;
    }
    u8 buffer[1 + UNDERGROUND_PING_LIST] = {};
    // The spheres are not sent by the host but searched here, around the tile SendPing stored. One
    // is taken off for the unused id byte.
    const u32 n = CollectNearby(buffer, UndergroundSpheres_HasSphereAt, sVisit->pingMapX, sVisit->pingMapZ) - 1;
    std::memcpy(sVisit->pingSpheres, buffer + 1, n);
    sVisit->pingSphereCount = static_cast<u8>(n);
    // The display holds the player while it runs and lets him go at its
    // end; without one he is free again at once.
    if (TrapManager_StartPingDisplay(sVisit->fieldSystem, sVisit->pingMapX, sVisit->pingMapZ, sVisit->pingTouchX,
            sVisit->pingTouchY, sVisit->pingTraps, sVisit->pingTrapCount, sVisit->pingSites, sVisit->pingSiteCount,
            sVisit->pingSpheres, sVisit->pingSphereCount)
        == 0) {
        ReleaseOwn();
    }
}

void UndergroundVisit_HandlePlayerState(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    // The size is tested before the facing is read, and a facing above 3 drops the whole command,
    // so no half-valid return spot is stored.
    if (!FromPlayerOnHost(netId) || size < 6 || bytes[4] > kMaxFacing) {
        return;
    }
    UndergroundBases_SetReturnSpot(netId, static_cast<u16>(bytes[0] | bytes[1] << 8),
        static_cast<u16>(bytes[2] | bytes[3] << 8), bytes[4]);
    UndergroundDig_SetPlayerDigging(netId, bytes[5]);
}
