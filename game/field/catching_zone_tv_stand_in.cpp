/*
 * Answers both calls without touching the argument, so null is accepted.
 */
#include "game/field/catching_zone_tv_stand_in.h"

void CatchingZoneTv_StartVisit(void *)
{
}

bool CatchingZoneTv_RecordTopic(FieldSystem *)
{
    return false;
}
