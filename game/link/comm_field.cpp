#include "game/link/comm_field.h"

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

void CommField_NoticeMenu()
{
}
