#include "game/link/comm_field.h"

#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_wireless.h"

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

// Talking to a figure is the union room's own state: its task places the
// request; the link layer keeps no busy word for it.
void CommField_SetLocalBusy()
{
}

// The start menu of the union room: the beacon shows activity 4, so that
// others do not start a talk with a player who is in a menu.
void CommField_NoticeMenu()
{
    FieldComm_SetBeaconActivity(4);
}
