#include "game/link/club_room_comm.h"

#include "game/link/comm_timing.h"

namespace {

OnlineClubRoomLink *RoomOf(void *context)
{
    return static_cast<OnlineClubRoomLink *>(context);
}

// The dispatcher checked each size before these run.
void OnAnswer(u32, u32, const void *data, void *context)
{
    if (context != nullptr) {
        ClubRoom_OnAnswer(RoomOf(context), data);
    }
}

void OnStart(u32, u32, const void *, void *context)
{
    if (context != nullptr && ClubRoom_OnStart(RoomOf(context)) != 0) {
        CommTiming_StartSync(CLUB_ROOM_SYNC_START);
    }
}

void OnValue(u32, u32, const void *data, void *context)
{
    if (context != nullptr) {
        ClubRoom_OnValue(RoomOf(context), data);
    }
}

const CommCmdEntry kRoomTable[] = {
    { OnAnswer, CommCmd_Size<8>, nullptr },
    { OnStart, CommCmd_SizeZero, nullptr },
    { OnValue, CommCmd_Size<4>, nullptr },
};

} // namespace

const CommCmdEntry *CommCmd_GetRoomTable()
{
    return kRoomTable;
}

u32 CommCmd_GetRoomTableSize()
{
    return sizeof kRoomTable / sizeof kRoomTable[0];
}

void ClubRoomComm_SetTable(OnlineClubRoomLink *room)
{
    CommCmd_SetTable(kRoomTable, CommCmd_GetRoomTableSize(), room);
}

void ClubRoomComm_SetTableBare()
{
    CommCmd_SetTable(kRoomTable, CommCmd_GetRoomTableSize(), nullptr);
}
