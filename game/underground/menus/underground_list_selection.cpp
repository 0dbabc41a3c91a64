/*
 * Keeps one record of the row last chosen in an underground list, together with the save block
 * whose bags it refers to, and checks ids before items enter those bags.
 * Underground_CreateListSelection has to come first: without the record a selection is dropped and
 * additions and removals answer 0. The lists store an index and an id, and a later removal goes
 * through only if the bag still agrees with both.
 */
#include "game/underground/menus/underground_list_selection.h"

#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/system/memory/heap.h"
#include "game/underground/underground_visit.h"

namespace {

struct UndergroundListSelection {
    UndergroundData *block;
    // Index and item are cut to a byte. A cancel's index of -2 is kept as 254, distinct from the
    // 255 of UNDERGROUND_NO_SELECTION, and the highest valid id, 138, fits.
    u8 index;
    u8 item;
};

UndergroundListSelection *sSelection;

UndergroundData *Block()
{
    return sSelection != nullptr ? sSelection->block : nullptr;
}

// The chosen item of a bag when it is `id` and still where it was chosen.
u32 RemoveSelected(UndergroundBag bag, u32 id)
{
    UndergroundData *block = Block();
    // Item 0 stands for a cancel or a fresh record, so an id of 0 would match it and has to be
    // refused separately.
    if (block == nullptr || id == 0 || sSelection->item != id) {
        return 0;
    }
    // If the bag's order has changed since the choice, the index may point at another item, which
    // a removal by index alone would take.
    if (Underground_GetBagItem(block, bag, sSelection->index) != id) {
        return 0;
    }
    return Underground_RemoveBagItem(block, bag, sSelection->index);
}

} // namespace

void Underground_CreateListSelection(UndergroundData *block)
{
    if (sSelection != nullptr) {
        return;
    }
    sSelection = static_cast<UndergroundListSelection *>(
        Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, sizeof(UndergroundListSelection)));
    if (sSelection != nullptr) {
        *sSelection = { block, UNDERGROUND_NO_SELECTION, 0 };
    }
}

void Underground_FreeListSelection()
{
    if (sSelection != nullptr) {
        Heap_Free(sSelection);
        sSelection = nullptr;
    }
}

void Underground_SelectListItem(u32 index, u32 item)
{
    if (sSelection != nullptr) {
        sSelection->index = static_cast<u8>(index);
        sSelection->item = static_cast<u8>(item);
    }
}

u32 Underground_GetSelectedIndex()
{
    return sSelection != nullptr ? sSelection->index : UNDERGROUND_NO_SELECTION;
}

u32 Underground_GetSelectedItem()
{
    return sSelection != nullptr ? sSelection->item : 0;
}

bool Underground_IsValidTrap(u32 id)
{
    return id >= 1 && id <= UNDERGROUND_LAST_TRAP;
}

bool Underground_IsValidSphereKind(u32 kind)
{
    return kind >= 1 && kind <= UNDERGROUND_SPHERE_KINDS;
}

bool Underground_IsValidTreasure(u32 id)
{
    return id >= UNDERGROUND_FIRST_TREASURE && id <= UNDERGROUND_LAST_TREASURE;
}

bool Underground_IsValidGoods(u32 id)
{
    return id >= 1 && id <= UNDERGROUND_LAST_GOODS;
}

u32 Underground_AddSphereItem(u32 id, u32 size)
{
    if (Block() == nullptr || id == 0 || id > UNDERGROUND_LAST_SPHERE_ITEM) {
        return 0;
    }
    // The second run of ids folds onto the first: with 5 kinds, item 8 becomes kind 3.
    const u32 kind = id <= UNDERGROUND_SPHERE_KINDS ? id : id - UNDERGROUND_SPHERE_KINDS;
    // A size above the maximum is cut down to it, and the sphere is still added.
    const u32 capped = size < UNDERGROUND_MAX_SPHERE_SIZE ? size : UNDERGROUND_MAX_SPHERE_SIZE;
    return Underground_AddSphere(Block(), kind, capped);
}

u32 Underground_AddTreasureItem(u32 id)
{
    return Block() != nullptr && Underground_IsValidTreasure(id) ? Underground_AddTreasure(Block(), id) : 0;
}

u32 Underground_AddTrapItem(u32 id)
{
    return Block() != nullptr && Underground_IsValidTrap(id) ? Underground_AddTrap(Block(), id) : 0;
}

u32 Underground_AddCarriedGoodsItem(u32 id)
{
    return Block() != nullptr && Underground_IsValidGoods(id) ? Underground_AddCarriedGoods(Block(), id) : 0;
}

u32 Underground_RemoveSelectedTrap(u32 id)
{
    return RemoveSelected(UNDERGROUND_BAG_TRAPS, id);
}

u32 Underground_RemoveSelectedSphere(u32 kind)
{
    return RemoveSelected(UNDERGROUND_BAG_SPHERES, kind);
}

u32 Underground_RemoveSelectedGoods(u32 id)
{
    return RemoveSelected(UNDERGROUND_BAG_CARRIED_GOODS, id);
}

u32 Underground_RemoveSelectedTreasure(u32 id)
{
    return RemoveSelected(UNDERGROUND_BAG_TREASURES, id);
}
