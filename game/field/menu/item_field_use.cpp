/*
 * Maps an item to a row of kRows, whose functions cover use from the bag, use straight from the
 * field, and the check whether it may be used here. Checks read an ItemUseContext filled from the
 * player's surroundings and return a reason code. Bag uses record in an ItemBagUse what is to
 * happen next, while field uses start a task, a message or a faded app themselves. Screens are
 * reached through launchers registered in sApps, which may be missing. Data passed to a field task
 * is freed here only if the task fails to start.
 */
#include "game/field/menu/item_field_use.h"

#include "game/data/items/bag.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_header.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/field_input.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/field_events/encounters/fishing.h"
#include "game/field_events/encounters/lure_effect.h"
#include "game/field_events/warps/spin_warp.h"
#include "game/field_events/warps/map_change.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Results of the checks. Zero lets the use go ahead; any other value is passed to
// ItemFieldUse_StartMessage as the reason, so these numbers cannot be changed here alone.
constexpr s32 kUsable = 0;
constexpr s32 kRefused = -1;
constexpr s32 kCyclingRefused = 1;
constexpr s32 kPartnerFollows = 2;
constexpr s32 kFishingRefused = 3;
constexpr u32 kBehaviorBeyond = 0x80;
constexpr u32 kBehaviorGrass = 2;
constexpr u32 kBehaviorLongGrass = 3;
constexpr u32 kFirstMailItem = 137;
constexpr u32 kLastMailItem = 148;
constexpr u16 kRow24Item = 466;
constexpr u32 kRadarBlockSize = 4;
constexpr u32 kScriptPlant = 2801;
constexpr u32 kScriptWater = 2802;
constexpr u32 kScriptHarvestTool = 2803;
constexpr u32 kScriptRow15 = 8950;
constexpr u32 kScriptRow22 = 2039;

// Borrowed, not copied: the registered table must stay alive as long as items can be used. It is
// null until ItemFieldUse_SetApps is called, and the uses here test for that.
const ItemFieldUseApps *sApps;

// Null without a field system or save data; Flag then reports the flag as clear.
VarsFlags *VarsOf(const FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->saveData != nullptr ? SaveData_GetVarsFlags(fieldSystem->saveData)
                                                                       : nullptr;
}

bool Flag(const FieldSystem *fieldSystem, u32 flag)
{
    VarsFlags *vars = VarsOf(fieldSystem);
    return vars != nullptr && VarsFlags_CheckFlag(vars, flag);
}

Bag *BagOf(FieldSystem *fieldSystem)
{
    return fieldSystem->saveData != nullptr ? SaveData_GetBag(fieldSystem->saveData) : nullptr;
}

// True only when the bag gave one up, so callers can stop before starting an effect that was not
// paid for.
bool RemoveOne(FieldSystem *fieldSystem, u16 itemId)
{
    Bag *bag = BagOf(fieldSystem);
    return bag != nullptr && Bag_TryRemoveItem(bag, itemId, 1, HEAP_ID_FIELD) != 0;
}

MapObjectManager *ManagerOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

// Checks.

s32 CheckAlwaysUsable(const ItemUseContext *)
{
    return kUsable;
}

// Any one of the first conditions refuses; after that the player's own tile must be free of object
// events. Behaviours 0x71 to 0x7D and 0x2D refuse while 0x70 passes, unlike in CheckFishing, whose
// bridge range starts at 0x70.
s32 CheckUnderground(const ItemUseContext *context)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    const u32 own = context->ownBehavior;
    if (!MapHeader_HasPlaceName(fieldSystem) || !MapHeader_UsesWorldMatrix(context->mapId)
        || PlayerAvatar_HasStateBits(context->avatar, PLAYER_STATE_ROLL_DOWN_SLOPES)
        || SystemFlags_IsInCatchingZone(VarsOf(fieldSystem)) || Flag(fieldSystem, FLAG_MIGRATION_PARK)
        || context->form == PLAYER_FORM_SURFING || (own >= 0x71 && own <= 0x7D) || own == 0x2D) {
        return kRefused;
    }
    return MapEvents_IsTileWithoutObjectEvent(fieldSystem, PlayerAvatar_GetX(context->avatar),
               PlayerAvatar_GetZ(context->avatar)) != 0
        ? kUsable
        : kRefused;
}

// The order sets which reason is reported: the partner first, then flag, slope and narrow bridges
// as kCyclingRefused, and last the tile and map as plain kRefused. With a partner on a narrow
// bridge the answer is kPartnerFollows.
s32 CheckBicycle(const ItemUseContext *context)
{
    if (context->partnerFollowing != 0) {
        return kPartnerFollows;
    }
    if (Flag(context->fieldSystem, FLAG_NO_CYCLING)
        || PlayerAvatar_HasStateBits(context->avatar, PLAYER_STATE_ROLL_DOWN_SLOPES)) {
        return kCyclingRefused;
    }
    const MapObject *player = PlayerAvatar_GetMapObject(context->avatar);
    const u32 own = context->ownBehavior;
    if (player != nullptr && (MapObject_IsOnNarrowBridgeNS(player, own) || MapObject_IsOnNarrowBridgeEW(player, own))) {
        return kCyclingRefused;
    }
    // Behaviours 3 and 0xA4 to 0xA7 refuse even where the map allows cycling. Of the player's
    // forms only surfing refuses, so a player already cycling still passes.
    if (own != kBehaviorLongGrass && !(own >= 0xA4 && own <= 0xA7) && MapHeader_IsCyclingAllowed(context->mapId)) {
        return context->form == PLAYER_FORM_SURFING ? kRefused : kUsable;
    }
    return kRefused;
}

s32 CheckRadar(const ItemUseContext *context)
{
    if (context->partnerFollowing != 0) {
        return kPartnerFollows;
    }
    if (context->form == PLAYER_FORM_CYCLING) {
        return kRefused;
    }
    // Only behaviour 2 will do: long grass, behaviour 3, refuses.
    return context->ownBehavior == kBehaviorGrass ? kUsable : kRefused;
}

s32 CheckWateringTool(const ItemUseContext *context)
{
    if (context->partnerFollowing != 0) {
        return kPartnerFollows;
    }
    // berryState is one set of bits shared by three uses: 0x4 here, 0x2 in CheckRow13 and 0x1 in
    // BagBerry. It stays 0 when ItemUseContext_Fill leaves before the patch query, and this check
    // then refuses.
    return (context->berryState & 0x4) != 0 ? kUsable : kRefused;
}

s32 CheckRow13(const ItemUseContext *context)
{
    return (context->berryState & 0x2) != 0 ? kUsable : kRefused;
}

s32 CheckWorldMatrix(const ItemUseContext *context)
{
    return MapHeader_UsesWorldMatrix(context->mapId) ? kUsable : kRefused;
}

s32 CheckFishing(const ItemUseContext *context)
{
    if (context->partnerFollowing != 0) {
        return kPartnerFollows;
    }
    // Maps 573 to 583 inclusive refuse with their own reason before the tile is looked at, so the
    // answer is the same facing water or land.
    if (context->mapId >= 573 && context->mapId <= 583) {
        return kFishingRefused;
    }
    const MapObject *player = PlayerAvatar_GetMapObject(context->avatar);
    if (!TileBehavior_IsWater(context->frontBehavior)) {
        return kRefused;
    }
    // The behaviour alone does not settle it, so the object's status decides: on a 0x72 tile with
    // MAP_OBJECT_ON_BRIDGE set fishing is refused, without the status it is allowed.
    const bool bridge = context->ownBehavior >= 0x70 && context->ownBehavior <= 0x7D;
    if (bridge && player != nullptr && MapObject_HasStatus(player, MAP_OBJECT_ON_BRIDGE)) {
        return kRefused;
    }
    return kUsable;
}

s32 CheckEscape(const ItemUseContext *context)
{
    if (context->partnerFollowing != 0) {
        return kPartnerFollows;
    }
    // Both properties must hold: a dungeon that forbids escape refuses, and so does a map that
    // allows it but is no dungeon.
    return MapHeader_IsDungeon(context->mapId) && MapHeader_IsEscapeAllowed(context->mapId) ? kUsable : kRefused;
}

// All progress conditions must hold before the map counts; then only maps 220, 584 and 585 pass.
s32 CheckRow22(const ItemUseContext *context)
{
    VarsFlags *vars = VarsOf(context->fieldSystem);
    SaveData *save = context->fieldSystem->saveData;
    if (!SystemFlags_IsGameCleared(vars) || !SystemVars_IsAtExpectedValue(vars, 2) || save == nullptr
        || !IndexProgress_IsNationalEnabled(SaveData_GetIndexProgress(save))) {
        return kRefused;
    }
    const u32 map = context->mapId;
    return map == 220 || map == 584 || map == 585 ? kUsable : kRefused;
}

// Shared steps of the bag uses.

void NextTask(ItemBagUse *use, FieldTaskFunc task, void *data)
{
    // Null data means the caller could not build it, so next keeps its cleared value and no task
    // follows. The bicycle task is the exception, as it takes no data.
    if (data == nullptr && task != ItemFieldUse_BicycleTask) {
        return;
    }
    // Done after the test, so a use that is dropped does not start the map process.
    FieldSystem_StartMapProcess(use->fieldSystem);
    use->next = ITEM_BAG_NEXT_TASK;
    use->nextStep = ITEM_BAG_NEXT_STEP_TASK;
    use->nextTask = task;
    use->nextData = data;
}

// If ItemScriptUse_New returns null, NextTask drops the use, so no test is needed here.
void BagScript(ItemBagUse *use, u32 scriptId)
{
    NextTask(use, ItemFieldUse_ScriptTask, ItemScriptUse_New(scriptId, use->itemId));
}

// The two flags become 0 or 1 bytes in the request, and move is 0 except for teaching machines.
// next is set only if the launcher returns arguments, which then travel in nextData.
void BagPartyMenu(ItemBagUse *use, u8 mode, u16 itemId, u16 move, bool tvData, bool fieldSystem)
{
    if (sApps == nullptr || sApps->startPartyMenu == nullptr) {
        return;
    }
    // Built on this stack frame, so the launcher must copy what it needs and not keep the address.
    const ItemPartyMenuRequest request { use->startMenuTask, mode, static_cast<u8>(tvData ? 1 : 0),
        static_cast<u8>(fieldSystem ? 1 : 0), itemId, use->bagValue, move };
    void *args = sApps->startPartyMenu(use->fieldSystem, &request);
    if (args != nullptr) {
        use->next = ITEM_BAG_NEXT_PARTY_RETURN;
        use->nextData = args;
    }
}

// A missing launcher or a null result leaves next at its cleared value, so no return from a screen
// is expected.
void BagApp(ItemBagUse *use, ItemFieldUseLauncher launcher)
{
    if (launcher == nullptr) {
        return;
    }
    void *data = launcher(use->fieldSystem);
    if (data != nullptr) {
        use->next = ITEM_BAG_NEXT_APP_RETURN;
        use->nextData = data;
    }
}

// Takes a pointer to member rather than the launcher itself, so that sApps is tested before the
// field is read.
ItemFieldUseLauncher AppOf(ItemFieldUseLauncher ItemFieldUseApps::*member)
{
    return sApps != nullptr ? sApps->*member : nullptr;
}

// Sends the same request as BagRow24, mode 5 with item 466, but without a start menu task and with
// a bag value of 0.
void *StartPartyMenuWith466(FieldSystem *fieldSystem)
{
    if (sApps == nullptr || sApps->startPartyMenu == nullptr) {
        return nullptr;
    }
    const ItemPartyMenuRequest request { nullptr, 5, 0, 1, kRow24Item, 0, 0 };
    return sApps->startPartyMenu(fieldSystem, &request);
}

// Adds the optional save step, which the bag use does not take: BagRecorder launches the recorder
// directly. The recorder is tested first, so nothing is prepared when it cannot open.
void *StartRecorderAfterSave(FieldSystem *fieldSystem)
{
    if (sApps == nullptr || sApps->recorder == nullptr) {
        return nullptr;
    }
    if (sApps->prepareSaveIfAllowed != nullptr) {
        sApps->prepareSaveIfAllowed(fieldSystem);
    }
    return sApps->recorder(fieldSystem);
}

// Bag uses.

void BagUseOnCreature(ItemBagUse *use, const ItemUseContext *)
{
    BagPartyMenu(use, 5, use->itemId, 0, true, true);
}

void BagTownMap(ItemBagUse *use, const ItemUseContext *)
{
    BagApp(use, AppOf(&ItemFieldUseApps::townMap));
}

void BagUnderground(ItemBagUse *use, const ItemUseContext *context)
{
    context->fieldSystem->startMenuCursor = 0;
    NextTask(use, UndergroundEntry_Run, FieldSystem_NewUndergroundTarget(context->fieldSystem));
}

void BagBicycle(ItemBagUse *use, const ItemUseContext *)
{
    NextTask(use, ItemFieldUse_BicycleTask, nullptr);
}

void BagJournal(ItemBagUse *use, const ItemUseContext *)
{
    BagApp(use, AppOf(&ItemFieldUseApps::journal));
}

void BagTeachMachine(ItemBagUse *use, const ItemUseContext *)
{
    BagPartyMenu(use, 6, use->itemId, static_cast<u16>(Item_GetTmMove(use->itemId)), false, true);
}

void BagReadMail(ItemBagUse *use, const ItemUseContext *)
{
    // The launcher gets a number counted from the first mail item as well as the item itself: 137
    // gives 0 and 148 gives 11. The lower bound matters because the subtraction is unsigned, and
    // item 136 would wrap to a huge number.
    if (sApps == nullptr || sApps->startMail == nullptr || use->itemId < kFirstMailItem
        || use->itemId > kLastMailItem) {
        return;
    }
    void *data = sApps->startMail(use->fieldSystem, use->itemId - kFirstMailItem, use->itemId);
    if (data != nullptr) {
        use->next = ITEM_BAG_NEXT_MAIL_RETURN;
        use->nextData = data;
    }
}

void BagBerry(ItemBagUse *use, const ItemUseContext *context)
{
    // With bit 0x1 set for the patch in front the berry runs the kScriptPlant script; otherwise it
    // is used on a creature, as in BagUseOnCreature. One of the two applies anywhere, so the row
    // can use CheckAlwaysUsable.
    if ((context->berryState & 0x1) != 0) {
        BagScript(use, kScriptPlant);
    } else {
        BagPartyMenu(use, 5, use->itemId, 0, true, true);
    }
}

void BagSelectCreature(ItemBagUse *use, const ItemUseContext *)
{
    BagApp(use, AppOf(&ItemFieldUseApps::selectCreature));
}

void BagFriendRoster(ItemBagUse *use, const ItemUseContext *)
{
    BagApp(use, AppOf(&ItemFieldUseApps::friendRoster));
}

void BagRadar(ItemBagUse *use, const ItemUseContext *)
{
    void *block = Heap_AllocFromHead(HEAP_ID_FIELD, kRadarBlockSize);
    // Only the memset needs this guard, as NextTask drops a null block.
    if (block != nullptr) {
        std::memset(block, 0, kRadarBlockSize);
    }
    NextTask(use, GrassRadar_UseTask, block);
}

void BagWateringTool(ItemBagUse *use, const ItemUseContext *)
{
    BagScript(use, kScriptWater);
}

void BagRow13(ItemBagUse *use, const ItemUseContext *)
{
    BagScript(use, kScriptHarvestTool);
}

void BagScent(ItemBagUse *use, const ItemUseContext *context)
{
    // Taken from the bag before the effect is set up, so with none to take nothing starts.
    // BagEscape follows the same order.
    if (!RemoveOne(context->fieldSystem, use->itemId)) {
        return;
    }
    void *block = Heap_AllocFromHead(HEAP_ID_FIELD, LureEffect_GetEnvSize());
    if (block == nullptr) {
        return;
    }
    std::memset(block, 0, LureEffect_GetEnvSize());
    NextTask(use, LureEffect_Task, block);
}

void BagRow15(ItemBagUse *use, const ItemUseContext *)
{
    BagScript(use, kScriptRow15);
}

// One instance per rod value: rows 16, 17 and 18 of the table use 0, 1 and 2.
template <u32 Rod>
void BagFishing(ItemBagUse *use, const ItemUseContext *context)
{
    NextTask(use, Fishing_Task, Fishing_NewEnv(context->fieldSystem, HEAP_ID_FIELD, Rod));
}

void BagRow20(ItemBagUse *use, const ItemUseContext *)
{
    BagPartyMenu(use, 16, use->itemId, 0, true, false);
}

void BagEscape(ItemBagUse *use, const ItemUseContext *context)
{
    if (!RemoveOne(context->fieldSystem, use->itemId)) {
        return;
    }
    NextTask(use, EscapeTask_Run, EscapeTask_New(context->fieldSystem, HEAP_ID_FIELD));
}

void BagRow22(ItemBagUse *use, const ItemUseContext *)
{
    BagScript(use, kScriptRow22);
}

void BagRecorder(ItemBagUse *use, const ItemUseContext *)
{
    BagApp(use, AppOf(&ItemFieldUseApps::recorder));
}

void BagRow24(ItemBagUse *use, const ItemUseContext *)
{
    BagPartyMenu(use, 5, kRow24Item, 0, false, true);
}

// Field uses.

s32 FieldRefusal(ItemFieldUseRecord *record)
{
    // Shows the message for reason 0, which no failed check passes on, and returns 0 so that the
    // record is freed by the caller.
    ItemFieldUse_StartMessage(record->fieldSystem, record->itemId, 0);
    return 0;
}

s32 WithFade(ItemFieldUseRecord *record, ItemFieldUseLauncher launcher)
{
    // The result tells who holds the record: 1 means the fade has taken it, 0 that
    // FieldSystem_UseRegisteredItem must free it. A null launcher starts nothing.
    if (launcher == nullptr) {
        return 0;
    }
    ItemFieldUse_StartWithFade(record, launcher);
    return 1;
}

s32 FieldTownMap(ItemFieldUseRecord *record)
{
    return WithFade(record, AppOf(&ItemFieldUseApps::townMap));
}

s32 FieldUnderground(ItemFieldUseRecord *record)
{
    FieldSystem *fieldSystem = record->fieldSystem;
    fieldSystem->startMenuCursor = 0;
    void *target = FieldSystem_NewUndergroundTarget(fieldSystem);
    if (target == nullptr) {
        return 0;
    }
    MapObjectManager_PauseAll(ManagerOf(fieldSystem));
    // Once the task has started, the target is no longer this function's to free; only a failed
    // start leaves it here. The other field uses that allocate data follow the same rule.
    if (FieldTask_Start(fieldSystem, UndergroundEntry_Run, target) == nullptr) {
        Heap_Free(target);
    }
    return 0;
}

s32 FieldBicycle(ItemFieldUseRecord *record)
{
    // No data goes with the task, so a failed start leaves nothing to free.
    FieldTask_Start(record->fieldSystem, ItemFieldUse_BicycleTask, nullptr);
    return 0;
}

s32 FieldJournal(ItemFieldUseRecord *record)
{
    return WithFade(record, AppOf(&ItemFieldUseApps::journal));
}

s32 FieldSelectCreature(ItemFieldUseRecord *record)
{
    return WithFade(record, AppOf(&ItemFieldUseApps::selectCreature));
}

s32 FieldFriendRoster(ItemFieldUseRecord *record)
{
    return WithFade(record, AppOf(&ItemFieldUseApps::friendRoster));
}

s32 FieldRadar(ItemFieldUseRecord *record)
{
    void *block = Heap_AllocFromHead(HEAP_ID_FIELD, kRadarBlockSize);
    if (block == nullptr) {
        return 0;
    }
    std::memset(block, 0, kRadarBlockSize);
    if (FieldTask_Start(record->fieldSystem, GrassRadar_UseTask, block) == nullptr) {
        Heap_Free(block);
    }
    return 0;
}

s32 FieldScript(ItemFieldUseRecord *record, u32 scriptId)
{
    ItemScriptUse *block = ItemScriptUse_New(scriptId, record->itemId);
    // The block is tested first, so the script task is never started with null data.
    if (block != nullptr && FieldTask_Start(record->fieldSystem, ItemFieldUse_ScriptTask, block) == nullptr) {
        Heap_Free(block);
    }
    return 0;
}

s32 FieldWateringTool(ItemFieldUseRecord *record)
{
    return FieldScript(record, kScriptWater);
}

s32 FieldRow15(ItemFieldUseRecord *record)
{
    return FieldScript(record, kScriptRow15);
}

s32 FieldRow22(ItemFieldUseRecord *record)
{
    return FieldScript(record, kScriptRow22);
}

template <u32 Rod>
s32 FieldFishing(ItemFieldUseRecord *record)
{
    // The environment comes from the map heap here, while BagFishing takes it from HEAP_ID_FIELD.
    void *env = Fishing_NewEnv(record->fieldSystem, HEAP_ID_FIELD_MAP, Rod);
    if (env != nullptr && FieldTask_Start(record->fieldSystem, Fishing_Task, env) == nullptr) {
        Heap_Free(env);
    }
    return 0;
}

s32 FieldRecorder(ItemFieldUseRecord *record)
{
    // StartRecorderAfterSave itself is never null, so WithFade could not notice a missing
    // recorder; testing it here avoids a fade that leads nowhere. FieldRow24 does the same for the
    // party menu.
    return WithFade(record, sApps != nullptr && sApps->recorder != nullptr ? StartRecorderAfterSave : nullptr);
}

s32 FieldRow24(ItemFieldUseRecord *record)
{
    return WithFade(record, sApps != nullptr && sApps->startPartyMenu != nullptr ? StartPartyMenuWith466 : nullptr);
}

// Any of the three may be null. Without bagUse or fieldUse the item cannot be used from that side;
// without check nothing forbids its use.
struct ItemFieldUseRow {
    ItemBagUseFunc bagUse;
    ItemFieldUseFunc fieldUse;
    ItemUseCheckFunc check;
};

// The index is the item's field-use parameter, so the order is tied to the item data: row 4 is the
// bicycle, and inserting a row in the middle would shift the items after it to the wrong
// functions. Row 8 has no fieldUse, so a registered berry does nothing.
const ItemFieldUseRow kRows[ITEM_FIELD_USE_ROWS] = {
    { nullptr, FieldRefusal, nullptr },
    { BagUseOnCreature, nullptr, nullptr },
    { BagTownMap, FieldTownMap, nullptr },
    { BagUnderground, FieldUnderground, CheckUnderground },
    { BagBicycle, FieldBicycle, CheckBicycle },
    { BagJournal, FieldJournal, nullptr },
    { BagTeachMachine, nullptr, nullptr },
    { BagReadMail, nullptr, nullptr },
    { BagBerry, nullptr, CheckAlwaysUsable },
    { BagSelectCreature, FieldSelectCreature, nullptr },
    { BagFriendRoster, FieldFriendRoster, nullptr },
    { BagRadar, FieldRadar, CheckRadar },
    { BagWateringTool, FieldWateringTool, CheckWateringTool },
    { BagRow13, nullptr, CheckRow13 },
    { BagScent, nullptr, nullptr },
    { BagRow15, FieldRow15, CheckWorldMatrix },
    { BagFishing<0>, FieldFishing<0>, CheckFishing },
    { BagFishing<1>, FieldFishing<1>, CheckFishing },
    { BagFishing<2>, FieldFishing<2>, CheckFishing },
    { nullptr, FieldRefusal, nullptr },
    { BagRow20, nullptr, nullptr },
    { BagEscape, nullptr, CheckEscape },
    { BagRow22, FieldRow22, CheckRow22 },
    { BagRecorder, FieldRecorder, nullptr },
    { BagRow24, FieldRow24, nullptr },
};

// The row number comes from item data, so it is bounds-checked here; a number past the end acts
// like a row of three nulls.
const ItemFieldUseRow *RowOf(u32 row)
{
    return row < ITEM_FIELD_USE_ROWS ? &kRows[row] : nullptr;
}

} // namespace

void ItemFieldUse_SetApps(const ItemFieldUseApps *apps)
{
    sApps = apps;
}

const ItemFieldUseApps *ItemFieldUse_GetApps()
{
    return sApps;
}

void *ItemFieldUse_GetFunction(u32 kind, u32 row)
{
    // Every kind other than the two named gives the check. The result is untyped, so the caller
    // must cast it back to the function type that belongs to the kind it asked for.
    switch (kind) {
    case ITEM_FIELD_USE_FROM_BAG:
        return reinterpret_cast<void *>(ItemFieldUse_GetBagUse(row));
    case ITEM_FIELD_USE_FROM_FIELD:
        return reinterpret_cast<void *>(ItemFieldUse_GetFieldUse(row));
    default:
        return reinterpret_cast<void *>(ItemFieldUse_GetCheck(row));
    }
}

ItemBagUseFunc ItemFieldUse_GetBagUse(u32 row)
{
    const ItemFieldUseRow *entry = RowOf(row);
    return entry != nullptr ? entry->bagUse : nullptr;
}

ItemFieldUseFunc ItemFieldUse_GetFieldUse(u32 row)
{
    const ItemFieldUseRow *entry = RowOf(row);
    return entry != nullptr ? entry->fieldUse : nullptr;
}

// Null both for a row without a check and for one outside the table; callers here take either as
// usable.
ItemUseCheckFunc ItemFieldUse_GetCheck(u32 row)
{
    const ItemFieldUseRow *entry = RowOf(row);
    return entry != nullptr ? entry->check : nullptr;
}

u32 Item_GetFieldUseRow(u32 item)
{
    return static_cast<u32>(Item_GetParam(item, ITEM_PARAM_FIELD_USE, HEAP_ID_FIELD));
}

MapObject *ItemUse_FindObjectInFront(const PlayerAvatar *avatar)
{
    const MapObject *player = avatar != nullptr ? avatar->mapObject : nullptr;
    if (player == nullptr) {
        return nullptr;
    }
    const s32 direction = player->facingDirection;
    s32 x = 0;
    s32 z = 0;
    PlayerAvatar_GetTileInDirection(avatar, direction, &x, &z);
    // A tile with behaviour 0x80 is looked past: from (5, 5) facing +x the search is at (6, 5),
    // but if that tile is 0x80 it moves on to (7, 5). Only the low byte is compared.
    if ((PlayerAvatar_GetBehaviorInDirection(avatar, direction) & 0xFF) == kBehaviorBeyond) {
        x += Direction_GetDeltaX(direction);
        z += Direction_GetDeltaZ(direction);
    }
    return MapObjectManager_FindAtTile(player->manager, x, z, false);
}

// The context is cleared first, so an early exit leaves zeros in whatever was not reached. Map id
// and partner are set before the avatar test, so they hold even without a player object.
void ItemUseContext_Fill(FieldSystem *fieldSystem, ItemUseContext *context)
{
    *context = ItemUseContext {};
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    context->fieldSystem = fieldSystem;
    context->avatar = avatar;
    context->mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    context->partnerFollowing = SystemFlags_IsPartnerFollowing(VarsOf(fieldSystem)) ? 1 : 0;
    if (avatar == nullptr || avatar->mapObject == nullptr) {
        return;
    }
    context->form = PlayerAvatar_GetForm(avatar);
    const s32 facing = PlayerAvatar_GetDirection(avatar);
    // The alternate world keeps its own tiles, asked by the Ahead queries.
    if (PlayerAvatar_IsOrientationTurned(avatar)) {
        context->frontBehavior = static_cast<u16>(PlayerAvatar_GetBehaviorAhead(avatar, facing));
        context->ownBehavior = static_cast<u16>(PlayerAvatar_GetCurrentBehavior(avatar));
        // berryState stays 0 on this path, so the watering tool and row 13 refuse and a berry
        // opens the party menu.
        return;
    }
    context->frontBehavior = static_cast<u16>(PlayerAvatar_GetBehaviorInDirection(avatar, facing));
    context->ownBehavior = static_cast<u16>(PlayerAvatar_GetCurrentBehavior(avatar));
    context->berryState = BerryPatch_GetItemUseState(fieldSystem, ItemUse_FindObjectInFront(avatar));
}

// Starts nothing. ItemFieldUse_UseFromBag does not run the check itself, so a caller that wants
// refusals has to ask here first.
s32 ItemFieldUse_CheckItem(u16 itemId, const ItemUseContext *context)
{
    const ItemUseCheckFunc check = ItemFieldUse_GetCheck(Item_GetFieldUseRow(itemId));
    return check != nullptr ? check(context) : kUsable;
}

// True means that a bag function ran, not that anything will follow: use->next tells that, and it
// stays cleared if data or a launcher was missing. The result record is reset even when false is
// returned.
bool ItemFieldUse_UseFromBag(FieldTask *startMenuTask, u16 itemId, u16 bagValue, const ItemUseContext *context,
    ItemBagUse *use)
{
    *use = ItemBagUse {};
    if (context == nullptr) {
        return false;
    }
    use->startMenuTask = startMenuTask;
    use->fieldSystem = startMenuTask != nullptr ? FieldTask_GetFieldSystem(startMenuTask) : context->fieldSystem;
    use->itemId = itemId;
    use->bagValue = bagValue;
    const ItemBagUseFunc bagUse = ItemFieldUse_GetBagUse(Item_GetFieldUseRow(itemId));
    if (bagUse == nullptr || use->fieldSystem == nullptr) {
        return false;
    }
    bagUse(use, context);
    return true;
}

// Returns 1 when the item was dealt with, a refusal message included, and 0 when it was ignored.
// The context is filled inside the record before the check, so the check and the field use read
// the same surroundings.
int FieldSystem_UseRegisteredItem(FieldSystem *fieldSystem)
{
    const u32 mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    if (mapId == ITEM_FIELD_USE_NO_ITEM_MAP || Flag(fieldSystem, FLAG_MIGRATION_PARK)) {
        return 0;
    }
    Bag *bag = BagOf(fieldSystem);
    if (bag == nullptr) {
        return 0;
    }
    const u16 item = static_cast<u16>(Bag_GetRegisteredItem(bag));
    const u32 row = Item_GetFieldUseRow(item);
    const ItemUseCheckFunc check = ItemFieldUse_GetCheck(row);
    const ItemFieldUseFunc use = ItemFieldUse_GetFieldUse(row);
    // Tested before the check, so an item without a field use is ignored without any message.
    if (use == nullptr) {
        return 0;
    }
    auto *record = static_cast<ItemFieldUseRecord *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(ItemFieldUseRecord)));
    if (record == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    std::memset(record, 0, sizeof(ItemFieldUseRecord));
    record->fieldSystem = fieldSystem;
    record->itemId = item;
    ItemUseContext_Fill(fieldSystem, &record->context);
    const s32 reason = check != nullptr ? check(&record->context) : kUsable;
    if (reason != kUsable) {
        // The message is given the field system and the item, not the record, so the record can be
        // freed right after.
        ItemFieldUse_StartMessage(fieldSystem, item, reason);
        Heap_Free(record);
        return 1;
    }
    // A nonzero result means ItemFieldUse_StartWithFade was given the record; freeing it here
    // would take it away from a fade still under way.
    if (use(record) == 0) {
        Heap_Free(record);
    }
    return 1;
}
