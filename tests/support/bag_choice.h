#pragma once
// How tests choose an item in the bag the party menu's give opens: the
// bag's next run hands the item back for the remembered creature (exit 4)
// or for a creature still to choose (exit 2). The one place that changes
// when the bag screen is driven by keys.
#include "game/menu_screens/bag_screen.h"

namespace test {

inline void ChooseFromBagForSlot(u16 item)
{
    BagScreen_SetStandInResult(BAG_EXIT_GIVE_TO_SLOT, item, 0);
}

inline void ChooseFromBagToGive(u16 item)
{
    BagScreen_SetStandInResult(BAG_EXIT_GIVE, item, 0);
}

inline void ForgetBagChoice()
{
    BagScreen_ClearStandInResult();
}

} // namespace test
