/*
 * Holds the rules of the party screen's purchases: prices, rank limits, cursor and menu steps, and
 * the effects on creature, ranks and points. The Choose and Confirm functions turn a choice into
 * the next state, message and price without changing anything. ApplyDecided later carries the
 * purchase out: it checks it with IsPurchaseSound, prices it, charges the buyer and applies the
 * effect. The tables are constant and nothing is kept between calls, so ranks and balances come
 * from the caller or the save.
 */
#include "game/facilities/d/facility_d_party_rules.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_items.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/system/input/input.h"

#include <iterator>

namespace {

struct RestoreOffer {
    u8 minRank;
    u16 price;
    u32 message;
};
// Indexed by action minus 1: action 2 needs rank 2, costs 8 points and answers with message 35.
constexpr RestoreOffer kRestores[] = { { 1, 10, 34 }, { 2, 8, 35 }, { 3, 12, 36 } };

struct RaiseOffer {
    u16 prices[2];   // at ranks 1 and 2
    u32 messages[2]; // after raising from ranks 1 and 2
};
// Indexed by category (0 restore, 1 rental), then by rank minus 1: raising category 1 from rank 2
// costs 150 and shows message 69. Rank 3 has no entry, so readers must stop before it.
constexpr RaiseOffer kRaises[] = { { { 100, 100 }, { 42, 43 } }, { { 100, 150 }, { 68, 69 } } };

struct Rental {
    u16 item;
    u16 price;
};
// The order matters: a rank shows the first entries of the table, so one inserted near the top
// changes what lower ranks are offered.
constexpr Rental kBerries[] = {
    { 149, 2 }, { 150, 2 }, { 151, 2 }, { 152, 2 }, { 153, 2 }, { 156, 2 }, { 157, 5 }, { 158, 5 },
    { 201, 5 }, { 202, 5 }, { 203, 5 }, { 204, 5 }, { 205, 5 }, { 206, 5 }, { 207, 5 }, { 184, 5 },
    { 185, 5 }, { 186, 5 }, { 187, 5 }, { 188, 5 }, { 189, 5 }, { 190, 5 }, { 191, 5 }, { 192, 5 },
    { 193, 5 }, { 194, 5 }, { 195, 5 }, { 196, 5 }, { 197, 5 }, { 198, 5 }, { 199, 5 }, { 200, 5 },
};
constexpr Rental kHeldItems[] = {
    { 221, 10 }, { 217, 15 }, { 271, 5 }, { 253, 15 }, { 277, 10 }, { 269, 10 }, { 286, 10 },
    { 296, 10 }, { 272, 10 }, { 273, 10 }, { 236, 15 }, { 258, 15 }, { 214, 5 }, { 230, 15 },
    { 275, 10 }, { 234, 20 }, { 213, 20 }, { 232, 20 }, { 265, 20 }, { 276, 20 }, { 220, 20 },
    { 297, 20 }, { 287, 20 }, { 266, 20 }, { 267, 20 }, { 268, 20 }, { 270, 20 },
};
// Shown entries by rank 1-3.
constexpr u8 kBerryCounts[] = { 8, 8, 32 };
// At rank 2 the list ends after item 258, the twelfth entry. The last count has to equal the table
// size, or entries would be missing or read as item 0.
constexpr u8 kHeldItemCounts[] = { 0, 12, 27 };
static_assert(std::size(kBerries) == 32 && std::size(kHeldItems) == 27);

const RestoreOffer *RestoreOf(u8 action)
{
    return action >= 1 && action <= 3 ? &kRestores[action - 1] : nullptr;
}

// Gives the whole table, not the part a rank shows. An unknown action gets null with size 0, so a
// caller that tests its index against the size never touches the null.
const Rental *ListOf(u8 action, u32 *size)
{
    if (action == FACILITY_D_ACTION_BERRY) {
        *size = std::size(kBerries);
        return kBerries;
    }
    if (action == FACILITY_D_ACTION_HELD_ITEM) {
        *size = std::size(kHeldItems);
        return kHeldItems;
    }
    *size = 0;
    return nullptr;
}

const Rental *Find(const Rental *list, u32 size, u16 item)
{
    for (u32 i = 0; i < size; ++i) {
        if (list[i].item == item) {
            return &list[i];
        }
    }
    return nullptr;
}

u32 Value(const CreatureRecord *c, u32 field)
{
    return Creature_GetValue(c, field, nullptr);
}

constexpr u32 kHpItem = 24;
constexpr u32 kPpItem = 41;

} // namespace

u8 FacilityDParty_ClampRank(u32 rank)
{
    // Values above 3 fall to the lowest rank like zero does: 4 becomes 1, not 3, so a bad rank
    // can't open a better offer.
    return rank >= 1 && rank <= 3 ? static_cast<u8>(rank) : 1;
}

u16 FacilityDParty_GetRestorePrice(u8 action)
{
    const RestoreOffer *o = RestoreOf(action);
    return o != nullptr ? o->price : 0;
}

u8 FacilityDParty_GetRestoreMinRank(u8 action)
{
    const RestoreOffer *o = RestoreOf(action);
    return o != nullptr ? o->minRank : 1;
}

u32 FacilityDParty_GetRestoreMessage(u8 action)
{
    const RestoreOffer *o = RestoreOf(action);
    return o != nullptr ? o->message : FACILITY_D_MESSAGE_NONE;
}

bool FacilityDParty_NeedsRestore(const CreatureRecord *creature, u8 action)
{
    if (creature == nullptr) {
        return false;
    }
    const bool hp = Value(creature, CREATURE_VALUE_HP) != Value(creature, CREATURE_VALUE_MAX_HP);
    bool pp = false;
    for (u32 j = 0; j < 4; ++j) {
        pp = pp || Value(creature, CREATURE_VALUE_PP_1 + j) != Value(creature, CREATURE_VALUE_MAX_PP_1 + j);
    }
    switch (action) {
    case FACILITY_D_ACTION_RESTORE_HP:
        return hp;
    case FACILITY_D_ACTION_RESTORE_PP:
        return pp;
    case FACILITY_D_ACTION_RESTORE_BOTH:
        return hp || pp;
    default:
        return false;
    }
}

// The first failed test picks the message: rank 33, points 32, nothing to restore 37. A rank 1
// player with 5 points asking for action 2 therefore sees 33, not 32. A null creature that passes
// the first two tests ends at 37.
u32 FacilityDParty_CheckRestore(const CreatureRecord *creature, u8 action, u32 rank, u16 balance)
{
    if (FacilityDParty_ClampRank(rank) < FacilityDParty_GetRestoreMinRank(action)) {
        return 33;
    }
    if (balance < FacilityDParty_GetRestorePrice(action)) {
        return 32;
    }
    if (!FacilityDParty_NeedsRestore(creature, action)) {
        return 37;
    }
    return FACILITY_D_MESSAGE_NONE;
}

u16 FacilityDParty_GetRaisePrice(u8 category, u32 rank)
{
    const u8 r = FacilityDParty_ClampRank(rank);
    // The category test also catches the 0xFF that GetRaiseCategory gives for other actions. At
    // rank 3 the price of 0 means no offer, not a free one.
    return category < std::size(kRaises) && r < 3 ? kRaises[category].prices[r - 1] : 0;
}

u32 FacilityDParty_GetRaiseMessage(u8 category, u32 rank)
{
    const u8 r = FacilityDParty_ClampRank(rank);
    return category < std::size(kRaises) && r < 3 ? kRaises[category].messages[r - 1] : FACILITY_D_MESSAGE_NONE;
}

u8 FacilityDParty_GetRaiseCategory(u8 action)
{
    return action == FACILITY_D_ACTION_RAISE_RESTORE ? 0 : action == FACILITY_D_ACTION_RAISE_RENTAL ? 1 : 0xFF;
}

u32 FacilityDParty_GetRentalCount(u8 action, u32 rank)
{
    const u8 r = FacilityDParty_ClampRank(rank);
    if (action == FACILITY_D_ACTION_BERRY) {
        return kBerryCounts[r - 1];
    }
    return action == FACILITY_D_ACTION_HELD_ITEM ? kHeldItemCounts[r - 1] : 0;
}

u16 FacilityDParty_GetRentalItem(u8 action, u32 index)
{
    u32 size = 0;
    const Rental *list = ListOf(action, &size);
    // Checked against the whole table, not the rank's share, so the caller has to keep the index
    // below GetRentalCount.
    return index < size ? list[index].item : 0;
}

u16 FacilityDParty_GetRentalPrice(u8 action, u32 index)
{
    u32 size = 0;
    const Rental *list = ListOf(action, &size);
    return index < size ? list[index].price : 0;
}

bool FacilityDParty_FindRentalPrice(u16 item, u16 *price)
{
    const Rental *r = Find(kHeldItems, std::size(kHeldItems), item);
    if (r == nullptr) {
        r = Find(kBerries, std::size(kBerries), item);
    }
    *price = r != nullptr ? r->price : 0;
    return r != nullptr;
}

// True with a price of 0 is possible: stats, moves and a raise at rank 3. A rental item is looked
// up in both tables whichever rental action is given, so IsPurchaseSound searches the action's own
// table instead.
bool FacilityDParty_GetPrice(u8 action, u16 item, u32 rank, u16 *price)
{
    *price = 0;
    switch (action) {
    case FACILITY_D_ACTION_RESTORE_HP:
    case FACILITY_D_ACTION_RESTORE_PP:
    case FACILITY_D_ACTION_RESTORE_BOTH:
        *price = FacilityDParty_GetRestorePrice(action);
        return true;
    case FACILITY_D_ACTION_RAISE_RESTORE:
    case FACILITY_D_ACTION_RAISE_RENTAL:
        *price = FacilityDParty_GetRaisePrice(FacilityDParty_GetRaiseCategory(action), rank);
        return true;
    case FACILITY_D_ACTION_BERRY:
    case FACILITY_D_ACTION_HELD_ITEM:
        return FacilityDParty_FindRentalPrice(item, price);
    case FACILITY_D_ACTION_STATS:
    case FACILITY_D_ACTION_MOVES:
        return true;
    default:
        return false;
    }
}

bool FacilityDParty_IsGrey(u8 menu, s32 value, u32 restoreRank, u32 rentalRank)
{
    const u8 restore = FacilityDParty_ClampRank(restoreRank);
    const u8 rental = FacilityDParty_ClampRank(rentalRank);
    if (menu == FACILITY_D_MENU_RESTORE) {
        // The range test comes before the cast: 257 cut to a u8 would pass for action 1.
        if (value >= 1 && value <= 3) {
            return restore < FacilityDParty_GetRestoreMinRank(static_cast<u8>(value));
        }
        return value == FACILITY_D_ACTION_RAISE_RESTORE && restore == 3;
    }
    if (menu == FACILITY_D_MENU_RENTAL) {
        return (value == FACILITY_D_ACTION_HELD_ITEM && rental < 2)
            || (value == FACILITY_D_ACTION_RAISE_RENTAL && rental == 3);
    }
    return false;
}

// Positions below count are columns and count itself is the exit button. With count 4, Right from
// 3 wraps to 0 and Left from 0 to 3; Down from 2 gives position 4 with previous 2, and Up then
// returns to 2.
FacilityDCursorMove FacilityDParty_MoveCursor(u8 position, u8 previous, u8 count, u32 keys)
{
    FacilityDCursorMove m { position, previous, false };
    if (count == 0) {
        return m;
    }
    const bool onButton = position >= count;
    // Keys in the order Left, Right, Up, Down; the first that applies ends
    // the frame's handling, as does the first that cannot act.
    if ((keys & INPUT_KEY_LEFT) != 0) {
        if (!onButton) {
            m.position = position == 0 ? static_cast<u8>(count - 1) : static_cast<u8>(position - 1);
            m.moved = true;
        }
        return m;
    }
    if ((keys & INPUT_KEY_RIGHT) != 0) {
        if (!onButton) {
            m.position = position + 1 >= count ? 0 : static_cast<u8>(position + 1);
            m.moved = true;
        }
        return m;
    }
    if ((keys & INPUT_KEY_UP) != 0) {
        if (onButton) {
            m.position = previous < count ? previous : static_cast<u8>(count - 1);
            m.moved = true;
        }
        return m;
    }
    if ((keys & INPUT_KEY_DOWN) != 0 && !onButton) {
        m.previous = position;
        m.position = count;
        m.moved = true;
    }
    return m;
}

bool FacilityDParty_IsPurchaseSound(u8 decided, u8 action, u16 item, u8 count)
{
    // Both sides' columns are allowed, so with count 4 decided may be 0 to 7. Actions run from 1
    // to 10 without 5.
    if (count == 0 || decided >= 2 * count || action < 1 || action > 10 || action == 5) {
        return false;
    }
    u16 price = 0;
    if (action == FACILITY_D_ACTION_BERRY || action == FACILITY_D_ACTION_HELD_ITEM) {
        u32 size = 0;
        const Rental *list = ListOf(action, &size);
        return Find(list, size, item) != nullptr;
    }
    // Only the result counts, and it doesn't depend on the rank, so rank 1 serves for all.
    return FacilityDParty_GetPrice(action, item, 1, &price);
}

bool FacilityDParty_IsOwnPurchase(u8 decided, u8 count, bool parent)
{
    // The lower half belongs to the parent, the upper to the child: with count 4, decided 5 is the
    // child's own purchase and the partner's as the parent sees it.
    return parent ? decided < count : decided >= count;
}

u16 FacilityDParty_ChargePartner(u16 partnerPoints, u16 price)
{
    // Stops at 0 instead of wrapping: 10 points less a price of 15 leave 0, not 65531.
    return partnerPoints > price ? static_cast<u16>(partnerPoints - price) : 0;
}

// Changes the creature only; points are charged by the caller. Stats and moves reach the default
// case and leave the creature as it is.
u32 FacilityDParty_ApplyToCreature(CreatureRecord *creature, u8 action, u16 item, u32 heapId)
{
    if (creature == nullptr) {
        return FACILITY_D_MESSAGE_NONE;
    }
    switch (action) {
    case FACILITY_D_ACTION_RESTORE_HP:
        Creature_UseItem(creature, kHpItem, 0, 0, heapId);
        break;
    case FACILITY_D_ACTION_RESTORE_PP:
        Creature_UseItem(creature, kPpItem, 0, 0, heapId);
        break;
    case FACILITY_D_ACTION_RESTORE_BOTH:
        Creature_UseItem(creature, kHpItem, 0, 0, heapId);
        Creature_UseItem(creature, kPpItem, 0, 0, heapId);
        break;
    case FACILITY_D_ACTION_BERRY:
    case FACILITY_D_ACTION_HELD_ITEM: {
        u16 price = 0;
        if (!FacilityDParty_FindRentalPrice(item, &price)) {
            return FACILITY_D_MESSAGE_NONE;
        }
        const u32 held = item;
        Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &held);
        return 59;
    }
    default:
        return FACILITY_D_MESSAGE_NONE;
    }
    return FacilityDParty_GetRestoreMessage(action);
}

u32 FacilityDParty_RaiseOwnRank(SaveData *save, u8 mode, u8 category)
{
    const u16 rank = FacilityD_ReadRank(save, mode, category);
    if (rank == 0 || rank >= 3) {
        return FACILITY_D_MESSAGE_NONE;
    }
    FacilityD_WriteRank(save, mode, category, static_cast<u16>(rank + 1));
    // Looked up with the rank before the raise: going from 1 to 2 in category 0 shows message 42.
    return FacilityDParty_GetRaiseMessage(category, rank);
}

// Own purchases come off the saved points, the partner's off the caller's copy of its balance. A
// null save or balance is skipped.
void FacilityDParty_Charge(SaveData *save, u8 mode, bool own, u16 price, u16 *partnerPoints)
{
    if (own) {
        if (save != nullptr) {
            FacilityD_SpendPoints(SaveData_GetFacilityData(save), mode, price);
        }
    } else if (partnerPoints != nullptr) {
        *partnerPoints = FacilityDParty_ChargePartner(*partnerPoints, price);
    }
}

// Each screen works out from the parent flag whose purchase it is. False means nothing was charged
// or changed, though the outcome has been reset; true can still mean no effect, as for a raise at
// rank 3. partnerRanks is read and updated when the partner raises a rank, so it has to be valid
// then.
bool FacilityDParty_ApplyDecided(SaveData *save, u8 mode, Party *party, bool parent, u8 count,
    const FacilityDDecidedPurchase *purchase, u8 partnerRanks[3], u16 *partnerPoints, u32 heapId,
    FacilityDPurchaseOutcome *outcome)
{
    *outcome = { 0, false, 0, FACILITY_D_MESSAGE_NONE, 0xFF };
    if (count == 0 || purchase->decided >= 2 * count
        || !FacilityDParty_IsPurchaseSound(purchase->decided, purchase->action, purchase->item, count)) {
        return false;
    }
    // Folds the child's half back onto the party's columns: decided 6 with count 4 is column 2.
    const u8 column = purchase->decided < count ? purchase->decided : static_cast<u8>(purchase->decided - count);
    CreatureRecord *creature = party != nullptr && column < static_cast<u32>(Party_GetCount(party))
        ? Party_GetCreature(party, column)
        : nullptr;
    const u8 category = FacilityDParty_GetRaiseCategory(purchase->action);
    const bool own = FacilityDParty_IsOwnPurchase(purchase->decided, count, parent);
    // An empty column stops a restore or rental before any charge; rank raises, stats and moves
    // need no creature.
    if (category == 0xFF && creature == nullptr
        && purchase->action != FACILITY_D_ACTION_STATS && purchase->action != FACILITY_D_ACTION_MOVES) {
        return false;
    }
    u32 rank = 1;
    if (category != 0xFF) {
        rank = own ? FacilityD_ReadRank(save, mode, category) : partnerRanks[category];
    }
    u16 price = 0;
    // Has to come before the raise: in category 1 the step from rank 1 costs 100, but read
    // afterwards the price would be 150.
    FacilityDParty_GetPrice(purchase->action, purchase->item, rank, &price);
    outcome->column = column;
    outcome->own = own;
    outcome->price = price;
    if (category != 0xFF) {
        if (FacilityDParty_ClampRank(rank) >= 3) {
            return true; // nothing to raise, nothing charged
        }
        FacilityDParty_Charge(save, mode, own, price, partnerPoints);
        if (own) {
            outcome->message = FacilityDParty_RaiseOwnRank(save, mode, category);
        } else {
            outcome->message = FacilityDParty_GetRaiseMessage(category, rank);
            partnerRanks[category] = static_cast<u8>(FacilityDParty_ClampRank(rank) + 1);
        }
        outcome->raised = category;
        return true;
    }
    FacilityDParty_Charge(save, mode, own, price, partnerPoints);
    outcome->message = FacilityDParty_ApplyToCreature(creature, purchase->action, purchase->item, heapId);
    return true;
}

s16 FacilityDParty_GetColumnX(bool linked, u8 column)
{
    // Both layouts are centred on x 136: four linked columns at 40, 104, 168 and 232, three alone
    // at 72, 136 and 200.
    return static_cast<s16>((linked ? 40 : 72) + 64 * column);
}

u8 FacilityDParty_GetHpMarkerAnimation(u32 colour)
{
    constexpr u8 kMarkers[] = { 13, 14, 15, 15 };
    return colour >= 1 && colour <= 4 ? kMarkers[colour - 1] : 0;
}

u8 FacilityDParty_GetIconAnimation(u32 colour)
{
    // Runs opposite to the colour: 1 gives animation 4, and 4 gives 1.
    return colour >= 1 && colour <= 4 ? static_cast<u8>(5 - colour) : 0;
}

FacilityDListArrows FacilityDParty_GetListArrows(u16 scroll, u16 items, u16 rows)
{
    // As the list has always shown them: the down arrow also stands on the
    // first page of a list that fits.
    const u32 last = items > rows ? static_cast<u32>(items - rows) : 0;
    // With 8 items and 6 rows the last scroll is 2: at 0 only the down arrow shows, at 1 both, at
    // 2 only the up arrow.
    return { scroll != 0, scroll == 0 || scroll != last };
}

// Tests the rank only; points and the creature's need are CheckRestore's part. Value 3 at rank 2
// answers with message 33, at rank 3 with the question and price 12.
FacilityDMenuAnswer FacilityDParty_ChooseRestore(s32 value, u32 restoreRank)
{
    const u8 rank = FacilityDParty_ClampRank(restoreRank);
    if (value >= 1 && value <= 3) {
        const u8 action = static_cast<u8>(value);
        if (rank < FacilityDParty_GetRestoreMinRank(action)) {
            return { FACILITY_D_STATE_RESTORE_MESSAGE, action, 33, false, 0, 0, 0 };
        }
        return { FACILITY_D_STATE_RESTORE_YES_NO, action, 55, true, 0, FacilityDParty_GetRestorePrice(action), 3 };
    }
    if (value == FACILITY_D_ACTION_RAISE_RESTORE) {
        if (rank >= 3) {
            return { FACILITY_D_STATE_RESTORE_MENU, FACILITY_D_ACTION_NONE, FACILITY_D_MESSAGE_NONE, false,
                FACILITY_D_SOUND_BUZZER, 0, 0 };
        }
        return { FACILITY_D_STATE_RESTORE_RANK_YES_NO, FACILITY_D_ACTION_RAISE_RESTORE, 38, true, 0,
            FacilityDParty_GetRaisePrice(0, rank), 4 };
    }
    // Back, a cancel or anything unknown: the main menu.
    return { FACILITY_D_STATE_MAIN_MENU, FACILITY_D_ACTION_NONE, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 };
}

FacilityDMenuAnswer FacilityDParty_ChooseRental(s32 value, u32 rentalRank)
{
    const u8 rank = FacilityDParty_ClampRank(rentalRank);
    switch (value) {
    case FACILITY_D_ACTION_BERRY:
        return { FACILITY_D_STATE_ITEM_LIST, FACILITY_D_ACTION_BERRY, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 };
    case FACILITY_D_ACTION_HELD_ITEM:
        // Rank 1 has no held items to show, so it gets message 54 instead of an empty list.
        if (FacilityDParty_GetRentalCount(FACILITY_D_ACTION_HELD_ITEM, rank) == 0) {
            return { FACILITY_D_STATE_RENTAL_MESSAGE, FACILITY_D_ACTION_HELD_ITEM, 54, false, 0, 0, 0 };
        }
        return { FACILITY_D_STATE_ITEM_LIST, FACILITY_D_ACTION_HELD_ITEM, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 };
    case FACILITY_D_ACTION_RAISE_RENTAL:
        if (rank >= 3) {
            return { FACILITY_D_STATE_RENTAL_MENU, FACILITY_D_ACTION_NONE, FACILITY_D_MESSAGE_NONE, false,
                FACILITY_D_SOUND_BUZZER, 0, 0 };
        }
        return { FACILITY_D_STATE_RENTAL_RANK_YES_NO, FACILITY_D_ACTION_RAISE_RENTAL, 38, true, 0,
            FacilityDParty_GetRaisePrice(1, rank), 4 };
    default:
        return { FACILITY_D_STATE_MAIN_MENU, FACILITY_D_ACTION_NONE, FACILITY_D_MESSAGE_NONE, false, 0, 0, 0 };
    }
}

// Points are tested before the held item, so a player who can't pay isn't told about replacing it.
// A balance equal to the price is enough, and the price is passed on only with the effect state.
FacilityDMenuAnswer FacilityDParty_ConfirmItem(u16 balance, u16 price, u16 heldItem)
{
    if (balance < price) {
        return { FACILITY_D_STATE_ITEM_REFUSED, FACILITY_D_ACTION_NONE, 32, false, 0, 0, 0 };
    }
    if (heldItem != 0) {
        return { FACILITY_D_STATE_REPLACE_NOTICE, FACILITY_D_ACTION_NONE, 60, false, 0, 0, 0 };
    }
    return { FACILITY_D_STATE_EFFECT, FACILITY_D_ACTION_NONE, FACILITY_D_MESSAGE_NONE, false, 0, price, 0 };
}

u16 FacilityDParty_GetExitIndex(bool linked)
{
    // With four linked columns this is the place after the last one, the same that MoveCursor
    // gives the exit button.
    return linked ? 4 : 3;
}
