/*
 * Fills the plaza's 3D scene with objects at the grid map's marked cells and with the rides, then
 * animates them on request. Creation makes the scene, places the objects and adds the rides. The
 * booth, counter and reaction lists point to objects that the main object array already holds, so
 * release goes through that array alone. Calls that start a reaction merely set its state; the
 * next PlazaMap3D_Update acts on it before stepping the scene. Gates, booths and counters are
 * changed directly by their own calls.
 */
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"

#include "fx/fx.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kObjectListSize = PLAZA_SCENE_OBJECTS;
// Limit for each of the four lists. PlaceMarkedObjects tests it before an object is made, since
// adding to a list does not.
constexpr u32 kReactionListSize = 24;
constexpr u32 kLayoutCount = 5;
// Markers 73 to 75 become counters 0 to 2, and kinds 6 to 8 become booths 0 to 2.
constexpr u32 kCounterMarkerBase = 73;
constexpr u32 kBoothKindBase = 6;
constexpr s32 kRideHeight = 40 * FX_ONE;
constexpr s32 kShowObjectSpeed = FX_ONE / 2;
constexpr u32 kLightZeroOnly = 1;
// The counter runs from 0 to 27 and the number shows from 0 to 13, so it is on for 14 counts and
// off for 14.
constexpr u32 kBlinkPeriod = 28;
constexpr u32 kBlinkShownUntil = 13;
constexpr u32 kFadeSteps = 10;
// The same ten as kFadeSteps, in fixed point. The two must change together, or the fade ends at
// the wrong size and speed.
constexpr s32 kFadeDivisor = 10 * FX_ONE;
constexpr s32 kFadeScaleGrowth = 737; // about 0.18 over the whole fade
// A touched object may start over once its animation is past frame 2, except in the quiet variant.
constexpr s32 kTouchRestartFrame = 2 * FX_ONE;
constexpr u32 kTouchSoundQuiet = 1449; // the quiet variant's
constexpr u32 kTouchSound = 1445;
constexpr u32 kQuietVariant = 4;

// The values are indexes into kReactionSteps, so their order and that table's must agree.
enum ReactionState : u16 {
    REACTION_IDLE = 0,
    REACTION_START = 1,
    REACTION_RUNNING = 2,
    REACTION_FADE = 3,
    REACTION_FADING = 4,
};

// What SetUpObject does with an object beyond placing it: which slots it plays at the start, and
// which list or array it joins.
enum MarkerSetup : u8 {
    SETUP_NONE,
    SETUP_LOOP_ALL,
    SETUP_BOOTH,
    SETUP_COUNTER,
    SETUP_GATE,
    SETUP_LIST13,
    SETUP_LIST14,
    SETUP_LIST15,
    SETUP_LIST16,
};

// Ties a marker code to a scene kind. One code may appear under several kinds, and one kind under
// several codes.
struct MarkerEntry {
    u16 code;
    u8 kind;
    MarkerSetup setup;
    s8 dx; // sixteenths of a cell
    s8 dz;
};

// Codes that appear in several entries get several objects on one cell.
constexpr MarkerEntry kMarkerTable[] = {
    { 24, 0, SETUP_LOOP_ALL, 0, 0 },
    { 25, 1, SETUP_NONE, 0, 0 },
    { 26, 2, SETUP_NONE, 0, 0 },
    { 27, 3, SETUP_NONE, 0, 0 },
    { 27, 3, SETUP_NONE, 0, 0 },
    { 28, 4, SETUP_NONE, 0, 0 },
    { 33, 5, SETUP_NONE, 0, 0 },
    { 70, 6, SETUP_BOOTH, 0, 0 },
    { 71, 7, SETUP_BOOTH, 0, 0 },
    { 72, 8, SETUP_BOOTH, 0, 0 },
    { 76, 9, SETUP_NONE, 0, 0 },
    { 73, 10, SETUP_COUNTER, 0, 0 },
    { 74, 10, SETUP_COUNTER, 0, 0 },
    { 75, 10, SETUP_COUNTER, 0, 0 },
    { 77, 11, SETUP_GATE, 0, 0 },
    { 78, 12, SETUP_GATE, 0, 0 },
    { 77, 13, SETUP_LIST13, 0, 0 },
    { 78, 13, SETUP_LIST13, 0, 0 },
    { 77, 14, SETUP_LIST14, 0, 0 },
    { 78, 14, SETUP_LIST14, 0, 0 },
    { 25, 15, SETUP_LIST15, 0, 0 },
    { 26, 15, SETUP_LIST15, 0, 0 },
    { 27, 15, SETUP_LIST15, 0, 0 },
    { 27, 15, SETUP_LIST15, 0, 0 },
    { 28, 15, SETUP_LIST15, 0, 0 },
    { 25, 16, SETUP_LIST16, 8, 20 },
    { 26, 16, SETUP_LIST16, 8, 20 },
    { 27, 16, SETUP_LIST16, 8, 20 },
    { 27, 16, SETUP_LIST16, 8, 20 },
    { 28, 16, SETUP_LIST16, 8, 20 },
    { 92, 13, SETUP_LIST13, -11, -10 },
    { 93, 13, SETUP_LIST13, 12, -10 },
    { 92, 14, SETUP_LIST14, -11, -10 },
    { 93, 14, SETUP_LIST14, 12, -10 },
    { 98, 17, SETUP_NONE, 0, 0 },
};

// Read together with the next table by ride number: ride 5 is model 1 in variant 1.
constexpr u8 kRideModels[PLAZA_MAP3D_RIDE_COUNT] = { 0, 0, 1, 0, 0, 1, 0, 0, 1 };
constexpr u8 kRideVariants[PLAZA_MAP3D_RIDE_COUNT] = { 0, 0, 0, 1, 1, 1, 2, 2, 2 };
// Added to the ride's x and z in whole units; the seats are 16 apart.
constexpr s32 kSeatOffsets[PLAZA_MAP3D_SEAT_COUNT][2] = { { -2, 10 }, { 14, 10 }, { 30, 10 } };

// State of one reacting object. The speed is the one asked for at the start and stays unchanged,
// so the fade can work from it instead of from its own last result.
struct ReactionEntry {
    PlazaObject3D *object;
    u16 state;
    u16 fadeStep;
    s32 speed;
};

} // namespace

// Plain data, cleared as a whole on creation, so that empty lists, null pointers and idle states
// need no setup of their own. The map releases the scene, the objects and the rides; the grid map
// is only borrowed.
struct PlazaMap3D {
    const PlazaMap *gridMap;
    PlazaScene3D *scene;
    PlazaObject3D *objects[kObjectListSize];
    PlazaRide3D *rides[PLAZA_MAP3D_RIDE_COUNT];
    // An entry stays null if the grid map has no such marker, so users of booths and counters test
    // for it.
    PlazaObject3D *booths[PLAZA_MAP3D_ATTRACTION_COUNT];
    PlazaObject3D *counters[PLAZA_MAP3D_ATTRACTION_COUNT];
    u32 gateState;
    ReactionEntry kind13[kReactionListSize];
    ReactionEntry kind14[kReactionListSize];
    PlazaObject3D *kind15[kReactionListSize];
    ReactionEntry kind16[kReactionListSize];
    u8 kind13Count;
    u8 kind14Count;
    u8 kind15Count;
    u8 kind16Count;
    u32 blinkCounter;
    u8 layout;
    u8 variant;
    u8 objectCount;
    u8 rideCount;
};

namespace {

// Callers carry on after this with a fallback: a clamped value, a null pointer or an early return.
void Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza 3D map: %s", what);
}

// The list an entry's object joins and its fill; null for none.
u8 *ListCount(PlazaMap3D *map, MarkerSetup setup)
{
    switch (setup) {
    case SETUP_LIST13:
        return &map->kind13Count;
    case SETUP_LIST14:
        return &map->kind14Count;
    case SETUP_LIST15:
        return &map->kind15Count;
    case SETUP_LIST16:
        return &map->kind16Count;
    default:
        return nullptr;
    }
}

void AddReaction(ReactionEntry *list, u8 *count, PlazaObject3D *object)
{
    // There is no limit check here; the caller has already made sure of room.
    list[*count] = { object, REACTION_IDLE, 0, 0 };
    ++*count;
}

void SetUpObject(PlazaMap3D *map, const MarkerEntry &entry, PlazaObject3D *object)
{
    PlazaScene3D *scene = map->scene;
    switch (entry.setup) {
    case SETUP_LOOP_ALL:
        for (u32 slot = 0; slot < PLAZA_SLOT_COUNT; ++slot) {
            // Running from the start and in all slots, as nothing switches these objects on later.
            PlazaObject3D_PlayAnim(scene, object, slot, PLAZA_SLOT_LOOP);
        }
        break;
    case SETUP_BOOTH:
        PlazaObject3D_PlayAnim(scene, object, 0, PLAZA_SLOT_LOOP);
        // Kind 7 goes to place 1.
        map->booths[entry.kind - kBoothKindBase] = object;
        break;
    case SETUP_COUNTER:
        // Held, not played, so that PlazaMap3D_UpdateAttraction can pick the frame to show.
        PlazaObject3D_PlayAnim(scene, object, 0, PLAZA_SLOT_HOLD);
        // The three counters share kind 10, so the marker code has to tell them apart: 75 goes to
        // place 2.
        map->counters[entry.code - kCounterMarkerBase] = object;
        break;
    case SETUP_GATE:
        PlazaObject3D_PlayAnim(scene, object, 0, PLAZA_SLOT_HOLD);
        break;
    case SETUP_LIST13:
        AddReaction(map->kind13, &map->kind13Count, object);
        // Objects of this and the next three lists stay hidden until they are switched on.
        PlazaObject3D_SetVisible(object, 0);
        break;
    case SETUP_LIST14:
        AddReaction(map->kind14, &map->kind14Count, object);
        PlazaObject3D_SetVisible(object, 0);
        break;
    case SETUP_LIST15:
        map->kind15[map->kind15Count++] = object;
        PlazaObject3D_SetVisible(object, 0);
        break;
    case SETUP_LIST16:
        AddReaction(map->kind16, &map->kind16Count, object);
        PlazaObject3D_SetVisible(object, 0);
        break;
    case SETUP_NONE:
        break;
    }
    // Moves the object from the place the scene gave it. With 8 and 20 it ends up 8 units further
    // in x and 20 in z, which is half a cell and one and a quarter.
    if (entry.dx != 0 || entry.dz != 0) {
        FixedVec3 position {};
        PlazaObject3D_GetPosition(object, &position);
        position.x += entry.dx * FX_ONE;
        position.z += entry.dz * FX_ONE;
        PlazaObject3D_SetPosition(object, &position);
    }
}

// A marked cell past a full pool or list gets no object.
void PlaceMarkedObjects(PlazaMap3D *map)
{
    // One message covers the whole build, however many entries run out of room.
    bool reported = false;
    for (const MarkerEntry &entry : kMarkerTable) {
        u8 *listCount = ListCount(map, entry.setup);
        u16 column = 0;
        u16 row = 0;
        // Counts through the cells that carry the same code until no further one is found.
        for (u32 n = 0; PlazaMap_FindMarker(map->gridMap, entry.code, &column, &row, n) != 0; ++n) {
            // Tested before the scene makes anything, so no object exists without a place in the
            // arrays.
            bool full = map->objectCount >= kObjectListSize || (listCount != nullptr && *listCount >= kReactionListSize);
            PlazaObject3D *object = full ? nullptr : PlazaScene3D_AddObject(map->scene, entry.kind, column, row);
            if (object == nullptr) {
                if (!reported) {
                    GameLog_Print(GAME_LOG_GRAPHICS, "plaza 3D map: marker %u at %u,%u and later cells get no object",
                        entry.code, column, row);
                    reported = true;
                }
                // Ends this entry only. Later entries are still tried, as a full list says nothing
                // about the others.
                break;
            }
            map->objects[map->objectCount++] = object;
            SetUpObject(map, entry, object);
        }
    }
}

void AddRides(PlazaMap3D *map)
{
    const FixedVec3 base { 0, 0, kRideHeight };
    for (u32 i = 0; i < PLAZA_MAP3D_RIDE_COUNT; ++i) {
        PlazaRide3D *ride = PlazaScene3D_AddRide(map->scene, kRideModels[i], kRideVariants[i], &base);
        if (ride == nullptr) {
            // Stops at the first failure, so the rides made are numbered from 0 without gaps and
            // the count alone tells which numbers are valid.
            break;
        }
        PlazaRide3D_SetVisible(ride, 0);
        map->rides[map->rideCount++] = ride;
    }
}

// The single check for the ride calls below: a null map or a number past the rides made is
// reported and gives null, so they test just the result.
PlazaRide3D *FindRide(const PlazaMap3D *map, u32 ride)
{
    if (map == nullptr || ride >= map->rideCount) {
        Report("no such ride");
        return nullptr;
    }
    return map->rides[ride];
}

// Undoes what the fade did to opacity and size. The speed is left, because StepStart sets it
// again.
void ResetLook(PlazaObject3D *object)
{
    PlazaObject3D_SetVisible(object, 0);
    PlazaObject3D_ClearAlphaOverride(object);
    PlazaObject3D_SetScale(object, FX_ONE, FX_ONE, FX_ONE);
}

// How a list's objects react: kind 13 loops its three slots until stopped;
// kinds 14 and 16 play their first slots once and then fade by themselves.
struct ReactionKind {
    // Slots counted from 0: a value of 2 plays slots 0 and 1.
    u32 slots;
    u8 mode;
    // A looping kind runs until SwitchKind13 turns it off; the others go on to fade when slot 0
    // has finished.
    bool loops;
};
constexpr ReactionKind kKind13 = { 3, PLAZA_SLOT_LOOP, true };
constexpr ReactionKind kKind14 = { 2, PLAZA_SLOT_ONCE, false };
constexpr ReactionKind kKind16 = { 3, PLAZA_SLOT_ONCE, false };

// The end of a reaction; only a looping one still has slots to stop.
void EndReaction(PlazaMap3D *map, ReactionEntry *entry, const ReactionKind &kind)
{
    // The state is not touched here, because the callers differ: the fade goes to idle, a restart
    // goes to the start state.
    if (kind.loops) {
        PlazaObject3D_StopAllAnims(map->scene, entry->object);
    }
    ResetLook(entry->object);
}

void StepIdle(PlazaMap3D *, ReactionEntry *, const ReactionKind &)
{
}

// Runs in the update after the request, so a request withdrawn before then never becomes visible.
void StepStart(PlazaMap3D *map, ReactionEntry *entry, const ReactionKind &kind)
{
    PlazaObject3D_SetSpeed(entry->object, entry->speed);
    for (u32 slot = 0; slot < kind.slots; ++slot) {
        PlazaObject3D_PlayAnim(map->scene, entry->object, slot, kind.mode);
    }
    PlazaObject3D_SetVisible(entry->object, 1);
    entry->state = REACTION_RUNNING;
}

void StepRunning(PlazaMap3D *, ReactionEntry *entry, const ReactionKind &kind)
{
    // Slot 0 stands for the whole reaction; the other slots are not asked.
    if (!kind.loops && PlazaObject3D_GetAnimAttached(entry->object, 0) == 0) {
        entry->state = REACTION_FADE;
    }
}

void StepFadeStart(PlazaMap3D *, ReactionEntry *entry, const ReactionKind &)
{
    // The step count may be left from an earlier fade and has to begin at 0 again. This takes an
    // update of its own, before the first fade frame.
    entry->fadeStep = 0;
    entry->state = REACTION_FADING;
}

// One of the ten fade frames: faster, fainter and larger; the end on the
// eleventh.
void StepFading(PlazaMap3D *map, ReactionEntry *entry, const ReactionKind &kind)
{
    if (entry->fadeStep >= kFadeSteps) {
        EndReaction(map, entry, kind);
        entry->state = REACTION_IDLE;
        return;
    }
    // At step 5 the object runs at 1.5 times its speed, is about half opaque and has grown by
    // about 368 of the 737. At step 10 the speed has doubled, the opacity is 0 and the growth is
    // complete.
    s32 n = ++entry->fadeStep;
    s32 base = entry->speed;
    PlazaObject3D_SetSpeed(entry->object, base + FX_Div(FX_Mul(n * FX_ONE, base), kFadeDivisor));
    PlazaObject3D_SetAlphaOverride(entry->object, PLAZA_ALPHA_OPAQUE - n * PLAZA_ALPHA_OPAQUE / kFadeSteps,
        PLAZA_ALPHA_OPAQUE);
    s32 scale = FX_ONE + FX_Div(FX_Mul(n * FX_ONE, kFadeScaleGrowth), kFadeDivisor);
    PlazaObject3D_SetScale(entry->object, scale, scale, scale);
}

using ReactionStep = void (*)(PlazaMap3D *map, ReactionEntry *entry, const ReactionKind &kind);
constexpr ReactionStep kReactionSteps[] = { StepIdle, StepStart, StepRunning, StepFadeStart, StepFading };

void StepReactions(PlazaMap3D *map, ReactionEntry *list, u32 count, const ReactionKind &kind)
{
    for (u32 i = 0; i < count; ++i) {
        // A state without an entry in the table is passed over.
        if (list[i].state < std::size(kReactionSteps)) {
            kReactionSteps[list[i].state](map, &list[i], kind);
        }
    }
}

void StartOneShot(ReactionEntry *entry, s32 speed)
{
    // A request during the start or the run is ignored and the earlier speed stays. During the
    // fade it is accepted.
    if (entry->state != REACTION_START && entry->state != REACTION_RUNNING) {
        entry->state = REACTION_START;
        entry->speed = speed;
    }
}

void SwitchKind13(PlazaMap3D *map, ReactionEntry *entry, u32 on, s32 speed)
{
    if (on != 0) {
        // Already on: the run continues and the new speed is not taken over.
        if (entry->state == REACTION_START || entry->state == REACTION_RUNNING) {
            return;
        }
        if (entry->state == REACTION_FADE || entry->state == REACTION_FADING) {
            // Cuts the fade short and restores size and opacity, so that the new run begins at
            // full strength.
            EndReaction(map, entry, kKind13);
        }
        entry->state = REACTION_START;
        entry->speed = speed;
    } else if (entry->state == REACTION_START) {
        // Nothing has been shown yet, so there is nothing to fade.
        entry->state = REACTION_IDLE;
    } else if (entry->state == REACTION_RUNNING) {
        // Only a run is sent to the fade; one that is already fading finishes by itself.
        entry->state = REACTION_FADE;
    }
}

bool IsGate(const PlazaObject3D *object)
{
    // Kinds 13 and 14 also stand on the gate markers 77 and 78, so the kind is asked, not the
    // place.
    u32 kind = PlazaObject3D_GetKind(object);
    return kind == 11 || kind == 12;
}

// Called once the opening in slot 0 has played through; slot 1 then loops while the gate is open.
void GateOpened(PlazaMap3D *map, PlazaObject3D *object)
{
    if (!IsGate(object)) {
        Report("gate callback on another kind");
        return;
    }
    PlazaObject3D_PlayAnim(map->scene, object, 1, PLAZA_SLOT_LOOP);
}

// Called once the backward play has reached its end; slot 0 is held again, as it was after
// creation.
void GateClosed(PlazaMap3D *map, PlazaObject3D *object)
{
    if (!IsGate(object)) {
        Report("gate callback on another kind");
        return;
    }
    PlazaObject3D_PlayAnim(map->scene, object, 0, PLAZA_SLOT_HOLD);
}

void SetGate(PlazaScene3D *scene, PlazaObject3D *object, u32 mode)
{
    switch (mode) {
    case PLAZA_GATE_CLOSE:
        PlazaObject3D_PlayAnim(scene, object, 0, PLAZA_SLOT_HOLD);
        break;
    case PLAZA_GATE_OPEN:
        PlazaObject3D_StartAnim(scene, object, 0, PLAZA_SLOT_ONCE, GateOpened);
        break;
    case PLAZA_GATE_SHUT:
        PlazaObject3D_StartAnim(scene, object, 0, PLAZA_SLOT_ONCE_BACKWARD, GateClosed);
        // The loop of the open gate must not run on over the closing movement.
        PlazaObject3D_StopAnim(scene, object, 1);
        break;
    default:
        // Goes straight to what GateOpened would leave behind, without showing the opening.
        PlazaObject3D_StopAnim(scene, object, 0);
        PlazaObject3D_PlayAnim(scene, object, 1, PLAZA_SLOT_LOOP);
        break;
    }
}

bool IsTouchKind(u32 kind)
{
    // The kinds that markers 25 to 28 place.
    return kind >= 1 && kind <= 4;
}

void Touch(PlazaMap3D *map, PlazaObject3D *object)
{
    PlazaScene3D *scene = map->scene;
    u32 attached = PlazaObject3D_GetAnimAttached(object, 0);
    // In the quiet variant a touch counts only after the last animation has ended. In the others
    // it is ignored just during the first two frames, which keeps a lasting contact from
    // restarting it over and over. An ignored touch makes no sound either.
    if (map->variant == kQuietVariant) {
        if (attached != 0) {
            return;
        }
    } else if (attached != 0 && PlazaObject3D_GetAnimFrame(object, 0) <= kTouchRestartFrame) {
        return;
    }
    for (u32 slot = 0; slot < PLAZA_SLOT_COUNT; ++slot) {
        PlazaObject3D_PlayAnim(scene, object, slot, PLAZA_SLOT_ONCE);
    }
    Sound_PlayEffect(map->variant == kQuietVariant ? kTouchSoundQuiet : kTouchSound);
}

} // namespace

// Returns null if the map or the scene cannot be had. Too few objects or rides do not count as
// failure; the counts tell how many were made.
PlazaMap3D *PlazaMap3D_Create(u32 layout, u32 variant, const PlazaMap *gridMap, u32 heapId, u32 workHeapId)
{
    auto *map = static_cast<PlazaMap3D *>(Heap_AllocFromHead(heapId, sizeof(PlazaMap3D)));
    if (map == nullptr) {
        return nullptr;
    }
    std::memset(map, 0, sizeof(*map));
    // The two are corrected separately: layout 7 with variant 3 becomes layout 0 with variant 3.
    if (layout >= kLayoutCount || variant >= kLayoutCount) {
        Report("layout or variant out of range");
        layout = layout >= kLayoutCount ? 0 : layout;
        variant = variant >= kLayoutCount ? 0 : variant;
    }
    map->gridMap = gridMap;
    map->layout = static_cast<u8>(layout);
    map->variant = static_cast<u8>(variant);
    map->scene = PlazaScene3D_New(PLAZA_SCENE_RIDES, PLAZA_SCENE_OBJECTS, heapId, workHeapId);
    if (map->scene == nullptr) {
        Heap_Free(map);
        return nullptr;
    }
    // The scene takes the variant before the layout, the reverse of this function's own order.
    PlazaScene3D_Load(map->scene, variant, layout, heapId, workHeapId);
    // Without a grid map the scene still gets its rides, but no objects.
    if (gridMap != nullptr) {
        PlaceMarkedObjects(map);
    }
    AddRides(map);
    return map;
}

void PlazaMap3D_Delete(PlazaMap3D *map)
{
    if (map == nullptr) {
        return;
    }
    // Rides and objects go before the scene they were made in, and the map last because it holds
    // the pointers.
    for (u32 i = 0; i < map->rideCount; ++i) {
        PlazaRide3D_Release(map->rides[i]);
    }
    for (u32 i = 0; i < map->objectCount; ++i) {
        PlazaObject3D_Release(map->scene, map->objects[i]);
    }
    PlazaScene3D_Delete(map->scene);
    Heap_Free(map);
}

void PlazaMap3D_Update(PlazaMap3D *map)
{
    if (map == nullptr) {
        return;
    }
    // Before the scene's own update, so that animations started here are already attached when it
    // runs. Kind 15 has no states and needs no step.
    StepReactions(map, map->kind13, map->kind13Count, kKind13);
    StepReactions(map, map->kind14, map->kind14Count, kKind14);
    StepReactions(map, map->kind16, map->kind16Count, kKind16);
    PlazaScene3D_Update(map->scene, map);
}

void PlazaMap3D_Draw(PlazaMap3D *map)
{
    if (map != nullptr) {
        PlazaScene3D_Draw(map->scene);
    }
}

void PlazaMap3D_VBlank(PlazaMap3D *map)
{
}

void PlazaMap3D_SetRideBase(PlazaMap3D *map, u32 ride, s32 x)
{
    if (PlazaRide3D *r = FindRide(map, ride)) {
        // Only x is the caller's choice; the other two parts are the ones AddRides used.
        const FixedVec3 base { x, 0, kRideHeight };
        PlazaRide3D_SetBase(r, &base);
    }
}

void PlazaMap3D_SetRideOffset(PlazaMap3D *map, u32 ride, const FixedVec3 *offset)
{
    if (PlazaRide3D *r = FindRide(map, ride)) {
        PlazaRide3D_SetOffset(r, offset);
    }
}

void PlazaMap3D_GetRideSeatPos(const PlazaMap3D *map, u32 ride, u32 seat, FixedVec3 *position)
{
    *position = {};
    PlazaRide3D *r = FindRide(map, ride);
    if (r == nullptr) {
        return;
    }
    // On a bad ride or seat the position keeps the zeros written at the top.
    if (seat >= PLAZA_MAP3D_SEAT_COUNT) {
        Report("no such seat");
        return;
    }
    PlazaRide3D_GetPosition(r, position);
    // Seat 1 lies 14 units in x and 10 in z from the ride's position.
    position->x += kSeatOffsets[seat][0] * FX_ONE;
    position->y = kRideHeight;
    position->z += kSeatOffsets[seat][1] * FX_ONE;
}

u32 PlazaMap3D_StartRideAnimA(PlazaMap3D *map, u32 ride)
{
    PlazaRide3D *r = FindRide(map, ride);
    return r != nullptr ? PlazaRide3D_StartAnimA(r) : 0;
}

u32 PlazaMap3D_StartRideAnimB(PlazaMap3D *map, u32 ride)
{
    PlazaRide3D *r = FindRide(map, ride);
    return r != nullptr ? PlazaRide3D_StartAnimB(r) : 0;
}

u32 PlazaMap3D_IsRideAnimAPlaying(const PlazaMap3D *map, u32 ride)
{
    PlazaRide3D *r = FindRide(map, ride);
    return r != nullptr ? PlazaRide3D_IsAnimAPlaying(r) : 0;
}

u32 PlazaMap3D_IsRideAnimBPlaying(const PlazaMap3D *map, u32 ride)
{
    PlazaRide3D *r = FindRide(map, ride);
    return r != nullptr ? PlazaRide3D_IsAnimBPlaying(r) : 0;
}

void PlazaMap3D_SetRideVisible(PlazaMap3D *map, u32 ride, u32 visible)
{
    if (PlazaRide3D *r = FindRide(map, ride)) {
        PlazaRide3D_SetVisible(r, visible);
    }
}

void PlazaMap3D_SetRideTilt(PlazaMap3D *map, u32 ride, u16 angle)
{
    if (PlazaRide3D *r = FindRide(map, ride)) {
        PlazaRide3D_SetTilt(r, angle);
    }
}

u32 PlazaMap3D_GetRideCount(const PlazaMap3D *map)
{
    // May be below PLAZA_MAP3D_RIDE_COUNT if the scene ran out of rides.
    return map != nullptr ? map->rideCount : 0;
}

void PlazaMap3D_StartFinaleAnim(PlazaMap3D *map)
{
    if (map != nullptr) {
        PlazaScene3D_AttachExtraMapAnim(map->scene);
    }
}

void PlazaMap3D_StopFinaleAnim(PlazaMap3D *map)
{
    if (map != nullptr) {
        PlazaScene3D_DetachExtraMapAnim(map->scene);
    }
}

void PlazaMap3D_TouchObjectsAt(PlazaMap3D *map, u32 column, u32 row)
{
    if (map == nullptr) {
        return;
    }
    // The two cells above and above-left of the checked one, as the
    // objects' grid positions, cell numbers taken as bytes.
    u32 z = static_cast<u8>(row - 1) * 16u;
    // Packed as the objects' positions are, with x in the low half and z in the high half. Column
    // 5 and row 3 give z 32 with x 64 and 80. At column 0 the left cell wraps to 255 and so to x
    // 4080.
    const u32 cells[2] = { static_cast<u8>(column - 1) * 16u | z << 16, static_cast<u8>(column) * 16u | z << 16 };
    for (u32 i = 0; i < map->objectCount; ++i) {
        PlazaObject3D *object = map->objects[i];
        if (!IsTouchKind(PlazaObject3D_GetKind(object))) {
            continue;
        }
        u32 position = PlazaObject3D_GetGridPos(object);
        // The search goes on after a match, as code 27 is listed twice and puts two objects on its
        // cell; both react.
        if (position == cells[0] || position == cells[1]) {
            Touch(map, object);
        }
    }
}

void PlazaMap3D_SetKind15Active(PlazaMap3D *map, u32 on)
{
    if (map == nullptr) {
        return;
    }
    // Walks all objects and not the kind 15 list, because the touch kinds get their light changed
    // in the same pass.
    for (u32 i = 0; i < map->objectCount; ++i) {
        PlazaObject3D *object = map->objects[i];
        u32 kind = PlazaObject3D_GetKind(object);
        if (kind == 15) {
            if (on != 0) {
                PlazaObject3D_SetSpeed(object, kShowObjectSpeed);
                for (u32 slot = 0; slot < PLAZA_SLOT_COUNT; ++slot) {
                    PlazaObject3D_PlayAnim(map->scene, object, slot, PLAZA_SLOT_PAUSE_THEN_LOOP);
                }
            } else {
                PlazaObject3D_StopAllAnims(map->scene, object);
            }
            PlazaObject3D_SetVisible(object, on);
        } else if (on != 0 && IsTouchKind(kind)) {
            // Done only when switching on; switching off does not bring the former light mask
            // back.
            PlazaObject3D_SetKindLightMask(map->scene, object, kLightZeroOnly);
        }
    }
}

void PlazaMap3D_LightKind1to4(PlazaMap3D *map)
{
    if (map == nullptr) {
        return;
    }
    for (u32 kind = 1; kind <= 4; ++kind) {
        // Works on the kind's model itself, so it does not matter whether an object of that kind
        // was placed. A kind without a loaded model is skipped.
        if (Model *model = map->scene->kindModels[kind].model) {
            Model_SetAllMaterialsLightMask(model, kLightZeroOnly);
        }
    }
}

void PlazaMap3D_SetGateState(PlazaMap3D *map, u32 mode)
{
    if (map == nullptr || mode > PLAZA_GATE_OPENED) {
        Report("gate mode out of range");
        return;
    }
    // All gates change together; there is no call for a single one.
    for (u32 i = 0; i < map->objectCount; ++i) {
        if (IsGate(map->objects[i])) {
            SetGate(map->scene, map->objects[i], mode);
        }
    }
    // Follows the request, not the animation: it is 1 as soon as the opening begins and 0 as soon
    // as the closing begins.
    map->gateState = mode == PLAZA_GATE_OPEN || mode == PLAZA_GATE_OPENED ? 1 : 0;
}

u32 PlazaMap3D_GetGateState(const PlazaMap3D *map)
{
    return map != nullptr ? map->gateState : 0;
}

u32 PlazaMap3D_StartKind13(PlazaMap3D *map, u32 index, u32 on, s32 speed)
{
    if (map == nullptr || index >= map->kind13Count) {
        return 0;
    }
    SwitchKind13(map, &map->kind13[index], on, speed);
    // Tells that the index exists, even if the switch changed nothing.
    return 1;
}

void PlazaMap3D_StartKind13All(PlazaMap3D *map, u32 on, s32 speed)
{
    // The null test comes first in the condition, ahead of reading the count.
    for (u32 i = 0; map != nullptr && i < map->kind13Count; ++i) {
        SwitchKind13(map, &map->kind13[i], on, speed);
    }
}

void PlazaMap3D_StartKind14All(PlazaMap3D *map, s32 speed)
{
    for (u32 i = 0; map != nullptr && i < map->kind14Count; ++i) {
        StartOneShot(&map->kind14[i], speed);
    }
}

void PlazaMap3D_StartKind16All(PlazaMap3D *map, s32 speed)
{
    for (u32 i = 0; map != nullptr && i < map->kind16Count; ++i) {
        StartOneShot(&map->kind16[i], speed);
    }
}

// The states go by rank: closed before recruiting, then event15, then the plain state, in which
// the booth's slot 1 stops and the counter goes to frame 0.
void PlazaMap3D_UpdateAttraction(PlazaMap3D *map, u32 attraction, u32 joined, u32 recruiting, u32 closed,
    u32 event15)
{
    if (map == nullptr) {
        return;
    }
    if (attraction >= PLAZA_MAP3D_ATTRACTION_COUNT) {
        Report("no such attraction");
        return;
    }
    PlazaScene3D *scene = map->scene;
    PlazaObject3D *booth = map->booths[attraction];
    PlazaObject3D *counter = map->counters[attraction];
    // Bounded so the frame cannot overflow; the counter has few frames anyway.
    s32 shown = static_cast<s32>(joined > 255 ? 255 : joined);
    s32 frame = 0;
    if (closed != 0 || recruiting != 0) {
        // Started only if it is not attached yet, since starting it on each call would keep it at
        // its beginning.
        if (booth != nullptr && PlazaObject3D_IsAnimAttached(scene, booth, 1) == 0) {
            PlazaObject3D_PlayAnim(scene, booth, 1, PLAZA_SLOT_LOOP);
        }
        if (closed != 0) {
            // Each number takes four frames, and the closed ones lie four numbers further on: with
            // 3 joined the frame is 28 when closed and 12 when recruiting.
            frame = (shown + 4) * 4 * FX_ONE;
        } else {
            map->blinkCounter = (map->blinkCounter + 1) % kBlinkPeriod;
            // The off half of the blink shows frame 0, the same as the plain state.
            frame = map->blinkCounter <= kBlinkShownUntil ? shown * 4 * FX_ONE : 0;
        }
    } else if (event15 != 0) {
        if (booth != nullptr) {
            PlazaObject3D_StopAllAnims(scene, booth);
            PlazaObject3D_SetKindLightMask(scene, booth, kLightZeroOnly);
        }
        if (counter != nullptr) {
            PlazaObject3D_StopAllAnims(scene, counter);
        }
        return;
    } else if (booth != nullptr) {
        PlazaObject3D_StopAnim(scene, booth, 1);
    }
    // A counter whose slot 0 is no longer attached, as after event15, takes no frame.
    if (counter != nullptr && PlazaObject3D_IsAnimAttached(scene, counter, 0) != 0) {
        PlazaObject3D_SetHeldFrame(scene, counter, 0, frame);
    }
}

u32 PlazaMap3D_GetObjectCount(const PlazaMap3D *map)
{
    return map != nullptr ? map->objectCount : 0;
}

PlazaObject3D *PlazaMap3D_GetObject(PlazaMap3D *map, u32 index)
{
    // The object still belongs to the map; the pointer is good only until PlazaMap3D_Delete.
    return map != nullptr && index < map->objectCount ? map->objects[index] : nullptr;
}

PlazaScene3D *PlazaMap3D_GetScene(PlazaMap3D *map)
{
    return map != nullptr ? map->scene : nullptr;
}

PlazaObject3D *PlazaMap3D_GetBooth(PlazaMap3D *map, u32 attraction)
{
    // Null can mean a bad number or a grid map without that booth's marker.
    return map != nullptr && attraction < PLAZA_MAP3D_ATTRACTION_COUNT ? map->booths[attraction] : nullptr;
}

PlazaObject3D *PlazaMap3D_GetCounter(PlazaMap3D *map, u32 attraction)
{
    return map != nullptr && attraction < PLAZA_MAP3D_ATTRACTION_COUNT ? map->counters[attraction] : nullptr;
}

// 0 equals the idle state, so a bad index or a kind without states looks the same as an object at
// rest.
u32 PlazaMap3D_GetReactionState(const PlazaMap3D *map, u32 kind, u32 index)
{
    if (map == nullptr) {
        return 0;
    }
    switch (kind) {
    case 13:
        return index < map->kind13Count ? map->kind13[index].state : 0;
    case 14:
        return index < map->kind14Count ? map->kind14[index].state : 0;
    case 16:
        return index < map->kind16Count ? map->kind16[index].state : 0;
    default:
        return 0;
    }
}

u32 PlazaMap3D_GetListCount(const PlazaMap3D *map, u32 kind)
{
    if (map == nullptr) {
        return 0;
    }
    switch (kind) {
    case 13:
        return map->kind13Count;
    case 14:
        return map->kind14Count;
    // Kind 15 is counted here though it has no reaction state to ask for.
    case 15:
        return map->kind15Count;
    case 16:
        return map->kind16Count;
    default:
        return 0;
    }
}
