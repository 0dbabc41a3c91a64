#include "hlx_match.h"

void HLX_StartReporting(s32)
{
}

void HLX_StartServerJoin(s32)
{
}
