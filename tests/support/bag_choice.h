#pragma once
// How tests choose an item in the bag the party menu's give opens: after
// ChooseFromBagForSlot, BagChoiceKeys gives each frame's keys that drive the
// running bag to that item (see bag_keys.h); after ForgetBagChoice, or
// before any choice, it gives none.
#include "support/bag_keys.h"

#include <optional>
#include <vector>

namespace test {

inline std::optional<BagKeys> &BagChoice()
{
    static std::optional<BagKeys> keys;
    return keys;
}

inline void ChooseFromBagForSlot(u16 item)
{
    BagChoice() = BagKeys { item };
}

inline void ForgetBagChoice()
{
    BagChoice().reset();
}

inline std::vector<SimButton> BagChoiceKeys()
{
    return BagChoice().has_value() ? BagChoice()->Next() : std::vector<SimButton> {};
}

} // namespace test
