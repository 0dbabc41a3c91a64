/*
 * Creates the roaming creatures and moves them over a fixed graph of routes. Each move ends in
 * SetRoute, which keeps the saved route index and the map in the creature's record in step.
 * Neighbour moves follow the graph and fall back on Roamers_JumpRandomly when the graph offers no
 * way out. The functions that work on all slots skip the inactive ones, while the single-slot
 * moves leave that check to their caller.
 */
#include "game/field_effects/progress/roaming_creatures.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature_init.h"
#include "game/data/world/encounter_block.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"

namespace {

struct RoamerRoute {
    u16 map;
    u16 neighbourCount;
    u16 neighbours[5];
};

// Neighbours are indices into this same table, not map ids: route 0 (map 342) leads to routes 1
// and 23, which are maps 343 and 391. Unused places at the end of a row are zero, which is also a
// valid route, so neighbourCount must bound every read.
constexpr RoamerRoute kRoutes[ROAMER_ROUTE_COUNT] = {
    { 342, 2, { 1, 23 } }, { 343, 5, { 0, 2, 3, 22, 23 } }, { 344, 4, { 1, 3, 8, 22 } },
    { 345, 4, { 1, 2, 4, 22 } }, { 346, 2, { 3, 5 } }, { 347, 4, { 4, 6, 27, 28 } }, { 349, 3, { 5, 7, 9 } },
    { 350, 3, { 6, 8, 13 } }, { 353, 3, { 2, 7, 9 } }, { 354, 3, { 8, 10, 15 } }, { 356, 3, { 9, 11, 15 } },
    { 362, 3, { 10, 12, 19 } }, { 363, 2, { 11, 14 } }, { 365, 4, { 6, 7, 14, 20 } }, { 366, 3, { 12, 13, 20 } },
    { 367, 3, { 9, 10, 16 } }, { 371, 2, { 15, 17 } }, { 373, 3, { 16, 18, 26 } }, { 380, 3, { 17, 19, 26 } },
    { 382, 2, { 11, 18 } }, { 383, 3, { 13, 14, 21 } }, { 385, 1, { 20 } }, { 388, 3, { 1, 2, 3 } },
    { 391, 3, { 0, 1, 24 } }, { 467, 2, { 23, 25 } }, { 392, 1, { 24 } }, { 395, 2, { 17, 18 } },
    { 200, 1, { 5 } }, { 204, 1, { 5 } },
};

struct RoamerKind {
    u16 species;
    u8 level;
};

// Indexed by slot, so the order of the rows decides which creature a slot creates.
constexpr RoamerKind kKinds[ROAMER_SLOT_COUNT] = {
    { 481, 50 }, { 488, 50 }, { 491, 40 }, { 146, 60 }, { 145, 60 }, { 144, 60 },
};

// Every route has its own map, so at most two are excluded and a draw
// succeeds 27 times in 29; past this many misses the first allowed route
// after the last draw is taken, so a bad generator cannot hang the field.
constexpr u32 kMaxDraws = 256;

void SetRoute(SpecialEncounters *block, u32 slot, u32 route)
{
    SpecialEncounters_SetRouteIndex(block, slot, route);
    Roamer_SetValue(SpecialEncounters_GetRoamer(block, slot), ROAMER_FIELD_MAP, kRoutes[route].map);
}

// Widens the 16-bit map id to 32 bits, so no route's map can equal ROAMER_MAP_NONE.
u32 RouteMapOf(const SpecialEncounters *block, u32 slot)
{
    const u32 route = SpecialEncounters_GetRouteIndex(block, slot);
    return route < ROAMER_ROUTE_COUNT ? kRoutes[route].map : ROAMER_MAP_NONE;
}

} // namespace

void Roamers_Create(SaveData *save, u32 slot)
{
    if (slot >= ROAMER_SLOT_COUNT) {
        Debug_AssertFailed();
        return;
    }
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
    RoamerRecord *record = SpecialEncounters_GetRoamer(block, slot);
    Roamer_SetValue(record, ROAMER_FIELD_SPECIES, kKinds[slot].species);
    Roamer_SetValue(record, ROAMER_FIELD_LEVEL, kKinds[slot].level);
    // A temporary creature, built just to obtain matching individual values, personality and
    // maximum HP; these are copied into the small roaming record and the rest is dropped.
    CreatureRecord creature;
    Creature_Init(&creature, kKinds[slot].species, kKinds[slot].level, CREATURE_IVS_RANDOM, 0, 0,
        CREATURE_OWNER_ID_GIVEN, TrainerInfo_GetId(SaveData_GetTrainerInfo(save)));
    Roamer_SetValue(record, ROAMER_FIELD_IV_WORD, Creature_GetValue(&creature, CREATURE_VALUE_IV_WORD, nullptr));
    Roamer_SetValue(record, ROAMER_FIELD_PERSONALITY,
        Creature_GetValue(&creature, CREATURE_VALUE_PERSONALITY, nullptr));
    Roamer_SetValue(record, ROAMER_FIELD_HP, Creature_GetValue(&creature, CREATURE_VALUE_MAX_HP, nullptr));
    Roamer_SetValue(record, ROAMER_FIELD_STATUS, 0);
    Roamer_SetValue(record, ROAMER_FIELD_ACTIVE, 1);
    // Comes last and gives the record its map. The jump also avoids the map of whatever route
    // index the slot still held before.
    Roamers_JumpRandomly(block, slot, SpecialEncounters_GetPreviousPlayerMap(block));
}

u32 Roamer_GetMapId(u32 route)
{
    if (route >= ROAMER_ROUTE_COUNT) {
        Debug_AssertFailed();
        return ROAMER_MAP_NONE;
    }
    return kRoutes[route].map;
}

u32 Roamer_GetCurrentMap(const SpecialEncounters *block, u32 slot)
{
    if (!SpecialEncounters_IsRoamerActive(block, slot)) {
        return ROAMER_MAP_NONE;
    }
    return RouteMapOf(block, slot);
}

bool Roamers_AnyActive(const SpecialEncounters *block)
{
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT; slot++) {
        if (SpecialEncounters_IsRoamerActive(block, slot)) {
            return true;
        }
    }
    return false;
}

void Roamers_NotePlayerMap(SpecialEncounters *block, u32 mapId)
{
    if (Roamers_AnyActive(block)) {
        SpecialEncounters_NotePlayerMap(block, mapId);
    }
}

void Roamers_JumpRandomly(SpecialEncounters *block, u32 slot, u32 avoid)
{
    if (slot >= ROAMER_SLOT_COUNT) {
        Debug_AssertFailed();
        return;
    }
    const u32 current = RouteMapOf(block, slot);
    // When avoid or current is ROAMER_MAP_NONE, that half of the test excludes nothing.
    const auto allowed = [&](u32 route) { return kRoutes[route].map != avoid && kRoutes[route].map != current; };
    u32 route = 0;
    for (u32 draw = 0; draw < kMaxDraws; draw++) {
        route = Random_Below(ROAMER_ROUTE_COUNT);
        if (allowed(route)) {
            SetRoute(block, slot, route);
            return;
        }
    }
    // Walks on from the last draw and wraps round: after route 27 come 28, 0, 1 and so on. At i =
    // 29 it is back at the drawn route, so each route is tested once.
    for (u32 i = 1; i <= ROAMER_ROUTE_COUNT; i++) {
        const u32 next = (route + i) % ROAMER_ROUTE_COUNT;
        if (allowed(next)) {
            SetRoute(block, slot, next);
            return;
        }
    }
}

void Roamers_MoveToNeighbour(SpecialEncounters *block, u32 slot, u32 avoid)
{
    if (slot >= ROAMER_SLOT_COUNT) {
        Debug_AssertFailed();
        return;
    }
    const u32 from = SpecialEncounters_GetRouteIndex(block, slot);
    // A stored index outside the table has no neighbours to read, so the creature gets a valid
    // route by a jump instead.
    if (from >= ROAMER_ROUTE_COUNT) {
        Roamers_JumpRandomly(block, slot, avoid);
        return;
    }
    const RoamerRoute &route = kRoutes[from];
    // With a single neighbour, redrawing could never give another answer, so an avoided one leads
    // straight to a jump. Route 21 (map 385) leads only to route 20: if avoid is 383 the creature
    // jumps, otherwise it moves there.
    if (route.neighbourCount == 1) {
        if (kRoutes[route.neighbours[0]].map == avoid) {
            Roamers_JumpRandomly(block, slot, avoid);
        } else {
            SetRoute(block, slot, route.neighbours[0]);
        }
        return;
    }
    // Every route with two or more neighbours has one whose map is not avoid.
    u32 next = route.neighbours[0];
    for (u32 draw = 0; draw < kMaxDraws; draw++) {
        next = route.neighbours[Random_Below(route.neighbourCount)];
        if (kRoutes[next].map != avoid) {
            SetRoute(block, slot, next);
            return;
        }
    }
    // Reached when every draw hit the avoided map; takes the first permitted neighbour in table
    // order.
    for (u32 k = 0; k < route.neighbourCount; k++) {
        if (kRoutes[route.neighbours[k]].map != avoid) {
            SetRoute(block, slot, route.neighbours[k]);
            return;
        }
    }
}

void Roamer_MoveAway(SpecialEncounters *block, u32 slot)
{
    Roamers_JumpRandomly(block, slot, SpecialEncounters_GetPlayerMap(block));
}

void Roamers_RelocateRandomly(SpecialEncounters *block, u32 slot)
{
    Roamers_JumpRandomly(block, slot, SpecialEncounters_GetPreviousPlayerMap(block));
}

void Roamers_RelocateAll(SpecialEncounters *block)
{
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT; slot++) {
        if (SpecialEncounters_IsRoamerActive(block, slot)) {
            Roamers_RelocateRandomly(block, slot);
        }
    }
}

void Roamers_StepAll(SpecialEncounters *block)
{
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT; slot++) {
        if (!SpecialEncounters_IsRoamerActive(block, slot)) {
            continue;
        }
        // Draws 1 to 15 of 0 to 15 take the neighbour step, and 0 takes the jump. Each active slot
        // draws for itself, so creatures move independently.
        if (Random_Below(16) != 0) {
            Roamers_MoveToNeighbour(block, slot, SpecialEncounters_GetPreviousPlayerMap(block));
        } else {
            Roamers_RelocateRandomly(block, slot);
        }
    }
}

void Roamers_MoveAwayFromMap(SpecialEncounters *block, u32 mapId)
{
    // Without this return, an active creature with a stored route above 28 would match, because
    // its map also reads as ROAMER_MAP_NONE.
    if (mapId == ROAMER_MAP_NONE) {
        return;
    }
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT; slot++) {
        if (SpecialEncounters_IsRoamerActive(block, slot) && Roamer_GetCurrentMap(block, slot) == mapId) {
            Roamer_MoveAway(block, slot);
        }
    }
}
