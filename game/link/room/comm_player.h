#pragma once
// Linked players on a shared map (the link battle room; the underground
// later): one process-wide record holds, for each of the eight link ids, the
// figure shown and two position records. The parent (link id 0) alone rules
// movement: it reads every player's direction key from the link frames,
// decides the step and broadcasts the outcome (command 23); every machine
// then walks each figure, its own too, towards the broadcast tile.
//
// Wire checks happen where commands enter: 23 only from link id 0 and for
// ids 0-7, 22 only inside the current map, 62 only of size 1 with value 0
// or 1 from ids 0-7, 94 only from ids 0-3. Every call tolerates a missing
// record (0, -1 or 0xFFFF).
//
// The figures and the terrain are the field's; it lends them through
// link_room_access.h.
//
// Sources: comm_player.cpp, comm_player_move.cpp, comm_player_seats.cpp.
#include "zul/types.h"

struct FieldSystem;
struct PlayerAvatar;

inline constexpr u32 COMM_CMD_PLAYER_POSITION = 22;
inline constexpr u32 COMM_CMD_PLAYER_UPDATE = 23;
inline constexpr u32 COMM_CMD_PLAYER_LEFT = 52;
inline constexpr u32 COMM_CMD_PLAYER_INPUT = 62;
inline constexpr u32 COMM_CMD_SEAT_STATE = 94;
inline constexpr u32 COMM_PLAYER_IDS = 8;
inline constexpr u16 COMM_PLAYER_NO_TILE = 0xFFFF;
inline constexpr u8 COMM_PLAYER_NO_DIRECTION = 0xFF;
inline constexpr u32 COMM_PLAYER_TASK_PRIORITY = 200;
// Remote figures carry 256 + link id as their local id.
inline constexpr u32 COMM_PLAYER_LOCAL_ID_BASE = 256;
inline constexpr u32 COMM_PLAYER_STOP_REASON_ROOM = 16;

struct CommPlayerPos {
    u16 x;
    u16 z;
    u8 direction;
    u8 gait;
    u8 spare;
    u8 bump;
};
static_assert(sizeof(CommPlayerPos) == 8);

struct SysTask;

struct CommPlayerMan {
    u32 stopReasons;
    void *undergroundBlock;
    PlayerAvatar *avatars[COMM_PLAYER_IDS];
    u8 present[COMM_PLAYER_IDS];
    SysTask *task;
    FieldSystem *fieldSystem;
    u8 undergroundMarks[COMM_PLAYER_IDS];
    CommPlayerPos ruling[COMM_PLAYER_IDS];
    CommPlayerPos shown[COMM_PLAYER_IDS];
    u8 inputState[COMM_PLAYER_IDS];
    u8 movable[COMM_PLAYER_IDS];
    u8 seated[COMM_PLAYER_IDS];
    u8 backwardDirection[COMM_PLAYER_IDS];
    u8 slideCount[COMM_PLAYER_IDS];
    u8 slideDirection[COMM_PLAYER_IDS];
    u8 slideLong[COMM_PLAYER_IDS];
    u8 stepCountdown[COMM_PLAYER_IDS];
    u8 escapeCount[COMM_PLAYER_IDS];
    u8 dirty[COMM_PLAYER_IDS];
    u8 wait[COMM_PLAYER_IDS];
    u8 moveHold[COMM_PLAYER_IDS];
    u8 seatCheck[4];
    u8 announced;
    u8 resendAll;
    u8 ownInputByte;
    u8 frozen;
    u8 underground;
    u8 inputRestarted;
    u8 ownHold;
    u8 ownInputCopy;
    u8 ignoreOwnBroadcast;
};

// The in-memory record (pointers make it larger than the handheld's 848).
u32 CommPlayer_GetSize();
// 1, or 0 when a record exists already (the buffer is then not used).
u32 CommPlayer_Init(void *buffer, FieldSystem *fieldSystem, u32 underground);
CommPlayerMan *CommPlayer_GetMan();
void CommPlayer_Pause();
CommPlayerMan *CommPlayer_Resume();
// The buffer given to Init is freed here (heap 15's block).
void CommPlayer_Delete(u32 deleteObjects);
void CommPlayer_ResetAll();
void CommPlayer_StopTask();

void CommPlayer_AttachOwnAvatar();
void CommPlayer_SendOwnPosition(u32 resend);
void CommPlayer_SendOwnPositionAt(u32 resend, u16 x, u16 z);
void CommPlayer_SendRecordedPosition(u32 resend);
void CommPlayer_SetOwnDirection(u32 direction);

u32 CommPlayer_IsReady();
u32 CommPlayer_IsPresent(u32 id);
u16 CommPlayer_GetX(u32 id);
u16 CommPlayer_GetZ(u32 id);
u16 CommPlayer_GetRawX(u32 id);
u16 CommPlayer_GetRawZ(u32 id);
u16 CommPlayer_GetFrontX(u32 id);
u16 CommPlayer_GetFrontZ(u32 id);
s32 CommPlayer_GetDirection(u32 id);
u16 CommPlayer_GetRulingX(u32 id);
u16 CommPlayer_GetRulingZ(u32 id);
u16 CommPlayer_GetRulingFrontX(u32 id);
u16 CommPlayer_GetRulingFrontZ(u32 id);
s32 CommPlayer_GetRulingDirection(u32 id);
u32 CommPlayer_FindAt(u16 x, u16 z);
void CommPlayer_SetDirection(u32 id, u32 direction);
void CommPlayer_FaceOpposite(u32 from, u32 to);
void CommPlayer_FaceOppositeShown(u32 from, u32 to);
u32 CommPlayer_GetMoveHold(u32 id);
u32 CommPlayer_GetWait(u32 id);

void CommPlayer_SendInputState(u32 value);
void CommPlayer_SetInputState(u32 value);
u32 CommPlayer_GetOwnInputState();
void CommPlayer_SetPlayerInputState(u32 id, u32 value);
u32 CommPlayer_GetPlayerInputState(u32 id);
void CommPlayer_StopInput();
void CommPlayer_RestartInput();
void CommPlayer_RestartInputOnce();
// The next RestartInputOnce reports again: a child's new parent has never
// heard that it may move.
void CommPlayer_RearmInputRestart();
void CommPlayer_AddStopReason(u32 mask);
void CommPlayer_RemoveStopReason(u32 mask);
void CommPlayer_ClearStopReasons();
void CommPlayer_HoldOwnSteps();
void CommPlayer_SetIgnoreOwnBroadcast(u32 flag);

// The field's per-frame handler in location modes 1 and 3; 0 without a
// record.
u32 CommPlayer_FieldUpdate(FieldSystem *fieldSystem, u32 inputAllowed);
// The map process's set-up, after the map was rebuilt.
void CommPlayer_RestoreAvatars();

// Wire forms of 22 and 23 (5 and 4 bytes).
void CommPlayer_EncodeReport(u8 *out, u16 x, u16 z, u32 direction, u32 resend);
void CommPlayer_EncodeUpdate(u8 *out, u32 id, const CommPlayerPos &position);
void CommPlayer_DecodeUpdate(const u8 *data, u32 *id, CommPlayerPos *position);

void CommPlayer_OnPositionReport(u32 netId, u32 size, const void *data, void *context);
void CommPlayer_OnPositionUpdate(u32 netId, u32 size, const void *data, void *context);
void CommPlayer_OnPlayerLeft(u32 netId, u32 size, const void *data, void *context);
void CommPlayer_OnInputState(u32 netId, u32 size, const void *data, void *context);
void CommPlayer_OnSeatState(u32 netId, u32 size, const void *data, void *context);
void CommPlayer_RemovePlayer(u32 id, u32 keepPresent, u32 deleteObject);
void CommPlayer_SpawnAvatar(u32 id);

// Movement (comm_player_move.cpp).
u32 CommPlayer_GaitFrames(u32 gait);
s32 CommPlayer_KeyToDirection(u16 keys);
u32 CommPlayer_SlideWait(u32 count);
void CommPlayer_ArbitrateMoves();
void CommPlayer_MoveAvatar(u32 id);
u32 CommPlayer_IsTileBlocked(u16 x, u16 z, u32 id);
u32 CommPlayer_IsObjectEventAt(u16 x, u16 z);
void CommPlayer_StartSlide(u32 id, u32 direction, u32 isLong);
void CommPlayer_StopSlide(u32 id);
void CommPlayer_HoldSlide(u32 id);
u32 CommPlayer_StepSlide(u32 id, u32 slideWait);
u32 CommPlayer_StartPull(u32 id, u32 direction);
u32 CommPlayer_EndPull(u32 id);
u32 CommPlayer_StepPull(u32 id, u16 keys, u32 gait);
void CommPlayer_SetStepCountdown(u32 id, u32 n);
void CommPlayer_ClearStepCountdown(u32 id);
void CommPlayer_SetEscapeCount(u32 id, u32 n);
void CommPlayer_ClearEscapeCount(u32 id);
u32 Direction_Opposite(u32 direction);

// Link-room seats (comm_player_seats.cpp).
u32 CommPlayer_CheckSeats();
void CommPlayer_ConfirmSeats();
u32 CommPlayer_StepIntoRoom();
void CommPlayer_FaceTable();
