/*
 * Passes three link commands on to callbacks held in one shared pointer, with the installed work
 * pointer as their first argument. CommCmd_SetTable keeps that pointer as the table's context, so
 * installing with null silences every handler while the commands still have their sizes.
 */
#include "game/link/club_room_comm.h"

#include "game/link/comm_timing.h"

namespace {

const ClubRoomReceivers *sReceivers = nullptr;

// The dispatcher checked each size before these run.
void OnAnswer(u32 netId, u32, const void *data, void *context)
{
    if (context != nullptr && sReceivers != nullptr && sReceivers->onAnswer != nullptr && data != nullptr) {
        sReceivers->onAnswer(context, netId, data);
    }
}

void OnStart(u32 netId, u32, const void *, void *context)
{
    if (context != nullptr && sReceivers != nullptr && sReceivers->onStart != nullptr
        && sReceivers->onStart(context, netId) != 0) {
        CommTiming_StartSync(CLUB_ROOM_SYNC_START);
    }
}

void OnValue(u32 netId, u32, const void *data, void *context)
{
    if (context != nullptr && sReceivers != nullptr && sReceivers->onValue != nullptr && data != nullptr) {
        sReceivers->onValue(context, netId, data);
    }
}

// Position decides the id: entry k answers id 22 + k, so OnValue at index 2 receives command 24.
const CommCmdEntry kRoomTable[] = {
    { OnAnswer, CommCmd_Size<CLUB_ROOM_ANSWER_SIZE>, nullptr },
    { OnStart, CommCmd_SizeZero, nullptr },
    { OnValue, CommCmd_Size<CLUB_ROOM_VALUE_SIZE>, nullptr },
};

} // namespace

void ClubRoomComm_SetReceivers(const ClubRoomReceivers *receivers)
{
    // Only the pointer is kept, so the struct must stay valid while registered; null turns the
    // callbacks off.
    sReceivers = receivers;
}

const CommCmdEntry *CommCmd_GetRoomTable()
{
    return kRoomTable;
}

u32 CommCmd_GetRoomTableSize()
{
    return sizeof kRoomTable / sizeof kRoomTable[0];
}

void ClubRoomComm_SetTable(void *work)
{
    CommCmd_SetTable(kRoomTable, CommCmd_GetRoomTableSize(), work);
}

void ClubRoomComm_SetTableBare()
{
    CommCmd_SetTable(kRoomTable, CommCmd_GetRoomTableSize(), nullptr);
}
