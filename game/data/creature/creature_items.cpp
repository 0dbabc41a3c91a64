/*
 * Applies an item to a creature by reading the item's parameters and running each effect they
 * switch on, and gives wild creatures their held item. Each effect reports whether it changed
 * something; those answers are joined into the result and decide whether friendship moves too.
 * Party_CanUseItem runs the same code on a copy, so the question and the real use follow the same
 * rules. Work on the real record happens between one decode and one encode.
 */
#include "game/data/creature/creature_items.h"

#include "game/data/creature/creature_evolution.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/kinds/move_data.h"
#include "game/system/numbers/random.h"

#include <iterator>

namespace {

// Parameter numbers of the item data. The cures, the effort and the friendship entries are reached
// by adding an index to the first of their group, so each group must stay unbroken and in order.
enum Param : u32 {
    P_CURE_SLEEP = 15,
    P_CURE_POISON = 16,
    P_CURE_BURN = 17,
    P_CURE_FREEZE = 18,
    P_CURE_PARALYSIS = 19,
    P_REVIVE = 23,
    P_LEVEL_UP = 25,
    P_EVOLVE = 26,
    P_PP_UP = 34,
    P_PP_MAX = 35,
    P_PP_ONE = 36,
    P_PP_ALL = 37,
    P_HP = 38,
    P_EFFORT_FLAG = 39, // 39-44
    P_FRIENDSHIP_FLAG = 45, // 45-47
    P_EFFORT_AMOUNT = 48, // 48-53
    P_HP_AMOUNT = 54,
    P_PP_AMOUNT = 55,
    P_FRIENDSHIP_AMOUNT = 56, // 56-58
};

// Entry i belongs to parameter P_CURE_SLEEP + i, so both orders must match. The first two masks
// span several bits, which are cleared together.
constexpr u32 kCureMasks[] = { 0x07, 0xF88, 0x10, 0x20, 0x40 };
constexpr u32 kPpUpsMax = 3;
constexpr u32 kEffortMax = 255;

struct ItemUse {
    ItemData data;
    s32 Get(u32 param) const { return ItemData_GetParam(&data, param); }
    bool Has(u32 param) const { return Get(param) != 0; }
};

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

bool Cure(CreatureRecord *creature, const ItemUse &use)
{
    bool changed = false;
    for (u32 i = 0; i < std::size(kCureMasks); i++) {
        // Read again in each round, as an earlier cure may have changed it and a stale value would
        // bring the cleared bits back.
        u32 status = Get(creature, CREATURE_VALUE_STATUS);
        if (use.Has(P_CURE_SLEEP + i) && (status & kCureMasks[i]) != 0) {
            Set(creature, CREATURE_VALUE_STATUS, status & ~kCureMasks[i]);
            changed = true;
        }
    }
    return changed;
}

bool RestorePp(CreatureRecord *creature, u32 slot, s32 amount)
{
    // An empty slot or full PP counts as no effect, so an item that finds nothing to restore
    // answers 0.
    if (Get(creature, CREATURE_VALUE_MOVE_1 + slot) == 0
        || Get(creature, CREATURE_VALUE_PP_1 + slot) == Get(creature, CREATURE_VALUE_MAX_PP_1 + slot)) {
        return false;
    }
    Creature_AddValue(creature, CREATURE_VALUE_PP_1 + slot, amount);
    return true;
}

bool RaisePpUps(CreatureRecord *creature, u32 slot, u32 raise)
{
    u32 move = Get(creature, CREATURE_VALUE_MOVE_1 + slot);
    u32 ups = Get(creature, CREATURE_VALUE_PP_UPS_1 + slot);
    if (move == 0 || ups >= kPpUpsMax) {
        return false;
    }
    // A raise of 3 reaches the limit from any count: 2 + 3 is cut to 3.
    u32 next = ups + raise > kPpUpsMax ? kPpUpsMax : ups + raise;
    // Current PP grows by as much as the maximum, so PP already spent stay spent: if the maximum
    // goes from 35 to 42, 10 PP become 17. The new count is stored first, so the higher maximum
    // holds when the PP are added.
    u32 gain = Move_GetMaxPp(move, next) - Move_GetMaxPp(move, ups);
    Set(creature, CREATURE_VALUE_PP_UPS_1 + slot, next);
    Creature_AddValue(creature, CREATURE_VALUE_PP_1 + slot, static_cast<s32>(gain));
    return true;
}

bool RestoreHp(CreatureRecord *creature, const ItemUse &use)
{
    u32 hp = Get(creature, CREATURE_VALUE_HP);
    u32 max = Get(creature, CREATURE_VALUE_MAX_HP);
    bool revive = use.Has(P_REVIVE);
    // A reviving item works only at 0 HP and other healing only above it. Full HP refuses both.
    if ((revive ? hp != 0 : hp == 0) || hp == max) {
        return false;
    }
    u32 amount = static_cast<u32>(use.Get(P_HP_AMOUNT));
    // 253, 254 and 255 are not amounts but a quarter, a half and all of the maximum: with 150 HP
    // they give 37, 75 and 150. Other values are taken as HP.
    if (amount == 253) {
        amount = max * 25 / 100;
    } else if (amount == 254) {
        amount = max / 2;
    } else if (amount == 255) {
        amount = max;
    }
    // Rounding down can leave 0, as a quarter of 3 does; at least 1 HP is then given, so a revived
    // creature does not stay at 0.
    Creature_AddValue(creature, CREATURE_VALUE_HP, static_cast<s32>(amount == 0 ? 1 : amount));
    return true;
}

bool LevelUp(CreatureRecord *creature)
{
    u32 level = Get(creature, CREATURE_VALUE_LEVEL);
    if (level >= CREATURE_LEVEL_MAX) {
        return false;
    }
    // Sets exactly the amount at which the next level starts, so progress within the current level
    // is not carried over. The test above keeps level + 1 within the table.
    Set(creature, CREATURE_VALUE_EXPERIENCE, Species_GetExpForLevel(Get(creature, CREATURE_VALUE_SPECIES), level + 1));
    Creature_CalcStats(creature);
    return true;
}

bool ChangeEffort(CreatureRecord *creature, const ItemUse &use)
{
    bool changed = false;
    for (u32 stat = 0; stat < 6; stat++) {
        if (!use.Has(P_EFFORT_FLAG + stat)) {
            continue;
        }
        s32 effort = static_cast<s32>(Get(creature, CREATURE_VALUE_EFFORT_HP + stat));
        s32 next = effort + use.Get(P_EFFORT_AMOUNT + stat);
        // Signed, since an item may lower effort: 5 with -10 ends at 0, and 250 with 10 at 255. A
        // value already at its limit does not change and so does not count as an effect.
        next = next < 0 ? 0 : next > static_cast<s32>(kEffortMax) ? static_cast<s32>(kEffortMax) : next;
        if (next != effort) {
            Set(creature, CREATURE_VALUE_EFFORT_HP + stat, static_cast<u32>(next));
            changed = true;
        }
    }
    // Done once after all six values, and skipped when none moved.
    if (changed) {
        Creature_CalcStats(creature);
    }
    return changed;
}

void ChangeFriendship(CreatureRecord *creature, const ItemUse &use, u32 placeNameId)
{
    u32 friendship = Get(creature, CREATURE_VALUE_FRIENDSHIP);
    // The same three ranges as for events, each with its own flag and amount: friendship 150 tests
    // parameter 46 and adds parameter 57. Creature_AddFriendship then applies the bonuses and the
    // limits.
    u32 range = friendship < 100 ? 0 : friendship < 200 ? 1 : 2;
    if (use.Has(P_FRIENDSHIP_FLAG + range)) {
        Creature_AddFriendship(creature, use.Get(P_FRIENDSHIP_AMOUNT + range), placeNameId);
    }
}

// The move slot must be 0-3 even for an item that touches no move, so callers need to pass a valid
// one regardless. The null test has to come first, as the later ones read the record.
bool Usable(const CreatureRecord *creature, u32 moveSlot)
{
    return creature != nullptr && moveSlot < CREATURE_MOVE_SLOTS && Get(creature, CREATURE_VALUE_SPECIES) != 0
        && Get(creature, CREATURE_VALUE_IS_EGG) == 0;
}

} // namespace

u32 Creature_ApplyItem(CreatureRecord *creature, u32 item, u32 moveSlot, u32 placeNameId, u32 heapId)
{
    (void)heapId;
    ItemUse use {};
    // Refuses before the decode, so this return needs no matching encode.
    if (!Usable(creature, moveSlot) || !ItemData_Read(item, &use.data)) {
        return 0;
    }
    u32 decoded = Creature_Decode(creature);
    // Joined with |= throughout, which does not short-circuit: an item with several effects gets
    // all of them, even after the first has changed something.
    bool changed = Cure(creature, use);
    if (use.Has(P_HP)) {
        changed |= RestoreHp(creature, use);
    }
    if (use.Has(P_PP_ONE)) {
        changed |= RestorePp(creature, moveSlot, use.Get(P_PP_AMOUNT));
    }
    if (use.Has(P_PP_ALL)) {
        for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; slot++) {
            changed |= RestorePp(creature, slot, use.Get(P_PP_AMOUNT));
        }
    }
    if (use.Has(P_PP_UP)) {
        changed |= RaisePpUps(creature, moveSlot, 1);
    }
    if (use.Has(P_PP_MAX)) {
        changed |= RaisePpUps(creature, moveSlot, kPpUpsMax);
    }
    if (use.Has(P_LEVEL_UP)) {
        changed |= LevelUp(creature);
    }
    changed |= ChangeEffort(creature, use);
    // Friendship is a side effect: it moves only when something else did, and its own change is
    // not counted in the answer.
    if (changed) {
        ChangeFriendship(creature, use, placeNameId);
    }
    Creature_Encode(creature, decoded);
    return changed ? 1 : 0;
}

u32 Creature_UseItem(CreatureRecord *creature, u32 item, u32 moveSlot, u32 placeNameId, u32 heapId)
{
    return Creature_ApplyItem(creature, item, moveSlot, placeNameId, heapId);
}

u32 Party_ApplyItem(Party *party, u32 item, u32 slot, u32 moveSlot, u32 placeNameId, u32 heapId)
{
    return Creature_ApplyItem(Party_GetCreature(party, slot), item, moveSlot, placeNameId, heapId);
}

u32 Party_CanUseItem(const Party *party, u32 item, u32 slot, u32 moveSlot, u32 heapId)
{
    const CreatureRecord *creature = Party_GetCreature(party, slot);
    if (!Usable(creature, moveSlot)) {
        return 0;
    }
    // The trial changes the record, so it must run on a copy.
    CreatureRecord copy;
    Creature_Copy(creature, &copy);
    // Evolution items are answered by looking for an evolution, because Creature_ApplyItem has no
    // effect for this parameter.
    if (Item_GetParam(item, P_EVOLVE, heapId) != 0) {
        return Creature_GetEvolution(party, &copy, EVOLUTION_CLASS_ITEM, item, nullptr) != 0 ? 1 : 0;
    }
    // Place 0 will do: it can only alter the friendship of the copy, which the answer does not
    // depend on.
    return Creature_ApplyItem(&copy, item, moveSlot, 0, heapId);
}

void Creature_SetWildHeldItem(CreatureRecord *creature, u32 battleTypeFlags, u32 abilityFlag)
{
    if (creature == nullptr || (battleTypeFlags & 0x81) != 0) {
        return;
    }
    // Drawn before the items are compared, so each creature that gets this far uses one random
    // number, even when its item is certain.
    u32 draw = Random_Next() % 100;
    u32 species = Get(creature, CREATURE_VALUE_SPECIES);
    u32 form = Creature_GetForm(creature);
    u32 first = Species_GetFormValue(species, form, SPECIES_VALUE_HELD_ITEM_1);
    u32 second = Species_GetFormValue(species, form, SPECIES_VALUE_HELD_ITEM_2);
    // Out of 100 draws, 0-44 give nothing, 45-94 the first item and 95-99 the second. With
    // abilityFlag 1 the split is 0-19, 20-79 and 80-99.
    u32 low = abilityFlag == 1 ? 20 : 45;
    u32 high = abilityFlag == 1 ? 80 : 95;
    u32 item = 0;
    // The same item in both places is certain, whatever the draw.
    if (first == second && first != 0) {
        item = first;
    } else if (draw >= high) {
        item = second;
    } else if (draw >= low) {
        item = first;
    } else {
        // Leaves the held item as it was, whereas a draw that picks an empty place writes 0 over
        // it.
        return;
    }
    Set(creature, CREATURE_VALUE_HELD_ITEM, item);
}
