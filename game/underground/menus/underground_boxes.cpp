/*
 * Fetches one of the visit's message boxes by a fixed index. The visit is asked for again on each
 * call, so callers should not keep a box beyond the visit that owns it.
 */
#include "game/underground/menus/underground_boxes.h"

#include "game/underground/underground_visit.h"

namespace {

UndergroundMessageBox *Box(u32 n)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[n] : nullptr;
}

} // namespace

UndergroundMessageBox *Underground_GetMenuMessageBox()
{
    return Box(0);
}

UndergroundMessageBox *Underground_GetNoticeMessageBox()
{
    return Box(1);
}

UndergroundMessageBox *Underground_GetBaseMessageBox()
{
    return Box(2);
}

UndergroundMessageBox *Underground_GetDecorationMessageBox()
{
    return Box(3);
}

UndergroundMessageBox *Underground_GetListMessageBox()
{
    return Box(4);
}
