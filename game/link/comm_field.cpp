#include "game/link/comm_field.h"

#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/comm_player.h"

// The union room's answers.
u32 CommField_CountConnected()
{
    return Comm_GetConnectedCount();
}

bool CommField_IsAnyChildConnected()
{
    return CommWireless_GetChildBitmap() != 0;
}

bool CommField_HasProfileFrom(u32 linkId)
{
    return CommInfo_GetPlayerProfile(linkId) != nullptr;
}

// The link layer's busy mark of the local player is its input state (0
// busy), which the linked players send to the others (command 62). The
// union room's talk itself is the room's state: without linked players
// there is nobody to tell.
void CommField_SetLocalBusy()
{
    CommPlayer_SetInputState(0);
}

// The start menu of the union room: the beacon shows activity 4, so that
// others do not start a talk with a player who is in a menu.
void CommField_NoticeMenu()
{
    FieldComm_SetBeaconActivity(4);
}
