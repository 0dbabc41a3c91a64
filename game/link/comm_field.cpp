#include "game/link/comm_field.h"

bool CommField_IsReadyForInput()
{
    return true;
}

void CommField_RunMovementStep(FieldSystem *, bool)
{
}

bool CommField_IsBusy()
{
    return false;
}

u32 CommField_CountConnected()
{
    return 0;
}

bool CommField_IsAnyChildConnected()
{
    return false;
}

bool CommField_HasProfileFrom(u32)
{
    return false;
}

void CommField_SetLocalBusy()
{
}

bool CommField_IsLinkRoomWalking(FieldSystem *)
{
    return true;
}

bool CommField_TalkToPlayerAhead(FieldSystem *)
{
    return false;
}

void CommField_NoticeMenu()
{
}
