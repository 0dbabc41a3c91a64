// Items from scripts: giving, taking and testing bag contents, the fossil
// rows and the price list. Every command answers through a variable and
// goes on in the same frame.
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_commands.h"

namespace {

constexpr u32 kHeapAdd = 4;
constexpr u32 kHeapQuery = 11;
constexpr u16 kFirstMachine = 328;
constexpr u16 kLastMachine = 427;

struct FossilRow {
    u16 item;
    u16 species;
};
// The order matters: ScriptCmd_FindFossilByCount walks the rows from the top and gives scripts the
// row number, so moving a row changes its answers. The item numbers are not sorted.
constexpr FossilRow kFossils[] = {
    { 103, 142 }, { 101, 138 }, { 102, 140 }, { 99, 345 }, { 100, 347 }, { 104, 410 }, { 105, 408 },
};

struct PriceRow {
    u16 item;
    u16 price;
};
// Scripts address these rows by index, 0 to 18, so a new row belongs at the end. Prices must fit
// in 16 bits, at most 65535.
constexpr PriceRow kPrices[] = {
    { 251, 1000 }, { 265, 1000 }, { 276, 1000 }, { 277, 1000 }, { 417, 2000 }, { 385, 2000 }, { 402, 4000 },
    { 359, 4000 }, { 371, 6000 }, { 416, 6000 }, { 337, 6000 }, { 354, 8000 }, { 348, 8000 }, { 362, 10000 },
    { 351, 10000 }, { 340, 10000 }, { 356, 10000 }, { 401, 15000 }, { 395, 20000 },
};

using BagQuery = u32 (*)(Bag *bag, u32 item, u32 count);

// The three-operand commands: item, count, result.
s32 RunItemCountQuery(ScriptContext *context, BagQuery query)
{
    // All three operands are read before any test, in the order the script stores them. When the
    // run has ended or there is no bag, the query is not made and the result variable keeps its
    // old value.
    const u16 item = ScriptContext_ReadValue(context);
    const u16 count = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    Bag *bag = ScriptContext_GetSaveBlock(context, SaveData_GetBag);
    if (ScriptContext_HasEnded(context) || bag == nullptr) {
        return 0;
    }
    ScriptVar_Store(result, query(bag, item, count));
    return 0;
}

// Adds up copies, not kinds, over the first rows of the table. With two of item 103, none of 101
// and one of 102, three rows give 3. The sum is cut to 16 bits at each step.
u16 FossilTotalUpTo(const Bag *bag, u32 rows)
{
    u16 total = 0;
    for (u32 row = 0; row < rows; ++row) {
        total = static_cast<u16>(total + Bag_GetItemQuantity(bag, kFossils[row].item, kHeapAdd));
    }
    return total;
}

} // namespace

s32 ScriptCmd_AddItem(ScriptContext *context)
{
    // The lambda only adds the heap number. It must capture nothing, or it would no longer convert
    // to the plain function pointer BagQuery.
    return RunItemCountQuery(
        context, [](Bag* bag, u32 item, u32 count) { return Bag_TryAddItem(bag, item, count, kHeapAdd); });
}

s32 ScriptCmd_RemoveItem(ScriptContext *context)
{
    return RunItemCountQuery(
        context, [](Bag* bag, u32 item, u32 count) { return Bag_TryRemoveItem(bag, item, count, kHeapAdd); });
}

s32 ScriptCmd_CanAddItem(ScriptContext *context)
{
    return RunItemCountQuery(
        context, [](Bag* bag, u32 item, u32 count) { return Bag_CanAddItem(bag, item, count, kHeapAdd); });
}

s32 ScriptCmd_CheckItem(ScriptContext *context)
{
    // Holding an item is tested as being able to remove that many, so a count of 3 asks for at
    // least three copies.
    return RunItemCountQuery(
        context, [](Bag* bag, u32 item, u32 count) { return Bag_CanRemoveItem(bag, item, count, kHeapQuery); });
}

s32 ScriptCmd_GetItemQuantity(ScriptContext *context)
{
    const u16 item = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    Bag *bag = ScriptContext_GetSaveBlock(context, SaveData_GetBag);
    if (!ScriptContext_HasEnded(context) && bag != nullptr) {
        ScriptVar_Store(result, Bag_GetItemQuantity(bag, item, kHeapQuery));
    }
    return 0;
}

s32 ScriptCmd_IsMachineItem(ScriptContext *context)
{
    const u16 item = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        // Both ends belong to the range: 328 and 427 answer 1, 327 and 428 answer 0.
        ScriptVar_Store(result, item >= kFirstMachine && item <= kLastMachine ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_GetItemPocket(ScriptContext *context)
{
    const u16 item = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context)) {
        ScriptVar_Store(result, static_cast<u32>(Item_GetParam(item, ITEM_PARAM_POCKET, kHeapQuery)));
    }
    return 0;
}

s32 ScriptCmd_CountFossils(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    Bag *bag = ScriptContext_GetSaveBlock(context, SaveData_GetBag);
    if (!ScriptContext_HasEnded(context) && bag != nullptr) {
        ScriptVar_Store(result, FossilTotalUpTo(bag, sizeof kFossils / sizeof kFossils[0]));
    }
    return 0;
}

s32 ScriptCmd_GetFossilSpecies(ScriptContext *context)
{
    // Here the variable comes before the item, the other way round from ScriptCmd_GetItemQuantity;
    // the reads must keep the script's order.
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 item = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Stays 0 when no row matches, which tells the script that the item is no fossil. Item 103
    // gives 142.
    u16 species = 0;
    for (const FossilRow &row : kFossils) {
        if (row.item == item) {
            species = row.species;
            break;
        }
    }
    ScriptVar_Store(result, species);
    return 0;
}

s32 ScriptCmd_FindFossilByCount(ScriptContext *context)
{
    u16 *item = ScriptContext_ReadVarPointer(context);
    u16 *row = ScriptContext_ReadVarPointer(context);
    const u16 count = ScriptContext_ReadValue(context);
    Bag *bag = ScriptContext_GetSaveBlock(context, SaveData_GetBag);
    if (ScriptContext_HasEnded(context) || bag == nullptr) {
        return 0;
    }
    // Cleared first for the case where the bag holds fewer than the count asked for. Row 0 is also
    // a real row, so a script has to look at the item to tell whether one was found.
    ScriptVar_Store(item, 0);
    ScriptVar_Store(row, 0);
    u16 total = 0;
    for (u32 i = 0; i < sizeof kFossils / sizeof kFossils[0]; ++i) {
        total = static_cast<u16>(total + Bag_GetItemQuantity(bag, kFossils[i].item, kHeapAdd));
        // Finds the row holding the copy with that number, counted from 1. With two of item 103,
        // none of 101 and one of 102, the totals run 2, 2, 3: a count of 3 stops at row 2 with
        // item 102. A count of 0 stops at row 0 whatever the bag holds.
        if (total >= count) {
            ScriptVar_Store(item, kFossils[i].item);
            ScriptVar_Store(row, i);
            break;
        }
    }
    return 0;
}

s32 ScriptCmd_GetPriceListEntry(ScriptContext *context)
{
    const u16 index = ScriptContext_ReadValue(context);
    u16 *item = ScriptContext_ReadVarPointer(context);
    u16 *price = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // An index past the list is the script's error: it gets 0 and 0.
    const bool inList = index < sizeof kPrices / sizeof kPrices[0];
    // The same test guards both table reads. Index 4 gives item 417 at 2000, index 18 gives the
    // last row, and 19 is already outside.
    ScriptVar_Store(item, inList ? kPrices[index].item : 0);
    ScriptVar_Store(price, inList ? kPrices[index].price : 0);
    return 0;
}

