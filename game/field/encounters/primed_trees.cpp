/*
 * Keeps a save record for each tree and turns it into a state, a species and a bound animation.
 * The map id gives a tree number, which indexes both the saved records and the animation state.
 * Priming rolls a record's contents and sets its minutes, and the state is worked out from those
 * minutes when asked for. As a land block loads, a waiting tree's saved animation is bound to its
 * building. Stopping has to come before clearing, because clearing zeroes the running flag that
 * stopping tests before it unbinds.
 */
#include "game/field/encounters/primed_trees.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_matrix.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"

#include <cstring>
#include <iterator>

namespace {

// A map's position here is its tree number, which also picks its save record, so reordering the
// list would hand existing records to other trees.
constexpr u16 kTreeMaps[SPECIAL_TREE_COUNT] = { 347, 349, 350, 353, 354, 356, 362, 363, 366, 367, 371, 373, 380,
    382, 388, 392, 395, 200, 202, 204, 256 };
// Archive members by group: kind 1 is group 0 and reads member 2, kind 3 is group 2 and reads
// member 4.
constexpr u32 kGroupMembers[3] = { 2, 3, 4 };
// Priming sets 1440 minutes, so 360 have to run off before the tree counts as waiting.
constexpr u32 kWaitingMinutes = 1080;
constexpr u32 kDirectionUp = 0;

// Upper bounds (exclusive) of the rolls and what each range gives.
struct RollRange {
    u8 below;
    u8 value;
};

// Each chance is the gap between neighbouring bounds: slot 5 has 5 in 100, slot 2 has 40 - 20 =
// 20, slot 0 has 40.
constexpr RollRange kSlotRoll[] = { { 5, 5 }, { 10, 4 }, { 20, 3 }, { 40, 2 }, { 60, 1 }, { 100, 0 } };
// Only this table can give kind 3, with 1 chance in 100; kind 0, which leaves the tree empty, has
// 9.
constexpr RollRange kLuckyKindRoll[] = { { 1, 3 }, { 10, 0 }, { 30, 1 }, { 100, 2 } };
constexpr RollRange kKindRoll[] = { { 10, 0 }, { 30, 2 }, { 100, 1 } };
// One row per kind. The value is the animation number plus one, and 0 means no animation: kind 0
// shows none in 80 of 100 rolls, kind 3 in 1.
constexpr RollRange kAnimationRolls[4][4] = {
    { { 1, 2 }, { 19, 1 }, { 99, 0 }, { 100, 3 } },
    { { 19, 2 }, { 79, 1 }, { 99, 0 }, { 100, 3 } },
    { { 75, 2 }, { 95, 1 }, { 96, 0 }, { 100, 3 } },
    { { 5, 2 }, { 6, 1 }, { 7, 0 }, { 100, 3 } },
};

// The first bound above the roll wins, so bounds must ascend and end at 100; a roll of exactly 5
// in the slot table passes the first range and gives 4.
template <size_t N>
u8 Roll(const RollRange (&ranges)[N])
{
    const u32 r = Random_Below(100);
    for (const RollRange &range : ranges) {
        if (r < range.below) {
            return range.value;
        }
    }
    return ranges[N - 1].value;
}

u8 RollAnimation(u32 kind)
{
    return Roll(kAnimationRolls[kind < 4 ? kind : 0]);
}

SpecialEncounters *Block(FieldSystem *fieldSystem)
{
    return SaveData_GetSpecialEncounters(FieldSystem_GetSaveData(fieldSystem));
}

// The current map's tree, or SPECIAL_TREE_NONE after a failed check.
u32 CurrentTree(FieldSystem *fieldSystem)
{
    const u32 tree = fieldSystem->location != nullptr ? SpecialTree_GetIndex(fieldSystem->location->mapId)
                                                      : SPECIAL_TREE_NONE;
    if (tree == SPECIAL_TREE_NONE) {
        Debug_AssertFailed();
    }
    return tree;
}

SpecialEncounterSlots *AnimState(FieldSystem *fieldSystem)
{
    return static_cast<SpecialEncounterSlots *>(fieldSystem->specialEncounterSlots);
}

// Takes the first slot in use that holds the tree building; null when the block has none or its
// props are missing.
MapProp *FindTreeProp(MapProp *props)
{
    if (props == nullptr) {
        return nullptr;
    }
    for (u32 n = 0; n < MAP_PROPS_PER_BLOCK; n++) {
        MapProp *prop = MapProp_GetSlot(props, n);
        if (prop != nullptr && prop->inUse != 0 && MapProp_GetBuildingId(prop) == SPECIAL_TREE_BUILDING) {
            return prop;
        }
    }
    return nullptr;
}

BuildingAnimationSet *Animations(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
}

} // namespace

SpecialEncounterSlots *SpecialEncounterSlots_New(u32 heapId)
{
    auto *slots = static_cast<SpecialEncounterSlots *>(Heap_AllocFromHead(heapId, sizeof(SpecialEncounterSlots)));
    if (slots != nullptr) {
        // Running flags must start at 0, or the first block load would unbind an animation that
        // was never bound.
        std::memset(slots, 0, sizeof *slots);
    }
    return slots;
}

void SpecialEncounterSlots_Free(SpecialEncounterSlots *slots)
{
    if (slots != nullptr) {
        Heap_Free(slots);
    }
}

u32 SpecialTree_GetIndex(u32 mapId)
{
    for (u32 t = 0; t < std::size(kTreeMaps); t++) {
        if (kTreeMaps[t] == mapId) {
            return t;
        }
    }
    return SPECIAL_TREE_NONE;
}

// Each byte of the trainer id, highest first, names a tree modulo the tree count, so a trainer
// keeps the same lucky trees.
bool SpecialTree_IsLuckyTree(u32 trainerId, u32 tree)
{
    u32 b[4];
    for (u32 i = 0; i < 4; i++) {
        b[i] = ((trainerId >> (24 - 8 * i)) & 0xFF) % SPECIAL_TREE_COUNT;
    }
    for (u32 i = 1; i < 4; i++) {
        for (u32 j = 0; j < i; j++) {
            // A repeat moves on by one, wrapping to 0, and is then compared with the remaining
            // earlier picks. Id 0 starts as 0, 0, 0, 0 and ends as 0, 1, 2, 3.
            if (b[j] == b[i]) {
                b[i] = (b[i] + 1) % SPECIAL_TREE_COUNT;
            }
        }
    }
    return tree == b[0] || tree == b[1] || tree == b[2] || tree == b[3];
}

void SpecialTree_PrimeTree(SpecialEncounters *block, u32 tree, u32 trainerId)
{
    if (tree >= SPECIAL_TREE_COUNT) {
        Debug_AssertFailed();
        return;
    }
    SpecialTreeRecord *record = SpecialEncounters_GetTree(block, tree);
    record->minutes = SPECIAL_TREE_PRIMED_MINUTES;
    const bool lucky = SpecialTree_IsLuckyTree(trainerId, tree);
    // Priming the same tree twice running keeps its kind and group 90 times in 100 and rerolls
    // just the slot and animation. The chance is rolled only when the tree matches.
    if (block->lastPrimedTree == tree && Random_Below(100) < 90) {
        record->slot = Roll(kSlotRoll);
        record->animation = RollAnimation(record->kind);
        if (record->kind == 0) {
            // Nothing will come: the tree must not report a creature later.
            record->slot = 0;
            record->group = 0;
            record->minutes = 0;
        }
        return;
    }
    record->kind = lucky ? Roll(kLuckyKindRoll) : Roll(kKindRoll);
    if (record->kind != 0) {
        record->slot = Roll(kSlotRoll);
        record->group = static_cast<u8>(record->kind == 3 ? 2 : record->kind == 2 ? 1 : 0);
    } else {
        record->slot = 0;
        record->group = 0;
        record->minutes = 0;
    }
    // Rolled even for kind 0, though with no minutes left the tree never reaches the waiting state
    // that would show it.
    record->animation = RollAnimation(record->kind);
    block->lastPrimedTree = static_cast<u8>(tree);
}

// 1440 down to 1081 is not yet, 1080 down to 1 is waiting, and 0 is empty.
u32 SpecialTree_StateOfMinutes(u32 minutes)
{
    if (minutes == 0) {
        return SPECIAL_TREE_STATE_EMPTY;
    }
    return minutes <= kWaitingMinutes ? SPECIAL_TREE_STATE_WAITING : SPECIAL_TREE_STATE_NOT_YET;
}

u32 SpecialTree_ReadSpecies(u32 group, u32 slot)
{
    if (group >= std::size(kGroupMembers)) {
        Debug_AssertFailed();
        return 0;
    }
    const u32 member = kGroupMembers[group];
    const u32 size = Archive_GetMemberSizeById(SPECIAL_TREE_ARCHIVE, member);
    // Entries are 4 bytes each, so slot 5 needs a member of at least 24 bytes; checking first
    // avoids loading one that is too short.
    if (size < (slot + 1) * sizeof(u32)) {
        return 0;
    }
    auto *entries = static_cast<u8 *>(Archive_LoadMemberByIdFromTail(SPECIAL_TREE_ARCHIVE, member, HEAP_ID_FIELD_MAP));
    if (entries == nullptr) {
        return 0;
    }
    u32 species = 0;
    std::memcpy(&species, entries + slot * sizeof(u32), sizeof species);
    Heap_Free(entries);
    return species;
}

void SpecialTree_Prime(FieldSystem *fieldSystem)
{
    const u32 tree = CurrentTree(fieldSystem);
    if (tree == SPECIAL_TREE_NONE) {
        return;
    }
    const u32 trainerId = TrainerInfo_GetId(SaveData_GetTrainerInfo(FieldSystem_GetSaveData(fieldSystem)));
    SpecialTree_PrimeTree(Block(fieldSystem), tree, trainerId);
}

u32 SpecialTree_GetState(FieldSystem *fieldSystem)
{
    const u32 tree = CurrentTree(fieldSystem);
    if (tree == SPECIAL_TREE_NONE) {
        return SPECIAL_TREE_STATE_EMPTY;
    }
    return SpecialTree_StateOfMinutes(SpecialEncounters_GetTree(Block(fieldSystem), tree)->minutes);
}

// Does not look at the minutes: an emptied record still names a species through its group and
// slot, so the state has to be checked first.
u32 SpecialTree_GetSpecies(FieldSystem *fieldSystem)
{
    const u32 tree = CurrentTree(fieldSystem);
    if (tree == SPECIAL_TREE_NONE) {
        return 0;
    }
    const SpecialTreeRecord *record = SpecialEncounters_GetTree(Block(fieldSystem), tree);
    return SpecialTree_ReadSpecies(record->group, record->slot);
}

void SpecialTree_Clear(FieldSystem *fieldSystem)
{
    const u32 tree = CurrentTree(fieldSystem);
    if (tree == SPECIAL_TREE_NONE) {
        return;
    }
    SpecialEncounters_GetTree(Block(fieldSystem), tree)->minutes = 0;
    if (SpecialEncounterSlots *state = AnimState(fieldSystem)) {
        state->trees[tree].running = 0;
    }
}

void SpecialTree_StopAnimation(FieldSystem *fieldSystem)
{
    const u32 tree = CurrentTree(fieldSystem);
    SpecialEncounterSlots *state = AnimState(fieldSystem);
    if (tree == SPECIAL_TREE_NONE || state == nullptr || state->trees[tree].running == 0) {
        return;
    }
    LandDataLoader *loader = fieldSystem->landDataLoader;
    MapProp *prop = loader != nullptr
        ? FindTreeProp(LandDataLoader_GetBlockProps(loader, LandDataLoader_GetPlayerBlockBuffer(loader)))
        : nullptr;
    if (prop != nullptr) {
        BuildingAnimation_Unbind(Animations(fieldSystem), MapProp_GetRenderObject(prop), SPECIAL_TREE_BUILDING,
            state->trees[tree].animation);
    }
    // Cleared even when the building was not found, so a later block load will not try to unbind
    // this animation.
    state->trees[tree].running = 0;
}

void SpecialTree_OnBlockLoaded(void *argument, s32 matrixIndex, MapProp *props)
{
    auto *fieldSystem = static_cast<FieldSystem *>(argument);
    if (fieldSystem == nullptr || fieldSystem->mapMatrix == nullptr || matrixIndex < 0) {
        return;
    }
    const u32 tree = SpecialTree_GetIndex(MapMatrix_GetMapIdAtIndex(fieldSystem->mapMatrix, matrixIndex));
    if (tree == SPECIAL_TREE_NONE) {
        return;
    }
    const SpecialTreeRecord *record = SpecialEncounters_GetTree(Block(fieldSystem), tree);
    // Only a waiting tree is animated, and the saved value must be 1 to 3 because it is lowered by
    // one below; 0 would wrap to 255.
    if (SpecialTree_StateOfMinutes(record->minutes) != SPECIAL_TREE_STATE_WAITING || record->animation == 0
        || record->animation > 3) {
        return;
    }
    const u8 animation = static_cast<u8>(record->animation - 1);
    MapProp *prop = FindTreeProp(props);
    SpecialEncounterSlots *state = AnimState(fieldSystem);
    if (prop == nullptr || state == nullptr) {
        return;
    }
    RenderObject *renderObject = MapProp_GetRenderObject(prop);
    // Only an animation this state bound is taken off; a fresh entry names none.
    if (state->trees[tree].running != 0) {
        BuildingAnimation_Unbind(Animations(fieldSystem), renderObject, SPECIAL_TREE_BUILDING,
            state->trees[tree].animation);
    }
    // Records what is about to be bound, since a later stop or reload needs the same animation
    // number to unbind it.
    state->trees[tree] = { animation, 1 };
    BuildingAnimation_Bind(SPECIAL_TREE_BUILDING, animation, 1, renderObject, Animations(fieldSystem));
}

// The script id is written even when the answer is false, so only the return value tells whether a
// tree is there.
bool SpecialTree_CheckTalk(FieldSystem *fieldSystem, u16 *scriptId)
{
    *scriptId = SCRIPT_SPECIAL_TREE;
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr || PlayerAvatar_GetDirection(avatar) != kDirectionUp) {
        return false;
    }
    // Facing up, the tile ahead is one row less; from row 0 there is none.
    const s32 z = PlayerAvatar_GetZ(avatar) - 1;
    if (z < 0) {
        return false;
    }
    MapPropRect rect;
    MapProp_MakeSearchRect(PlayerAvatar_GetX(avatar), z, 0, 0, 1, 1, &rect);
    MapProp *prop = nullptr;
    return MapProp_FindInRect(fieldSystem, SPECIAL_TREE_BUILDING, &rect, &prop);
}
