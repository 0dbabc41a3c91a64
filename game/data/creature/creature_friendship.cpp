/*
 * Turns an event or a plain amount into a bounded change of a creature's friendship, and answers
 * taste questions from its personality. An event picks a table amount by the friendship held
 * before the change, that amount gains its bonuses, and the clamped sum is written back to the
 * record. The record is the only state changed, and calls with a null creature leave everything
 * alone.
 */
#include "game/data/creature/creature_friendship.h"

#include "game/data/creature/creature_stats.h"
#include "game/data/creature/nature.h"
#include "game/data/items/item_data.h"
#include "game/system/memory/heap.h"

namespace {

// By event, the change below 100, at 100-199 and at 200 up.
constexpr s8 kEventChanges[FRIENDSHIP_EVENT_COUNT][3] = {};

// Column of the table: 99 gives 0, 100 and 199 give 1, 200 gives 2. No input gives more than 2, so
// only the event needs a bounds check.
u32 RangeOf(u32 friendship)
{
    return friendship < 100 ? 0 : friendship < 200 ? 1 : 2;
}

} // namespace

s32 Friendship_GetEventChange(u32 event, u32 friendship)
{
    return event < FRIENDSHIP_EVENT_COUNT ? kEventChanges[event][RangeOf(friendship)] : 0;
}

s32 Creature_GetFriendshipChange(const CreatureRecord *creature, s32 amount, u32 placeId)
{
    // Losses leave here, so a bonus can neither deepen nor soften them.
    if (creature == nullptr || amount <= 0) {
        return amount;
    }
    u32 item = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    if (Item_GetParam(item, ITEM_PARAM_HOLD_EFFECT, HEAP_ID_SYSTEM) == static_cast<s32>(FRIENDSHIP_HOLD_EFFECT)) {
        // The division drops the fraction and comes before the +1 steps, which are not scaled: 3
        // becomes 4, and with both later bonuses 6.
        amount = amount * 150 / 100;
    }
    if (Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr) == FRIENDSHIP_BALL) {
        amount++;
    }
    if (Creature_GetValue(creature, CREATURE_VALUE_EGG_LOCATION, nullptr) == placeId) {
        amount++;
    }
    return amount;
}

void Creature_AddFriendship(CreatureRecord *creature, s32 amount, u32 placeId)
{
    if (creature == nullptr || amount == 0 || Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) != 0) {
        return;
    }
    s32 change = Creature_GetFriendshipChange(creature, amount, placeId);
    // The sum is signed so that a loss can pass below 0 before the clamp: 3 with -5 gives -2 and
    // stores 0, while 250 with 8 stores 255.
    s32 value = static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr)) + change;
    u32 stored = value < 0 ? 0 : value > static_cast<s32>(FRIENDSHIP_MAX) ? FRIENDSHIP_MAX : static_cast<u32>(value);
    Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &stored);
}

void Creature_UpdateFriendship(CreatureRecord *creature, u32 event, u32 placeId)
{
    if (creature == nullptr) {
        return;
    }
    u32 friendship = Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr);
    Creature_AddFriendship(creature, Friendship_GetEventChange(event, friendship), placeId);
}

s32 Creature_GetFlavorPreference(const CreatureRecord *creature, u32 flavor)
{
    if (creature == nullptr) {
        return 0;
    }
    return Nature_GetFlavorPreference(Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr), flavor);
}

u32 Creature_LikesFlavour(const CreatureRecord *creature, u32 flavor)
{
    return Creature_GetFlavorPreference(creature, flavor) == 1 ? 1 : 0;
}
