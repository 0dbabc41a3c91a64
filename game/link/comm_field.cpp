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

namespace {

bool (*sTalk)(FieldSystem *fieldSystem);

} // namespace

void CommField_RegisterTalk(bool (*talk)(FieldSystem *fieldSystem))
{
    sTalk = talk;
}

bool CommField_TalkToPlayerAhead(FieldSystem *fieldSystem)
{
    return sTalk != nullptr && sTalk(fieldSystem);
}

void CommField_NoticeMenu()
{
}
