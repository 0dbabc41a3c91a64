/*
 * The function that starts reporting is empty and ignores its argument.
 */
#include "hlx_report.h"

void HLX_StartReporting(s32)
{
}
