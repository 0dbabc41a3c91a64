// The battle room's table seats: who sits where, the parent's
// confirmation, the step into the room after a battle.
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_room_access.h"

namespace {

struct Seat {
    u16 x;
    u16 z;
};

// The index of an entry is the stand number CommPlayer_CheckSeats hands out, so reordering the
// entries changes the numbers.
constexpr Seat kTwoSeats[] = { { 4, 7 }, { 11, 7 } };
constexpr Seat kFourSeats[] = { { 4, 6 }, { 11, 6 }, { 4, 8 }, { 11, 8 } };
constexpr u32 kActionTurn = 36;
constexpr u32 kTableMiddleX = 9;

u32 PlayerCount()
{
    return Comm_GetMaxPlayers(CommState_GetServiceType());
}

// Any player count other than 2 gets the four-seat table, so the caller must use the returned
// count and not PlayerCount().
const Seat *Seats(u32 *count)
{
    if (PlayerCount() == 2) {
        *count = 2;
        return kTwoSeats;
    }
    *count = 4;
    return kFourSeats;
}

bool IsSeat(u16 x, u16 z)
{
    u32 count;
    const Seat *seats = Seats(&count);
    for (u32 i = 0; i < count; i++) {
        if (seats[i].x == x && seats[i].z == z) {
            return true;
        }
    }
    return false;
}

s32 DeltaX(u32 direction)
{
    return direction == 2 ? -1 : direction == 3 ? 1 : 0;
}

s32 DeltaZ(u32 direction)
{
    return direction == 0 ? -1 : direction == 1 ? 1 : 0;
}

} // namespace

// Returns whether the own player sits, but hands out stand numbers only when all players sit. With
// two players, id 0 on (11, 7) and id 1 on (4, 7) get stand numbers 1 and 0.
u32 CommPlayer_CheckSeats()
{
    if (CommPlayer_GetMan() == nullptr) {
        return 0;
    }
    u32 seatCount;
    const Seat *seats = Seats(&seatCount);
    const u32 players = PlayerCount() < COMM_PLAYER_IDS ? PlayerCount() : COMM_PLAYER_IDS;
    u8 seatOf[COMM_PLAYER_IDS];
    for (u8 &seat : seatOf) {
        seat = 0xFF;
    }
    u32 seatedCount = 0;
    for (u32 seat = 0; seat < seatCount; seat++) {
        for (u32 id = 0; id < players; id++) {
            // The lowest id on a tile takes the seat. A second player on the same tile keeps 0xFF,
            // so seatedCount stays below players and no stand numbers are set.
            if (seatOf[id] == 0xFF && CommPlayer_GetX(id) == seats[seat].x && CommPlayer_GetZ(id) == seats[seat].z) {
                seatOf[id] = static_cast<u8>(seat);
                seatedCount++;
                break;
            }
        }
    }
    if (seatedCount == players) {
        for (u32 id = 0; id < players; id++) {
            Comm_SetStandNo(seatOf[id], id);
        }
    }
    const u32 own = Comm_GetCurrentNetId();
    return own < COMM_PLAYER_IDS && seatOf[own] != 0xFF ? 1 : 0;
}

void CommPlayer_ConfirmSeats()
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr) {
        return;
    }
    const u32 players = PlayerCount() < sizeof man->seatCheck ? PlayerCount() : sizeof man->seatCheck;
    for (u32 id = 0; id < players; id++) {
        // The ruling position decides here, while CommPlayer_CheckSeats goes by CommPlayer_GetX
        // and CommPlayer_GetZ.
        if (man->seatCheck[id] != 0 && IsSeat(CommPlayer_GetRulingX(id), CommPlayer_GetRulingZ(id))) {
            man->seated[id] = 1;
            // The payload names the seated player, since each receiver compares it with its own id
            // in FieldComm_OnSeatConfirmed.
            const u8 byte = static_cast<u8>(id);
            Comm_SendServerFixedSizeCommand(COMM_CMD_SEAT_CONFIRMED, &byte);
        }
    }
}

u32 CommPlayer_StepIntoRoom()
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr) {
        return 0;
    }
    const u32 players = PlayerCount() < COMM_PLAYER_IDS ? PlayerCount() : COMM_PLAYER_IDS;
    // All players are tested before the first one is moved. RoomStepIn calls again after a 0, so
    // moving some players early would move them twice.
    for (u32 id = 0; id < players; id++) {
        if (man->present[id] == 0 || man->dirty[id] != 0) {
            return 0;
        }
    }
    for (u32 id = 0; id < players; id++) {
        CommPlayerPos &ruling = man->ruling[id];
        if (ruling.direction < 4 && ruling.x != COMM_PLAYER_NO_TILE && ruling.z != COMM_PLAYER_NO_TILE) {
            const u32 back = Direction_Opposite(ruling.direction);
            // With back 2, DeltaX gives -1 and x 4 becomes 3, while z stays as it is.
            ruling.x = static_cast<u16>(ruling.x + DeltaX(back));
            ruling.z = static_cast<u16>(ruling.z + DeltaZ(back));
        }
        ruling.gait = 2;
        // This is the flag tested above, so another call returns 0 until it has been cleared.
        man->dirty[id] = 1;
        CommPlayer_SetPlayerInputState(id, 1);
    }
    return 1;
}

void CommPlayer_FaceTable()
{
    CommPlayerMan *man = CommPlayer_GetMan();
    const u32 own = Comm_GetCurrentNetId();
    if (man == nullptr || own >= COMM_PLAYER_IDS) {
        return;
    }
    // The seat columns are 4 and 11: x 4 turns to direction 3 (x rising), x 11 to direction 2 (x
    // falling), both towards the middle.
    const u32 direction = CommPlayer_GetX(own) < kTableMiddleX ? 3 : 2;
    CommPlayer_SetOwnDirection(direction);
    if (man->avatars[own] != nullptr && LinkRoom_GetFieldAccess()->avatarStartAction != nullptr) {
        LinkRoom_GetFieldAccess()->avatarStartAction(man->avatars[own], kActionTurn + direction);
    }
    CommPlayer_HoldOwnSteps();
}
