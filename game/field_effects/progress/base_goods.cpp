/*
 * Turns the visited base's record into map props and can later swap the prop of slot 0.
 * FieldMap_PlaceBaseGoods walks the layout slots, works out each world position and adds a prop,
 * noting slot 0's prop number and model in sPcProp and sPcModel. FieldMap_ReplaceBasePc depends on
 * that note and checks it against the live props before it changes anything.
 */
#include "game/field_effects/progress/base_goods.h"

#include "fx/fx_types.h"
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/field/map/map_props.h"
#include "game/field/process/field_system.h"
#include "game/underground/underground_bases.h"

namespace {

// A block is 32 tiles of 16 units, hence 512; goods offsets count in half tiles of 8.
constexpr s32 kTileUnits = 16;
constexpr s32 kBlockUnits = 512;
constexpr s32 kHalfTileUnits = 8;

s32 Units(s32 units)
{
    return units * FX_ONE;
}

// The prop slot the visited base's PC stands in (its first goods slot) and
// its model: a slot given to another prop since holds no PC.
u32 sPcProp = MAP_PROP_NONE;
u32 sPcModel = 0;

} // namespace

u32 FieldMap_PlaceBaseGoods(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->mapProps == nullptr) {
        return 0;
    }
    // Forgotten before the record is looked up, so a map opened outside a base does not keep the
    // last base's prop number.
    sPcProp = MAP_PROP_NONE;
    const UndergroundBaseRecord *record = UndergroundBases_GetVisitedRecord();
    if (record == nullptr) {
        return 0;
    }
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    const s32 blockX = static_cast<s32>(UndergroundBases_GetVisitedRegionX());
    const s32 blockZ = static_cast<s32>(UndergroundBases_GetVisitedRegionZ());
    u32 placed = 0;
    for (u32 slot = 0; slot < BASE_LAYOUT_SLOTS; slot++) {
        const u32 goods = UndergroundBaseRecord_GetGoodsId(record, slot);
        // Skipping these ids here keeps the BaseGoods lookups below inside the goods table.
        if (goods == 0 || goods >= UNDERGROUND_GOODS_COUNT) {
            continue;
        }
        const s32 x = static_cast<s32>(UndergroundBaseRecord_GetGoodsX(record, slot));
        const s32 z = static_cast<s32>(UndergroundBaseRecord_GetGoodsZ(record, slot));
        const s32 offsetX = static_cast<s32>(BaseGoods_GetOffsetX(goods));
        const s32 offsetZ = static_cast<s32>(BaseGoods_GetOffsetZ(goods));
        // Sums are made in whole units and scaled once. Tile x 5 in block 2 with offset 1 gives 80
        // + 1024 + 8 = 1112 units.
        const FixedVec3 position {
            Units(x * kTileUnits + blockX * kBlockUnits + offsetX * kHalfTileUnits),
            Units(1),
            Units(z * kTileUnits + blockZ * kBlockUnits + offsetZ * kHalfTileUnits),
        };
        const FixedVec3 rotation {};
        const u32 n = MapProp_Add(props, fieldSystem->areaData, BaseGoods_GetModelId(goods), &position, &rotation,
            static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations));
        placed += n != MAP_PROP_NONE ? 1 : 0;
        // When slot 0 holds no valid goods this is not reached, and sPcProp stays MAP_PROP_NONE.
        if (slot == 0) {
            sPcProp = n;
            sPcModel = BaseGoods_GetModelId(goods);
        }
    }
    return placed;
}

u32 FieldMap_ReplaceBasePc(FieldSystem *fieldSystem, u32 model)
{
    if (fieldSystem == nullptr || fieldSystem->mapProps == nullptr) {
        return 0;
    }
    auto *props = static_cast<MapProp *>(fieldSystem->mapProps);
    MapProp *pc = MapProp_GetActiveSlot(props, sPcProp);
    // A model out of range is refused here, while the old prop still stands.
    if (pc == nullptr || MapProp_GetBuildingId(pc) != sPcModel || model >= MAP_PROP_BUILDING_LIMIT) {
        return 0;
    }
    // Copied by value, because the slot these pointers lead into is cleared before the new prop is
    // added.
    const FixedVec3 position = *MapProp_GetPosition(pc);
    const FixedVec3 rotation = *MapProp_GetRotation(pc);
    // Cleared first: a full base (the PC, 15 goods and 16 boulders) has no
    // other free slot.
    MapProp_Clear(sPcProp, props);
    // The new prop may land in another slot, so its number and model are noted again for the next
    // replacement.
    sPcProp = MapProp_Add(props, fieldSystem->areaData, model, &position, &rotation,
        static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations));
    sPcModel = model;
    return sPcProp != MAP_PROP_NONE ? 1 : 0;
}
