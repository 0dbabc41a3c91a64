/*
 * Tracks the players of a link room or the underground and keeps a figure on the field for each. A
 * player's position report goes into ruling, the positions decided by player 0, the parent; its
 * task broadcasts the entries marked dirty, and the receivers store them in shown and create
 * missing figures. All of this lives in one session object behind sMan, from CommPlayer_Init to
 * CommPlayer_Delete. Field and underground code is reached through optional callbacks, which are
 * tested before they are called.
 */
#include "game/link/room/comm_player.h"
#include "game/link/room/underground_comm_hooks.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_keys.h"
#include "game/link/comm_system.h"
#include "game/link/room/link_room_access.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

constexpr LinkRoomFieldAccess kNoAccess {};
// Never null: without a registered table it points at an empty one, so callers only have to test
// the single callback.
const LinkRoomFieldAccess *sAccess = &kNoAccess;
CommPlayerMan *sMan = nullptr;

constexpr u16 kClampedCoordinate = 0xEFFF;
constexpr u8 kResendBit = 0x80;
constexpr u8 kResetGait = 2;

const LinkRoomFieldAccess &Field()
{
    return *sAccess;
}

u32 OwnId()
{
    return Comm_GetCurrentNetId();
}

// Asks the field anew on each call, so a replaced avatar is noticed. The result is null without a
// session or without the callback.
PlayerAvatar *FieldAvatar()
{
    return sMan != nullptr && Field().ownAvatar != nullptr ? Field().ownAvatar(sMan->fieldSystem) : nullptr;
}

void ResetPosition(CommPlayerPos *position)
{
    *position = { COMM_PLAYER_NO_TILE, COMM_PLAYER_NO_TILE, COMM_PLAYER_NO_DIRECTION, kResetGait, 0, 0 };
}

// Directions 0 and 1 step along z by -1 and +1, 2 and 3 along x by -1 and +1. Any other value
// gives no step, so the tile in front is then the player's own tile.
s32 DeltaX(u32 direction)
{
    return direction == 2 ? -1 : direction == 3 ? 1 : 0;
}

s32 DeltaZ(u32 direction)
{
    return direction == 0 ? -1 : direction == 1 ? 1 : 0;
}

// The no-tile mark passes through unchanged, as adding a step would turn it into an ordinary
// coordinate.
u16 Front(u16 coordinate, s32 delta)
{
    return coordinate == COMM_PLAYER_NO_TILE ? coordinate : static_cast<u16>(coordinate + delta);
}

const UndergroundCommHooks &Hooks()
{
    return UndergroundComm_GetHooks();
}

bool Underground()
{
    return sMan != nullptr && sMan->underground != 0;
}

// Outside the underground, or without the underground's answer: false.
bool UndergroundSays(u32 (*question)(u32), u32 id)
{
    return Underground() && question != nullptr && question(id) != 0;
}

bool Valid(u32 id)
{
    return sMan != nullptr && id < COMM_PLAYER_IDS;
}

// The own id is visible throughout a session; other players only while the link is ready and they
// are present.
bool Visible(u32 id)
{
    return Valid(id) && (id == OwnId() || (CommPlayer_IsReady() != 0 && sMan->present[id] != 0));
}

// Command 52 and a player who dropped out of the link.
void PlayerLeft(u32 id)
{
    if (Underground() && Hooks().left != nullptr) {
        Hooks().left(id);
    }
    // The profile is cleared last, so the callbacks run during the removal can still look it up.
    CommPlayer_RemovePlayer(id, 0, 0);
    CommInfo_ClearPlayer(id);
}

void Task(SysTask *, void *)
{
    if (sMan == nullptr) {
        return;
    }
    if (Comm_IsLinkActive()) {
        Comm_SetKeyTag((Input_HeldKeys() & INPUT_KEY_B) != 0 ? 1 : 2);
        if (OwnId() == 0) {
            for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
                // The dirty mark of an absent player is not cleared here, so it stays pending
                // until that player is present.
                if (sMan->present[id] != 0 && (sMan->dirty[id] != 0 || sMan->resendAll != 0)) {
                    sMan->dirty[id] = 0;
                    u8 wire[4];
                    CommPlayer_EncodeUpdate(wire, id, sMan->ruling[id]);
                    Comm_SendServerCommand(COMM_CMD_PLAYER_UPDATE, wire, sizeof wire);
                }
            }
            sMan->resendAll = 0;
        }
        // Each time the own figure comes to a stand, the parent is asked
        // to rebroadcast everybody.
        if (PlayerAvatar *avatar = FieldAvatar(); avatar != nullptr && Field().avatarMoveState != nullptr) {
            const u32 state = Field().avatarMoveState(avatar);
            // announced limits this to one request per stop: it is set here and cleared again when
            // the next step begins.
            if (state == 0 && Comm_IsPlayerConnected(OwnId()) != 0 && sMan->announced == 0) {
                CommPlayer_SendOwnPosition(1);
                sMan->announced = 1;
            } else if (state == 1 && Field().avatarStepBegan != nullptr && Field().avatarStepBegan(avatar) == 1) {
                sMan->announced = 0;
            }
        }
        if (Underground() && OwnId() == 0 && Hooks().perFrame != nullptr) {
            Hooks().perFrame(sMan->undergroundBlock);
        }
        // The callbacks may end the session, hence the repeated tests of sMan in this loop.
        for (u32 id = 0; id < COMM_PLAYER_IDS && sMan != nullptr; id++) {
            // A player alone has no connection to show for it, so id 0 is let through when
            // standalone.
            if (Comm_IsPlayerConnected(id) != 0 || (id == 0 && Comm_IsStandalone() != 0)) {
                CommPlayer_MoveAvatar(id);
                if (Underground() && Hooks().perPlayer != nullptr) {
                    Hooks().perPlayer(id);
                }
                continue;
            }
            const bool parentBelow = Underground() && OwnId() == 0;
            if (parentBelow && Hooks().notConnected != nullptr) {
                Hooks().notConnected(id);
            }
            // PlayerLeft clears present, so a departure is handled once and not again on each
            // later frame.
            if (sMan == nullptr || sMan->present[id] == 0) {
                continue;
            }
            if (parentBelow && Hooks().lost != nullptr) {
                Hooks().lost(id);
            }
            if (parentBelow && Hooks().lostAfter != nullptr) {
                Hooks().lostAfter(id);
            }
            PlayerLeft(id);
        }
    }
    // Stands outside the test for an active link, so the underground also hears of ids without a
    // profile while no link is up.
    if (sMan != nullptr && Underground() && OwnId() == 0 && Hooks().noInfo != nullptr) {
        for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
            if (CommInfo_GetPlayerProfile(id) == nullptr) {
                Hooks().noInfo(id);
            }
        }
    }
}

} // namespace

// The pointer is kept, not the table's contents, so the table has to outlive its use. Null goes
// back to the empty table.
void LinkRoom_RegisterFieldAccess(const LinkRoomFieldAccess *access)
{
    sAccess = access != nullptr ? access : &kNoAccess;
}

const LinkRoomFieldAccess *LinkRoom_GetFieldAccess()
{
    return sAccess;
}

u32 CommPlayer_GetSize()
{
    return sizeof(CommPlayerMan);
}

// Takes over the buffer, which must hold CommPlayer_GetSize bytes and come from the heap, since
// CommPlayer_Delete frees it. On a return of 0, for a null buffer or a session already running,
// nothing is taken over.
u32 CommPlayer_Init(void *buffer, FieldSystem *fieldSystem, u32 underground)
{
    if (sMan != nullptr || buffer == nullptr) {
        return 0;
    }
    sMan = static_cast<CommPlayerMan *>(buffer);
    std::memset(sMan, 0, sizeof *sMan);
    sMan->underground = underground != 0 ? 1 : 0;
    if (sMan->underground != 0 && Hooks().blockSize != 0) {
        sMan->undergroundBlock = Heap_AllocFromHead(COMM_HEAP_ID, Hooks().blockSize);
        // A failed allocation does not stop the session; undergroundBlock just stays null.
        if (sMan->undergroundBlock != nullptr) {
            std::memset(sMan->undergroundBlock, 0, Hooks().blockSize);
            if (Hooks().initBlock != nullptr) {
                // At this point the session is already reachable through CommPlayer_GetMan, but
                // its field system and positions are not filled in yet.
                Hooks().initBlock(sMan->undergroundBlock);
            }
        }
    }
    sMan->fieldSystem = fieldSystem;
    for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
        ResetPosition(&sMan->ruling[id]);
        ResetPosition(&sMan->shown[id]);
        sMan->backwardDirection[id] = COMM_PLAYER_NO_DIRECTION;
        // After the memset this would be 0, and CommPlayer_GetPlayerInputState would report no
        // input for the player.
        sMan->movable[id] = 1;
    }
    sMan->task = SysTask_Create(Task, nullptr, COMM_PLAYER_TASK_PRIORITY);
    Comm_EnableKeySend();
    // Has to follow the resets above, which would wipe the own tile again, and needs fieldSystem
    // to find the avatar.
    CommPlayer_AttachOwnAvatar();
    return 1;
}

CommPlayerMan *CommPlayer_GetMan()
{
    return sMan;
}

// Drops the figures but keeps the players present with their positions, so that they can be
// created again. Underground, frozen also stops incoming updates from creating them before
// CommPlayer_Resume.
void CommPlayer_Pause()
{
    if (sMan == nullptr) {
        return;
    }
    for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
        CommPlayer_RemovePlayer(id, 1, sMan->underground == 0 ? 1 : 0);
    }
    if (sMan->underground != 0) {
        sMan->frozen = 1;
    }
}

CommPlayerMan *CommPlayer_Resume()
{
    if (sMan == nullptr) {
        return nullptr;
    }
    // Takes effect on the parent, whose task then broadcasts everyone present. The report sent
    // below asks the parent for the same from any other player.
    sMan->resendAll = 1;
    sMan->frozen = 0;
    CommPlayer_AttachOwnAvatar();
    CommPlayer_SendOwnPosition(1);
    return sMan;
}

// Ends the session and frees the buffer given to CommPlayer_Init. The players go first, while the
// underground block their callbacks may use still exists.
void CommPlayer_Delete(u32 deleteObjects)
{
    if (sMan == nullptr) {
        return;
    }
    for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
        CommPlayer_RemovePlayer(id, 0, deleteObjects);
    }
    if (sMan->task != nullptr) {
        SysTask_Remove(sMan->task);
    }
    if (sMan->undergroundBlock != nullptr) {
        if (Hooks().freeBlock != nullptr) {
            // Lets the underground release what the block holds before the block itself is freed.
            Hooks().freeBlock(sMan->undergroundBlock);
        }
        Heap_Free(sMan->undergroundBlock);
        sMan->undergroundBlock = nullptr;
    }
    CommPlayerMan *man = sMan;
    // Cleared before the memory is released, so no function here can reach a freed session.
    sMan = nullptr;
    Heap_Free(man);
}

// Returns the players to their starting state without ending the session, and restarts a task
// ended by CommPlayer_StopTask. Stop reasons, the frozen flag and the dirty marks are left as they
// are.
void CommPlayer_ResetAll()
{
    if (sMan == nullptr) {
        return;
    }
    for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
        // Figures are deleted only underground, and never the own avatar. In a room just the
        // pointer is dropped here.
        if (sMan->underground != 0 && sMan->avatars[id] != nullptr && sMan->avatars[id] != FieldAvatar()
            && Field().deleteFigure != nullptr) {
            Field().deleteFigure(sMan->fieldSystem, sMan->avatars[id], 1);
        }
        sMan->avatars[id] = nullptr;
        sMan->present[id] = 0;
        ResetPosition(&sMan->ruling[id]);
        ResetPosition(&sMan->shown[id]);
        sMan->backwardDirection[id] = COMM_PLAYER_NO_DIRECTION;
        sMan->slideCount[id] = 0;
        sMan->inputState[id] = 0;
        sMan->movable[id] = 1;
        sMan->seated[id] = 0;
        sMan->wait[id] = 0;
        sMan->moveHold[id] = 0;
    }
    sMan->inputRestarted = 0;
    CommPlayer_AttachOwnAvatar();
    if (sMan->task == nullptr) {
        sMan->task = SysTask_Create(Task, nullptr, COMM_PLAYER_TASK_PRIORITY);
    }
}

void CommPlayer_StopTask()
{
    if (sMan == nullptr || sMan->task == nullptr) {
        return;
    }
    // One last run sends out the updates still pending if the link is active. It may also end the
    // session, so sMan is tested again afterwards.
    Task(sMan->task, nullptr);
    if (sMan != nullptr) {
        SysTask_Remove(sMan->task);
        sMan->task = nullptr;
    }
}

// Enters the field's own avatar under the current own id and marks it present. Nothing is sent.
void CommPlayer_AttachOwnAvatar()
{
    const u32 own = OwnId();
    PlayerAvatar *avatar = FieldAvatar();
    if (!Valid(own) || avatar == nullptr) {
        return;
    }
    sMan->avatars[own] = avatar;
    sMan->present[own] = 1;
    u16 x = COMM_PLAYER_NO_TILE;
    u16 z = COMM_PLAYER_NO_TILE;
    u8 direction = COMM_PLAYER_NO_DIRECTION;
    if (Field().avatarTile != nullptr) {
        Field().avatarTile(avatar, &x, &z, &direction);
    }
    // Both positions get the avatar's real tile, so neither still holds an older tile for it.
    for (CommPlayerPos *position : { &sMan->ruling[own], &sMan->shown[own] }) {
        position->x = x;
        position->z = z;
        position->direction = direction;
    }
}

// Five bytes: x and z with the low byte first, then the direction with the resend request in the
// top bit. x 0x0123, z 0x0045, direction 3 and a resend give 23 01 45 00 83.
void CommPlayer_EncodeReport(u8 *out, u16 x, u16 z, u32 direction, u32 resend)
{
    out[0] = static_cast<u8>(x);
    out[1] = static_cast<u8>(x >> 8);
    out[2] = static_cast<u8>(z);
    out[3] = static_cast<u8>(z >> 8);
    out[4] = static_cast<u8>((direction & 0x0F) | (resend != 0 ? kResendBit : 0));
}

// Reports the given tile with the direction the avatar faces, or 0 without an avatar. With resend
// set, the receiver only schedules a broadcast and ignores the tile and direction.
void CommPlayer_SendOwnPositionAt(u32 resend, u16 x, u16 z)
{
    if (sMan == nullptr) {
        return;
    }
    u8 direction = 0;
    if (PlayerAvatar *avatar = FieldAvatar(); avatar != nullptr && Field().avatarTile != nullptr) {
        u16 ignoredX;
        u16 ignoredZ;
        Field().avatarTile(avatar, &ignoredX, &ignoredZ, &direction);
    }
    u8 wire[5];
    CommPlayer_EncodeReport(wire, x, z, direction, resend);
    Comm_SendFixedSizeCommand(COMM_CMD_PLAYER_POSITION, wire);
    sMan->resendAll = 1;
}

void CommPlayer_SendOwnPosition(u32 resend)
{
    PlayerAvatar *avatar = FieldAvatar();
    if (avatar == nullptr || Field().avatarTile == nullptr) {
        return;
    }
    u16 x;
    u16 z;
    u8 direction;
    Field().avatarTile(avatar, &x, &z, &direction);
    CommPlayer_SendOwnPositionAt(resend, x, z);
}

// Reports the tile held in ruling instead of the one the avatar stands on.
void CommPlayer_SendRecordedPosition(u32 resend)
{
    const u32 own = OwnId();
    if (Valid(own)) {
        CommPlayer_SendOwnPositionAt(resend, sMan->ruling[own].x, sMan->ruling[own].z);
    }
}

void CommPlayer_SetOwnDirection(u32 direction)
{
    const u32 own = OwnId();
    if (!Valid(own) || direction > 3) {
        return;
    }
    // The avatar is turned before the report goes out, because the report reads the direction back
    // from it.
    if (PlayerAvatar *avatar = FieldAvatar(); avatar != nullptr && Field().setAvatarFacing != nullptr) {
        Field().setAvatarFacing(avatar, direction);
    }
    sMan->shown[own].direction = static_cast<u8>(direction);
    CommPlayer_SendOwnPosition(0);
}

// Standalone play is ready even without a session. Otherwise the own connection must stand, and
// underground the isReady callback, if there is one, must agree.
u32 CommPlayer_IsReady()
{
    if (Comm_IsStandalone() != 0) {
        return 1;
    }
    if (sMan == nullptr || Comm_IsPlayerConnected(OwnId()) == 0) {
        return 0;
    }
    return !Underground() || Hooks().isReady == nullptr || Hooks().isReady() != 0 ? 1 : 0;
}

u32 CommPlayer_IsPresent(u32 id)
{
    return Valid(id) ? sMan->present[id] : 0;
}

u16 CommPlayer_GetX(u32 id)
{
    return Visible(id) ? sMan->shown[id].x : COMM_PLAYER_NO_TILE;
}

u16 CommPlayer_GetZ(u32 id)
{
    return Visible(id) ? sMan->shown[id].z : COMM_PLAYER_NO_TILE;
}

// Unlike CommPlayer_GetX, this gives the last stored tile even for a player who is absent or while
// the link is not ready.
u16 CommPlayer_GetRawX(u32 id)
{
    return Valid(id) ? sMan->shown[id].x : COMM_PLAYER_NO_TILE;
}

u16 CommPlayer_GetRawZ(u32 id)
{
    return Valid(id) ? sMan->shown[id].z : COMM_PLAYER_NO_TILE;
}

// The neighbouring tile in the shown direction: at x 5 facing direction 2 the result is 4, while
// directions 0 and 1 leave x at 5.
u16 CommPlayer_GetFrontX(u32 id)
{
    return Visible(id) ? Front(sMan->shown[id].x, DeltaX(sMan->shown[id].direction)) : COMM_PLAYER_NO_TILE;
}

u16 CommPlayer_GetFrontZ(u32 id)
{
    return Visible(id) ? Front(sMan->shown[id].z, DeltaZ(sMan->shown[id].direction)) : COMM_PLAYER_NO_TILE;
}

// -1 means the player is not visible. A visible player without a known direction yields
// COMM_PLAYER_NO_DIRECTION instead.
s32 CommPlayer_GetDirection(u32 id)
{
    return Visible(id) ? sMan->shown[id].direction : -1;
}

u16 CommPlayer_GetRulingX(u32 id)
{
    return Visible(id) ? sMan->ruling[id].x : COMM_PLAYER_NO_TILE;
}

u16 CommPlayer_GetRulingZ(u32 id)
{
    return Visible(id) ? sMan->ruling[id].z : COMM_PLAYER_NO_TILE;
}

u16 CommPlayer_GetRulingFrontX(u32 id)
{
    return Visible(id) ? Front(sMan->ruling[id].x, DeltaX(sMan->ruling[id].direction)) : COMM_PLAYER_NO_TILE;
}

u16 CommPlayer_GetRulingFrontZ(u32 id)
{
    return Visible(id) ? Front(sMan->ruling[id].z, DeltaZ(sMan->ruling[id].direction)) : COMM_PLAYER_NO_TILE;
}

s32 CommPlayer_GetRulingDirection(u32 id)
{
    return Visible(id) ? sMan->ruling[id].direction : -1;
}

// Searches the ruling positions, not the shown ones. If several players stand on the tile, the
// lowest id is returned; 255 means nobody.
u32 CommPlayer_FindAt(u16 x, u16 z)
{
    for (u32 id = 0; sMan != nullptr && id < COMM_PLAYER_IDS; id++) {
        if (sMan->present[id] != 0 && sMan->ruling[id].x == x && sMan->ruling[id].z == z) {
            return id;
        }
    }
    return 255;
}

// Changes only this console's view: nothing is sent and ruling keeps its direction.
void CommPlayer_SetDirection(u32 id, u32 direction)
{
    if (!Valid(id) || direction > 3) {
        return;
    }
    sMan->shown[id].direction = static_cast<u8>(direction);
    if (sMan->avatars[id] != nullptr && Field().setAvatarFacing != nullptr) {
        Field().setAvatarFacing(sMan->avatars[id], direction);
    }
}

// Works on ruling and marks the turned player dirty, so the parent's task broadcasts the turn. If
// the first player faces 2, the other is made to face 3.
void CommPlayer_FaceOpposite(u32 from, u32 to)
{
    if (Valid(from) && Valid(to) && sMan->ruling[from].direction < 4) {
        sMan->ruling[to].direction = static_cast<u8>(Direction_Opposite(sMan->ruling[from].direction));
        sMan->dirty[to] = 1;
    }
}

// The local counterpart: it changes the shown direction alone, without a broadcast and without
// turning the figure.
void CommPlayer_FaceOppositeShown(u32 from, u32 to)
{
    if (Valid(from) && Valid(to) && sMan->shown[from].direction < 4) {
        sMan->shown[to].direction = static_cast<u8>(Direction_Opposite(sMan->shown[from].direction));
    }
}

u32 CommPlayer_GetMoveHold(u32 id)
{
    return Valid(id) ? sMan->moveHold[id] : 0;
}

u32 CommPlayer_GetWait(u32 id)
{
    return Valid(id) ? sMan->wait[id] : 0;
}

void CommPlayer_SendInputState(u32 value)
{
    if (sMan == nullptr) {
        return;
    }
    sMan->ownInputByte = static_cast<u8>(value != 0 ? 1 : 0);
    const u8 byte = sMan->ownInputByte;
    Comm_SendFixedSizeCommand(COMM_CMD_PLAYER_INPUT, &byte);
}

// Sends only when the state changes, so it can be called every frame, as CommPlayer_FieldUpdate
// does in a room.
void CommPlayer_SetInputState(u32 value)
{
    if (sMan != nullptr && sMan->ownInputByte != (value != 0 ? 1 : 0)) {
        CommPlayer_SendInputState(value);
    }
}

u32 CommPlayer_GetOwnInputState()
{
    return sMan != nullptr ? sMan->ownInputByte : 0;
}

void CommPlayer_SetPlayerInputState(u32 id, u32 value)
{
    if (!Valid(id) || sMan->inputState[id] == value) {
        return;
    }
    sMan->inputState[id] = static_cast<u8>(value);
    // A change of input state also ends a bump and resets the gait, and the dirty mark gets that
    // broadcast. A repeated state returns above and leaves the movement alone.
    sMan->ruling[id].bump = 0;
    sMan->ruling[id].gait = kResetGait;
    sMan->dirty[id] = 1;
}

// A player who is not movable reads as giving no input, whatever state was received.
u32 CommPlayer_GetPlayerInputState(u32 id)
{
    return Valid(id) && sMan->movable[id] != 0 ? sMan->inputState[id] : 0;
}

void CommPlayer_StopInput()
{
    if (Field().pauseInput != nullptr) {
        Field().pauseInput();
    }
    if (sMan != nullptr) {
        // Changed without telling the others. A following CommPlayer_SetInputState(0) therefore
        // sends nothing, while one with 1 does.
        sMan->ownInputByte = 0;
    }
}

void CommPlayer_RestartInput()
{
    if (Field().resumeInput != nullptr) {
        Field().resumeInput();
    }
    CommPlayer_SendInputState(1);
}

// Works once until CommPlayer_RearmInputRestart or CommPlayer_ResetAll. While the underground
// reports the player busy the chance is not used up, so a later call can still succeed.
void CommPlayer_RestartInputOnce()
{
    if (sMan == nullptr || sMan->inputRestarted != 0 || UndergroundSays(Hooks().isBusy, OwnId())) {
        return;
    }
    CommPlayer_RestartInput();
    sMan->inputRestarted = 1;
}

void CommPlayer_RearmInputRestart()
{
    if (sMan != nullptr) {
        sMan->inputRestarted = 0;
    }
}

// Reasons are bits that add up, and input stays paused until the last one is removed. The others
// are not told.
void CommPlayer_AddStopReason(u32 mask)
{
    if (sMan == nullptr) {
        return;
    }
    sMan->stopReasons |= mask;
    if (Field().pauseInput != nullptr) {
        Field().pauseInput();
    }
    sMan->ownInputByte = 0;
}

// Input resumes when no reason is left, which also happens if none was set before the call.
void CommPlayer_RemoveStopReason(u32 mask)
{
    if (sMan == nullptr) {
        return;
    }
    sMan->stopReasons &= ~mask;
    // With only the room's reason left, the others are already told that input is on, though it
    // stays paused here. Removing that last reason then sets the byte without sending it a second
    // time.
    if (sMan->stopReasons == COMM_PLAYER_STOP_REASON_ROOM) {
        const u8 one = 1;
        Comm_SendFixedSizeCommand(COMM_CMD_PLAYER_INPUT, &one);
    }
    if (sMan->stopReasons != 0) {
        return;
    }
    if (Field().resumeInput != nullptr) {
        Field().resumeInput();
    }
    if (mask == COMM_PLAYER_STOP_REASON_ROOM) {
        sMan->ownInputByte = 1;
    } else {
        CommPlayer_SendInputState(1);
    }
}

// Only forgets the reasons; paused input is not resumed by this.
void CommPlayer_ClearStopReasons()
{
    if (sMan != nullptr) {
        sMan->stopReasons = 0;
    }
}

void CommPlayer_HoldOwnSteps()
{
    if (sMan != nullptr) {
        sMan->ownHold = 8;
    }
}

void CommPlayer_SetIgnoreOwnBroadcast(u32 flag)
{
    if (sMan != nullptr) {
        sMan->ignoreOwnBroadcast = flag != 0 ? 1 : 0;
    }
}

u32 CommPlayer_FieldUpdate(FieldSystem *fieldSystem, u32 inputAllowed)
{
    if (sMan == nullptr) {
        return 0;
    }
    // In a room the input state follows the field's permission on every call. Underground it is
    // left to the other functions.
    if (sMan->underground == 0) {
        CommPlayer_SetInputState(inputAllowed);
        sMan->ownInputCopy = static_cast<u8>(inputAllowed != 0 ? 1 : 0);
    }
    const u32 own = OwnId();
    if (PlayerAvatar *avatar = Field().ownAvatar != nullptr ? Field().ownAvatar(fieldSystem) : nullptr;
        avatar != nullptr && own < COMM_PLAYER_IDS && sMan->avatars[own] != avatar) {
        // The own id changed (a child alone again reads id 0): the figure
        // and the tile kept under it were another player's, and the own
        // figure would walk to that tile.
        if (sMan->avatars[own] != nullptr) {
            CommPlayer_RemovePlayer(own, 0, 1);
        }
        sMan->avatars[own] = avatar;
        CommPlayer_AttachOwnAvatar();
    }
    // Moves are decided by the parent alone, and seats are confirmed only in a room.
    if (Comm_IsLinkActive() && own == 0) {
        CommPlayer_ArbitrateMoves();
        if (sMan->underground == 0) {
            CommPlayer_ConfirmSeats();
        }
    }
    return 1;
}

void CommPlayer_RestoreAvatars()
{
    if (sMan == nullptr || Field().placeFigure == nullptr) {
        return;
    }
    PlayerAvatar *own = FieldAvatar();
    for (u32 id = 0; id < COMM_PLAYER_IDS; id++) {
        const CommPlayerPos &shown = sMan->shown[id];
        // The own avatar is left out, as the field places it. Others go to their last shown tile,
        // facing direction 1 if none is known.
        if (id != OwnId() && sMan->avatars[id] != nullptr && sMan->avatars[id] != own) {
            Field().placeFigure(sMan->avatars[id], shown.x, shown.z, shown.direction < 4 ? shown.direction : 1);
        }
    }
}

// Packs an update into four bytes: id, direction and gait in the first, the low bytes of x and z
// in the second and fourth, and in the third their ninth bits and the bump. Id 3 at x 300, z 10,
// direction 2, gait 1 without a bump gives 63 2C 01 0A in hexadecimal. Nine bits carry coordinates
// from 0 to 511; higher ones lose their upper bits.
void CommPlayer_EncodeUpdate(u8 *out, u32 id, const CommPlayerPos &position)
{
    const u16 x = (position.x > kClampedCoordinate ? kClampedCoordinate : position.x) & 0x1FF;
    const u16 z = (position.z > kClampedCoordinate ? kClampedCoordinate : position.z) & 0x1FF;
    out[0] = static_cast<u8>((id & 0x0F) | (position.direction % 4) << 4 | (position.gait & 3) << 6);
    out[1] = static_cast<u8>(x);
    out[2] = static_cast<u8>((x >> 8) | (z >> 8) << 1 | (position.bump != 0 ? 0x80 : 0));
    out[3] = static_cast<u8>(z);
}

// Undoes CommPlayer_EncodeUpdate: bit 1 of the third byte shifted left by 7 becomes 0x100, the
// ninth bit of z. The id can be as high as 15, so the caller has to check it.
void CommPlayer_DecodeUpdate(const u8 *data, u32 *id, CommPlayerPos *position)
{
    *id = data[0] & 0x0F;
    position->bump = (data[2] & 0x80) != 0 ? 1 : 0;
    position->x = static_cast<u16>(data[1] | (data[2] & 1) << 8);
    position->z = static_cast<u16>(data[3] | (data[2] & 2) << 7);
    position->direction = static_cast<u8>((data[0] >> 4) & 3);
    position->gait = static_cast<u8>(data[0] >> 6);
}

void CommPlayer_OnPositionReport(u32 netId, u32 size, const void *data, void *)
{
    if (sMan == nullptr || netId >= COMM_PLAYER_IDS || size != 5 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // A resend request ends here, so its tile never reaches ruling.
    if ((bytes[4] & kResendBit) != 0) {
        sMan->resendAll = 1;
        return;
    }
    const u16 x = static_cast<u16>(bytes[0] | bytes[1] << 8);
    const u16 z = static_cast<u16>(bytes[2] | bytes[3] << 8);
    // A tile outside the map would spawn a figure nowhere.
    if (Field().isInsideMap != nullptr && Field().isInsideMap(sMan->fieldSystem, x, z) == 0) {
        return;
    }
    CommPlayerPos &ruling = sMan->ruling[netId];
    // No direction yet means this is the first report from a newcomer. Marking everyone dirty
    // sends the newcomer the players who are already there.
    if (ruling.direction == COMM_PLAYER_NO_DIRECTION) {
        std::memset(sMan->dirty, 1, sizeof sMan->dirty);
    }
    ruling.x = x;
    ruling.z = z;
    ruling.direction = static_cast<u8>(bytes[4] & 0x0F);
    sMan->present[netId] = 1;
    sMan->dirty[netId] = 1;
}

void CommPlayer_OnPositionUpdate(u32 netId, u32 size, const void *data, void *)
{
    // Only the parent rules positions.
    if (sMan == nullptr || netId != 0 || size != 4 || data == nullptr) {
        return;
    }
    // Drops the whole update whichever player it describes, since the parent's broadcasts all come
    // from id 0.
    if (netId == OwnId() && sMan->ignoreOwnBroadcast != 0) {
        return;
    }
    u32 id;
    CommPlayerPos position {};
    CommPlayer_DecodeUpdate(static_cast<const u8 *>(data), &id, &position);
    if (id >= COMM_PLAYER_IDS) {
        return;
    }
    if (Field().isInsideMap != nullptr && Field().isInsideMap(sMan->fieldSystem, position.x, position.z) == 0) {
        return;
    }
    CommPlayerPos &shown = sMan->shown[id];
    // Copied member by member, so what an update does not carry keeps its value in shown.
    shown.bump = position.bump;
    shown.x = position.x;
    shown.z = position.z;
    shown.direction = position.direction;
    shown.gait = position.gait;
    // Comes after the copy because a new figure is placed from shown.
    CommPlayer_SpawnAvatar(id);
}

// Called for every accepted update and does nothing once the figure exists. If the profile is not
// known yet or creation fails, avatars stays null and the next update tries again.
void CommPlayer_SpawnAvatar(u32 id)
{
    if (!Valid(id) || sMan->avatars[id] != nullptr || sMan->frozen != 0) {
        return;
    }
    const TrainerInfo *info = CommInfo_GetPlayerProfile(id);
    if (info == nullptr || Field().newFigure == nullptr) {
        return;
    }
    const u32 localId = COMM_PLAYER_LOCAL_ID_BASE + id;
    // A figure left behind by an earlier departure.
    if (sMan->underground == 0 && id != OwnId() && Field().deleteObjectWithLocalId != nullptr) {
        Field().deleteObjectWithLocalId(sMan->fieldSystem, localId);
    }
    const CommPlayerPos &shown = sMan->shown[id];
    // The figure needs a usable direction, so an unknown one becomes 1. The last argument is 1 for
    // game version 0.
    PlayerAvatar *figure = Field().newFigure(sMan->fieldSystem, localId, shown.x, shown.z,
        shown.direction < 4 ? shown.direction : 1, TrainerInfo_GetGender(info),
        TrainerInfo_GetGameVersion(info) == 0 ? 1 : 0);
    if (figure == nullptr) {
        return;
    }
    sMan->avatars[id] = figure;
    sMan->present[id] = 1;
    if (Underground() && Hooks().appeared != nullptr) {
        Hooks().appeared(id);
    }
}

void CommPlayer_OnPlayerLeft(u32, u32 size, const void *data, void *)
{
    if (sMan == nullptr || size != 1 || data == nullptr) {
        return;
    }
    const u32 id = *static_cast<const u8 *>(data);
    // The own id is ignored, so a message cannot remove the own player.
    if (id >= COMM_PLAYER_IDS || id == OwnId()) {
        return;
    }
    PlayerLeft(id);
}

// Drops a player's figure and, unless keepPresent is set, the presence too. The stored positions
// are not reset here.
void CommPlayer_RemovePlayer(u32 id, u32 keepPresent, u32 deleteObject)
{
    if (!Valid(id)) {
        return;
    }
    // Clears the marks of all players, not just those of this id.
    std::memset(sMan->undergroundMarks, 0, sizeof sMan->undergroundMarks);
    if (Underground() && Hooks().removed != nullptr) {
        Hooks().removed(id);
    }
    PlayerAvatar *figure = sMan->avatars[id];
    // The own avatar belongs to the field, so only the pointer to it is dropped. Other figures are
    // always deleted with flag 1 underground, whatever deleteObject says.
    if (figure != nullptr && figure != FieldAvatar() && Field().deleteFigure != nullptr) {
        Field().deleteFigure(sMan->fieldSystem, figure, sMan->underground != 0 || deleteObject != 0 ? 1 : 0);
    }
    sMan->avatars[id] = nullptr;
    if (keepPresent == 0) {
        sMan->present[id] = 0;
        if (Underground() && Hooks().cleared != nullptr) {
            Hooks().cleared(id);
        }
    }
    sMan->dirty[id] = 1;
}

void CommPlayer_OnInputState(u32 netId, u32 size, const void *data, void *)
{
    // Checked here rather than trusted: a peer may send anything.
    if (sMan == nullptr || size != 1 || data == nullptr || netId >= COMM_PLAYER_IDS) {
        return;
    }
    const u8 value = *static_cast<const u8 *>(data);
    if (value > 1) {
        return;
    }
    CommPlayer_SetPlayerInputState(netId, value);
}

void CommPlayer_OnSeatState(u32 netId, u32 size, const void *data, void *)
{
    // The bound is the length of seatCheck, not COMM_PLAYER_IDS, because the sender's id indexes
    // that array.
    if (sMan == nullptr || size != 1 || data == nullptr || netId >= sizeof sMan->seatCheck) {
        return;
    }
    const u8 value = *static_cast<const u8 *>(data);
    // 3 clears the seat at once, 0 and 1 are stored in seatCheck, and any other value is ignored.
    if (value == 3) {
        sMan->seated[netId] = 0;
    } else if (value <= 1) {
        sMan->seatCheck[netId] = value;
    }
}

// Swaps 0 with 1 and 2 with 3. An unknown direction gives 2, so CommPlayer_FaceOpposite and
// CommPlayer_FaceOppositeShown test the range first.
u32 Direction_Opposite(u32 direction)
{
    constexpr u32 kOpposite[4] = { 1, 0, 3, 2 };
    return direction < 4 ? kOpposite[direction] : 2;
}
