/*
 * Keeps one status word for the process, written and read through plain accessors.
 */
#include "hlx_internet.h"

namespace {

s32 sStatus = 0;

} // namespace

s32 HLX_GetInternetConnectStatus()
{
    return sStatus;
}

void HLXi_SetInternetConnectStatus(s32 status)
{
    sStatus = status;
}

void HLX_ProcessInternetConnect()
{
}
