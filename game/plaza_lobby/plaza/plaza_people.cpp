/*
 * Keeps the plaza's persons as slots in a fixed array, each pairing a grid object that holds the
 * logical position with a figure that is drawn. PlazaPeople_Update runs each occupied slot's
 * routine step first, then drains the shared request queue, so a move asked for by a step is
 * decided in the same call, and updates the figures last. PlazaPeople_SetRoutine switches a person
 * between the step functions, which keep their progress in the person's small work area. Some
 * steps ask the grid for moves, while the rise, slide and hop steps place the figure directly. The
 * shadow alpha fade is stepped separately, in PlazaPeople_UpdateObjects.
 */
#include "game/plaza_lobby/plaza/plaza_people.h"

#include "fx/fx.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people_figures.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"

#include <cstring>

using PlazaRoutineStep = void (*)(PlazaPerson *person, PlazaPeople *people);

// One slot of the people array. A null object marks the slot as free, which is what FreeSlot, the
// searches and the update loop test.
struct PlazaPerson {
    GridObject *object;
    PlazaFigure *figure;
    // Progress inside the current routine; its numbers mean something different in each step
    // function and start at 0.
    u16 state;
    // Set to 1 by the rise, arrive and slide steps when they finish, and cleared again only by a
    // routine change or a removal.
    u8 done;
    u8 routine;
    // Read as s32 values through WorkOf, so it must stay at an offset that is a multiple of 4; the
    // two pointers and the four bytes before it ensure that.
    u8 work[24];
    PlazaRoutineStep step;
};

// A linear fade from start to start + delta over duration updates. The largest change between the
// four levels is 10, so a signed byte holds delta.
struct PlazaShadowFade {
    u8 active;
    u8 current;
    u8 start;
    s8 delta;
    s16 counter;
    s16 duration;
};

// Owns the object list, figures, request queue and person array. The map is borrowed from the
// caller and is not freed in PlazaPeople_Delete, so it must outlive this object.
struct PlazaPeople {
    GridObjectList *objects;
    PlazaPeopleModels *figures;
    GridRequestQueue *requests;
    u16 count;
    // Holds the playerGender given to PlazaPeople_Create: nonzero picks the female look and 0 the
    // male one when the player is added.
    u16 playerLook;
    PlazaPerson *persons;
    PlazaMap *map;
    PlazaShadowFade fade;
    // Player and guide point into the persons array and own nothing themselves.
    PlazaPerson *player;
    PlazaPerson *guide;
    PlazaKeySource keys;
};

namespace {

constexpr u32 kRequestCapacity = 32;
constexpr u8 kShadowLevels[4] = { 16, 12, 8, 6 };
constexpr s16 kFadeFrames = 60;

constexpr u16 kCommandTurn = 1;
constexpr u16 kCommandWalk = 2;
constexpr u16 kCommandRun = 3;

// Describes one kind of fixed person; a person is added for each map cell that carries the marker.
struct FixedPersonRow {
    u32 marker;
    u8 direction;
    u16 look;
    u16 id;
};

// The row order is the order in which slots are filled. Persons of the first three rows share one
// id, so an id search for it gives the first of them; the guide has its own id.
const FixedPersonRow kFixedPersons[] = {
    { PLAZA_MARKER_FIXED_LEFT, GRID_DIR_LEFT, 235, PLAZA_PERSON_ID_FIXED },
    { PLAZA_MARKER_FIXED_DOWN, GRID_DIR_DOWN, 235, PLAZA_PERSON_ID_FIXED },
    { PLAZA_MARKER_FIXED_OTHER, GRID_DIR_DOWN, 234, PLAZA_PERSON_ID_FIXED },
    { PLAZA_MARKER_GUIDE, GRID_DIR_DOWN, 234, PLAZA_PERSON_ID_GUIDE },
};

void Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza people: %s", what);
}

// Converts a cell to grid units at the cell's origin: with 16 units to a cell, column 3, row 5
// becomes x 48, y 80.
u32 CellPosition(u16 column, u16 row)
{
    return GridPos_Pack(static_cast<u16>(column * GRID_CELL_SIZE), static_cast<u16>(row * GRID_CELL_SIZE));
}

// The gate for new moves: routines wait for it before asking, and PlazaPeople_RequestMove refuses
// a person for whom it is false.
bool IsStanding(const PlazaPerson *person)
{
    return GridObject_GetParam(person->object, GRID_PARAM_STATUS) == GRID_STATUS_STAND;
}

// The routines' work areas, each laid out in the person's 24 bytes.
struct Interpolator {
    s32 current;
    s32 start;
    s32 delta;
    s32 steps;
};

// The chosen direction is kept because a turn and the walk after it are requested in different
// frames.
struct WanderWork {
    u16 wait;
    u8 chosen;
};

// Shared by the leave and arrive routines. The counter serves both as the wait countdown and as
// the interpolation step, so it is set anew between the phases.
struct RiseWork {
    Interpolator value;
    s32 counter;
};

struct SlideWork {
    Interpolator value;
    s16 counter;
    s16 pad;
    s32 startCoordinate;
};
// SlideWork fills the area exactly: 16 bytes of interpolator, 2 of counter, 2 of padding and 4 of
// start coordinate. Another field needs a larger work array.
static_assert(sizeof(SlideWork) <= 24);

struct HopWork {
    s32 counter;
    FixedVec3 saved;
};
static_assert(sizeof(HopWork) <= 24);

// Views the person's raw bytes as the current routine's layout. The contents are valid only for
// the running routine, and PlazaPeople_SetRoutine zeroes them at each change.
template <typename Work>
Work *WorkOf(PlazaPerson *person)
{
    static_assert(sizeof(Work) <= sizeof(person->work));
    return reinterpret_cast<Work *>(person->work);
}

// Takes fixed-point start and end values but a plain step count, which must not be 0 because
// Interpolator_At divides by it.
void Interpolator_Init(Interpolator *value, s32 start, s32 end, s32 steps)
{
    value->current = start;
    value->start = start;
    value->delta = end - start;
    value->steps = steps;
}

// 1 when step reaches the end.
u32 Interpolator_At(Interpolator *value, s32 step)
{
    // Computed from the start each time, so rounding does not add up over the steps. From 0 to 500
    // in 24 steps, step 12 gives 500 * 12 / 24 = 250. Steps past the end are not clamped.
    value->current = value->start + FX_Div(FX_Mul(value->delta, step * FX_ONE), value->steps * FX_ONE);
    return step >= value->steps ? 1 : 0;
}

// Reads the position back first so that x and z keep their values.
void SetFigureY(PlazaPerson *person, s32 y)
{
    FixedVec3 position {};
    PlazaFigure_GetPos(person->figure, &position);
    position.y = y;
    PlazaFigure_SetPos(person->figure, &position);
}

void StepNone(PlazaPerson *, PlazaPeople *)
{
}

// Acts only while the person stands, so held keys give one request per completed move. A direction
// other than the current facing asks for a turn first; the walk or run follows on a later frame if
// the key is still held.
void StepPlayerKeys(PlazaPerson *person, PlazaPeople *people)
{
    if (!IsStanding(person)) {
        return;
    }
    // A null key source counts as no keys held, which leaves the player idle.
    const u32 held = people->keys != nullptr ? people->keys() : 0;
    const u32 move = (held & INPUT_KEY_B) != 0 ? kCommandRun : kCommandWalk;
    // The index doubles as the grid direction number, so the order must match the GRID_DIR values.
    // It also sets priority: with up and left held together, up wins.
    static const u32 kKeys[4] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };
    for (u32 direction = 0; direction < 4; direction++) {
        if ((held & kKeys[direction]) == 0) {
            continue;
        }
        const u32 facing = GridObject_GetParam(person->object, GRID_PARAM_DIRECTION);
        PlazaPeople_RequestMove(people, person, facing == direction ? move : kCommandTurn, direction);
        return;
    }
}

// Repeats a cycle of random wait, random direction and a turn or a one-cell walk. A step is taken
// only onto a cell with the person's own slot marker, which keeps each visitor inside its marked
// area.
void StepWander(PlazaPerson *person, PlazaPeople *people)
{
    static const u16 kWaits[4] = { 32, 64, 128, 144 };
    WanderWork *work = WorkOf<WanderWork>(person);
    switch (person->state) {
    case 0:
        // One of four wait lengths in frames, never 0, since the countdown in state 1 decrements
        // before it compares.
        work->wait = kWaits[RandomMT_Next() % 4];
        person->state = 1;
        break;
    case 1:
        if (--work->wait == 0) {
            person->state = 2;
        }
        break;
    case 2: {
        if (!IsStanding(person)) {
            break;
        }
        work->chosen = static_cast<u8>(RandomMT_Next() % 4);
        const u32 ahead = GridPos_Step(GridObject_GetPosition(person->object), work->chosen);
        // For the person with id 3 this is marker 4 + 3 = 7.
        const u32 home = PLAZA_MARKER_SLOT_HOME + GridObject_GetParam(person->object, GRID_PARAM_ID);
        // The grid position is in units, so it is divided by the cell size to get the column and
        // row that the map expects.
        const u32 marker = PlazaMap_GetMarker(people->map, GridPos_X(ahead) / GRID_CELL_SIZE,
            GridPos_Y(ahead) / GRID_CELL_SIZE);
        // Already facing a home cell: walk at once and skip the turn state.
        if (marker == home && GridObject_GetParam(person->object, GRID_PARAM_DIRECTION) == work->chosen) {
            PlazaPeople_RequestMove(people, person, kCommandWalk, work->chosen);
            person->state = 4;
        } else if (marker == home) {
            PlazaPeople_RequestMove(people, person, kCommandTurn, work->chosen);
            person->state = 3;
        } else {
            // The cell ahead is outside the home area, so the person only turns to look that way
            // and goes on to the final wait.
            PlazaPeople_RequestMove(people, person, kCommandTurn, work->chosen);
            person->state = 4;
        }
        break;
    }
    case 3:
        // The walk must wait until the turn is over, because a request for a person not standing
        // is reported and dropped.
        if (IsStanding(person)) {
            PlazaPeople_RequestMove(people, person, kCommandWalk, work->chosen);
            person->state = 4;
        }
        break;
    default:
        // Also covers a refused walk: the person is still standing, so the cycle starts again with
        // a new wait.
        if (IsStanding(person)) {
            person->state = 0;
        }
        break;
    }
}

// In 3D units, where a cell is 16 wide, so 500 lifts the figure a little over 31 cells high.
constexpr s32 kRiseHeight = 500 * FX_ONE;
constexpr s32 kRiseSteps = 24;
constexpr s32 kRiseWait = 32;

// Spins in place for 32 calls, then raises the figure from height 0 to 500. Steps 0 to 24 take 25
// calls, so done is set on the 57th. The grid object does not move and stays on its cell until the
// caller removes or warps it.
void StepLeaveUp(PlazaPerson *person, PlazaPeople *)
{
    RiseWork *work = WorkOf<RiseWork>(person);
    if (person->state == 0) {
        // Animation mode 0 is set before the routine moves the figure itself. This routine does
        // not set it back to 1 at the end, unlike the arrival and the slides.
        PlazaFigure_SetAnimMode(person->figure, 0);
        PlazaFigure_SetMotion(person->figure, PLAZA_MOTION_SPIN, 1);
        Interpolator_Init(&work->value, 0, kRiseHeight, kRiseSteps);
        work->counter = kRiseWait;
        person->state = 1;
    }
    // State 0 falls through to here, so the first call already counts as one frame of the wait.
    if (person->state == 1) {
        if (--work->counter <= 0) {
            Sound_PlayEffect(PLAZA_SOUND_FALL);
            work->counter = 0;
            person->state = 2;
        }
        return;
    }
    if (person->state == 2) {
        const u32 done = Interpolator_At(&work->value, work->counter);
        SetFigureY(person, work->value.current);
        work->counter++;
        if (done != 0) {
            PlazaFigure_SetMotion(person->figure, PLAZA_MOTION_SPIN, 0);
            person->done = 1;
            person->state = 3;
        }
    }
}

// The reverse of StepLeaveUp: the fall comes first, in 25 calls, then 32 calls of spinning on the
// floor, so done is again set on the 57th call.
void StepArrive(PlazaPerson *person, PlazaPeople *)
{
    RiseWork *work = WorkOf<RiseWork>(person);
    if (person->state == 0) {
        PlazaFigure_SetAnimMode(person->figure, 0);
        PlazaFigure_SetMotion(person->figure, PLAZA_MOTION_SPIN, 1);
        Interpolator_Init(&work->value, kRiseHeight, 0, kRiseSteps);
        work->counter = 0;
        Sound_PlayEffect(PLAZA_SOUND_FALL);
        person->state = 1;
    }
    if (person->state == 1) {
        const u32 done = Interpolator_At(&work->value, work->counter);
        SetFigureY(person, work->value.current);
        work->counter++;
        if (done != 0) {
            // The counter has finished as a step index and now becomes the countdown for the
            // landing spin.
            work->counter = kRiseWait;
            person->state = 2;
        }
        return;
    }
    if (person->state == 2 && --work->counter <= 0) {
        PlazaFigure_SetMotion(person->figure, PLAZA_MOTION_SPIN, 0);
        PlazaFigure_SetAnimMode(person->figure, 1);
        person->done = 1;
        person->state = 3;
    }
}

constexpr s32 kSlideSteps = 4;
// Frames a person stays at the slid place before standing on the cell.
constexpr s16 kSlideWaits[4] = { 4, 8, 10, 6 };

// Spins the figure one cell along the given direction while the grid object stays on the old cell,
// waits, and then warps the object to the new cell. Steps 0 to 4 put a 16-unit cell at offsets 0,
// 4, 8, 12 and 16, so the slide takes five calls; going up adds a wait of 4 and finishes on the
// ninth.
void StepSlide(PlazaPerson *person, u32 direction)
{
    SlideWork *work = WorkOf<SlideWork>(person);
    const bool horizontal = direction == GRID_DIR_LEFT || direction == GRID_DIR_RIGHT;
    const bool backward = direction == GRID_DIR_UP || direction == GRID_DIR_LEFT;
    FixedVec3 position {};
    PlazaFigure_GetPos(person->figure, &position);
    if (person->state == 0) {
        PlazaFigure_SetAnimMode(person->figure, 0);
        PlazaFigure_SetMotion(person->figure, PLAZA_MOTION_SPIN, 1);
        PlazaFigure_SetMotionStep(person->figure, 2);
        Interpolator_Init(&work->value, 0, GRID_CELL_SIZE * FX_ONE, kSlideSteps);
        // Only the axis of travel is remembered; the other coordinates are read from the figure
        // again on each call and written back unchanged.
        work->startCoordinate = horizontal ? position.x : position.z;
        work->counter = 0;
        person->state = 1;
    }
    // The offset is applied to the saved start, not to the last position, so it does not
    // accumulate.
    if (person->state == 1) {
        const u32 done = Interpolator_At(&work->value, work->counter);
        const s32 coordinate = backward ? work->startCoordinate - work->value.current
                                        : work->startCoordinate + work->value.current;
        (horizontal ? position.x : position.z) = coordinate;
        PlazaFigure_SetPos(person->figure, &position);
        work->counter++;
        if (done != 0) {
            work->counter = kSlideWaits[direction];
            person->state = 2;
        }
        return;
    }
    if (person->state == 2 && --work->counter <= 0) {
        // The target is counted from the object's position, which still names the cell the slide
        // began on. No check is made here for a blocked or occupied target.
        const u32 target = GridPos_Step(GridObject_GetPosition(person->object), direction);
        // The person ends up facing back the way it came: a slide up finishes facing down.
        PlazaPerson_WarpAndFace(person, target, GridDir_Opposite(direction));
        PlazaFigure_SetMotion(person->figure, PLAZA_MOTION_SPIN, 0);
        PlazaFigure_SetAnimMode(person->figure, 1);
        person->done = 1;
        person->state = 3;
    }
}

void StepSlideUp(PlazaPerson *person, PlazaPeople *)
{
    StepSlide(person, GRID_DIR_UP);
}
void StepSlideDown(PlazaPerson *person, PlazaPeople *)
{
    StepSlide(person, GRID_DIR_DOWN);
}
void StepSlideLeft(PlazaPerson *person, PlazaPeople *)
{
    StepSlide(person, GRID_DIR_LEFT);
}
void StepSlideRight(PlazaPerson *person, PlazaPeople *)
{
    StepSlide(person, GRID_DIR_RIGHT);
}

// The counter runs from 28 down to 0 and starts again, so one round takes 29 calls.
constexpr s32 kHopCycle = 28;
// Counter values 28 to 17 hold two hops of six frames each; from 16 to 0 the figure rests at its
// saved position.
constexpr s32 kHopAirborneFrom = 17;

// Hops on the spot until another routine is set, and does not set done. Each frame is computed
// from the position saved on the first call, so any other change to the figure's position is
// overwritten.
void StepHop(PlazaPerson *person, PlazaPeople *)
{
    HopWork *work = WorkOf<HopWork>(person);
    if (person->state == 0) {
        PlazaFigure_SetAnimMode(person->figure, 0);
        PlazaFigure_GetPos(person->figure, &work->saved);
        work->counter = kHopCycle;
        person->state = 1;
        return;
    }
    work->counter = work->counter - 1 < 0 ? kHopCycle : work->counter - 1;
    FixedVec3 position = work->saved;
    if (work->counter >= kHopAirborneFrom) {
        // The angle runs in steps of 30 degrees from 150 down to 0 and then repeats. Counter 25
        // gives (25 - 16) % 6 = 3, so 90 degrees, the top of a hop: 10 units up and 2 units back
        // along z. Counter 19 is the second top.
        const s32 sine = Math_SinDegreesInRange(static_cast<u16>(((work->counter - 16) % 6) * 30));
        position.z += FX_Mul(sine, -2 * FX_ONE);
        position.y += FX_Mul(sine, 10 * FX_ONE);
    }
    PlazaFigure_SetPos(person->figure, &position);
    PlazaFigure_ShowDirectionPose(person->figure, GRID_DIR_DOWN);
}

// Run by PlazaPeople_SetRoutine when the hop is replaced, since the routine can be cut off in
// mid-air and has no last step of its own.
void EndHop(PlazaPerson *person)
{
    PlazaFigure_SetAnimMode(person->figure, 1);
    SetFigureY(person, 0);
}

// The end function is optional and runs when a person leaves the routine.
struct RoutineRow {
    PlazaRoutineStep step;
    void (*end)(PlazaPerson *person);
};

// Indexed by PlazaRoutine, so the rows must keep the order of that enum.
const RoutineRow kRoutines[PLAZA_ROUTINE_COUNT] = {
    { StepNone, nullptr },
    { StepPlayerKeys, nullptr },
    { StepWander, nullptr },
    { StepLeaveUp, nullptr },
    { StepArrive, nullptr },
    { StepSlideUp, nullptr },
    { StepSlideDown, nullptr },
    { StepSlideLeft, nullptr },
    { StepSlideRight, nullptr },
    { StepHop, EndHop },
};

PlazaPerson *FreeSlot(PlazaPeople *people)
{
    for (u32 i = 0; i < people->count; i++) {
        if (people->persons[i].object == nullptr) {
            return &people->persons[i];
        }
    }
    return nullptr;
}

// Builds the object, the figure and the slot, in that order. The slot is written only after both
// exist, so a failure leaves it free.
PlazaPerson *AddPerson(PlazaPeople *people, const GridSpawnRecord *spawn)
{
    PlazaPerson *person = FreeSlot(people);
    if (person == nullptr) {
        Report("no free person slot");
        return nullptr;
    }
    // Checked before the object is added, so an unknown look leaves nothing to undo.
    if (PlazaLook_Find(spawn->appearance, nullptr, nullptr) == 0) {
        Report("look outside the figure table");
        return nullptr;
    }
    GridObject *object = GridObjectList_Add(people->objects, spawn);
    if (object == nullptr) {
        return nullptr;
    }
    PlazaFigure *figure = PlazaPeopleModels_AddFigure(people->figures, object);
    if (figure == nullptr) {
        // Takes back the object just added; otherwise it would stay on the map without a person.
        GridObject_Clear(object);
        return nullptr;
    }
    // Clears the step as well, so PlazaPeople_SetRoutine below finds no earlier routine to end.
    std::memset(person, 0, sizeof(*person));
    person->object = object;
    person->figure = figure;
    PlazaPeople_SetRoutine(people, person, PLAZA_ROUTINE_NONE);
    return person;
}

// Walks the n-th match of each marker until the map has no more. The first person that cannot be
// added ends the whole pass, so later rows may go missing, the guide among them.
void AddFixedPersons(PlazaPeople *people)
{
    for (const FixedPersonRow &row : kFixedPersons) {
        u16 column = 0;
        u16 cellRow = 0;
        for (u32 n = 0; PlazaMap_FindMarker(people->map, row.marker, &column, &cellRow, n) != 0; n++) {
            const u32 position = CellPosition(column, cellRow);
            const GridSpawnRecord spawn { GridPos_X(position), GridPos_Y(position), row.id, GRID_STATUS_STAND,
                row.direction, row.look };
            PlazaPerson *person = AddPerson(people, &spawn);
            if (person == nullptr) {
                return;
            }
            if (row.marker == PLAZA_MARKER_GUIDE) {
                // With several guide cells, the last one added is kept.
                people->guide = person;
            }
        }
    }
}

void ApplyShadowAlpha(PlazaPeople *people)
{
    PlazaPeopleModels_SetShadowAlpha(people->figures, people->fade.current);
}

void StepShadowFade(PlazaPeople *people)
{
    PlazaShadowFade &fade = people->fade;
    if (fade.active == 0) {
        return;
    }
    fade.counter++;
    // The fade is switched off before the value is computed, so the last update still runs and
    // lands exactly on the target.
    if (fade.counter >= fade.duration) {
        fade.active = 0;
    }
    // Integer arithmetic, rounded toward the start value. From 16 to 6 over 60 updates, counter 7
    // gives 16 - 70 / 60 = 15, counter 30 gives 11 and counter 60 gives 6.
    fade.current = static_cast<u8>(fade.start + fade.counter * fade.delta / fade.duration);
    ApplyShadowAlpha(people);
}

// Common guard of the person functions. It reports null persons and empty slots alike, so it suits
// calls where a person is required, not plain queries.
bool HasObject(const PlazaPerson *person)
{
    if (person == nullptr || person->object == nullptr) {
        Report("person without an object");
        return false;
    }
    return true;
}

u32 DefaultKeys()
{
    return Input_HeldKeys();
}

} // namespace

// Builds everything or nothing: a failed allocation frees what was made and gives null. Fixed
// persons use up slots before the player and visitors, so count must include them; not having room
// for all of them does not make creation fail.
PlazaPeople *PlazaPeople_Create(u32 count, u32 playerGender, PlazaMap *map, u32 heapId, u32 workHeapId)
{
    auto *people = static_cast<PlazaPeople *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaPeople)));
    if (people == nullptr) {
        return nullptr;
    }
    // The zero fill lets PlazaPeople_Delete tell which parts exist when creation stops halfway.
    std::memset(people, 0, sizeof(*people));
    people->objects = GridObjectList_Create(count, heapId);
    people->figures = PlazaPeopleModels_Create(count, playerGender, heapId, workHeapId);
    people->requests = GridRequestQueue_Create(kRequestCapacity, heapId);
    people->persons = count > 0 ? static_cast<PlazaPerson *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaPerson) * count))
                                : nullptr;
    if (people->objects == nullptr || people->figures == nullptr || people->requests == nullptr
        || (count > 0 && people->persons == nullptr)) {
        PlazaPeople_Delete(people);
        return nullptr;
    }
    std::memset(people->persons, 0, sizeof(PlazaPerson) * count);
    people->count = static_cast<u16>(count);
    people->playerLook = static_cast<u16>(playerGender);
    people->map = map;
    people->keys = DefaultKeys;
    AddFixedPersons(people);
    return people;
}

void PlazaPeople_Delete(PlazaPeople *people)
{
    if (people == nullptr) {
        return;
    }
    if (people->persons != nullptr) {
        Heap_Free(people->persons);
    }
    if (people->requests != nullptr) {
        GridRequestQueue_Delete(people->requests);
    }
    // The figures were created from grid objects, so they are released before the object list.
    PlazaPeopleModels_Delete(people->figures);
    if (people->objects != nullptr) {
        GridObjectList_Delete(people->objects);
    }
    Heap_Free(people);
}

// A null source is accepted and makes the player routine see no keys.
void PlazaPeople_SetKeySource(PlazaPeople *people, PlazaKeySource source)
{
    if (people != nullptr) {
        people->keys = source;
    }
}

// Uses the first start cell in row-major order.
PlazaPerson *PlazaPeople_AddPlayer(PlazaPeople *people, u32 id)
{
    u16 column = 0;
    u16 row = 0;
    if (people == nullptr || PlazaMap_FindMarker(people->map, PLAZA_MARKER_PLAYER_START, &column, &row, 0) == 0) {
        Report("no start cell for the player");
        return nullptr;
    }
    return PlazaPeople_AddPlayerAt(people, id, column, row);
}

// The player starts facing up with no routine; the caller sets the key routine to make it walk.
// The player pointer changes only when the person was added.
PlazaPerson *PlazaPeople_AddPlayerAt(PlazaPeople *people, u32 id, u16 column, u16 row)
{
    if (people == nullptr) {
        return nullptr;
    }
    const GridSpawnRecord spawn { static_cast<u16>(column * GRID_CELL_SIZE), static_cast<u16>(row * GRID_CELL_SIZE),
        static_cast<u16>(id), GRID_STATUS_STAND, GRID_DIR_UP,
        people->playerLook != 0 ? PLAZA_LOOK_PLAYER_FEMALE : PLAZA_LOOK_PLAYER_MALE };
    PlazaPerson *person = AddPerson(people, &spawn);
    if (person != nullptr) {
        people->player = person;
    }
    return person;
}

// Places the visitor on the first cell of marker 4 + id, so id 5 looks for marker 9, and skips
// cells the player is on or is leaving. Other persons on the cell are not considered.
PlazaPerson *PlazaPeople_AddVisitor(PlazaPeople *people, u32 id, u32 look)
{
    if (people == nullptr) {
        return nullptr;
    }
    // Tested on the full value, before the look is narrowed to 16 bits for the spawn record.
    if (PlazaLook_Find(look, nullptr, nullptr) == 0) {
        Report("visitor look outside the figure table");
        return nullptr;
    }
    u16 column = 0;
    u16 row = 0;
    for (u32 n = 0; PlazaMap_FindMarker(people->map, PLAZA_MARKER_SLOT_HOME + id, &column, &row, n) != 0; n++) {
        if (people->player != nullptr && PlazaPerson_IsOnCell(people->player, column, row)) {
            continue;
        }
        const GridSpawnRecord spawn { static_cast<u16>(column * GRID_CELL_SIZE),
            static_cast<u16>(row * GRID_CELL_SIZE), static_cast<u16>(id), GRID_STATUS_STAND, GRID_DIR_DOWN,
            static_cast<u16>(look) };
        return AddPerson(people, &spawn);
    }
    return nullptr;
}

// Removing an empty slot does nothing. The figure goes before its object, and the cleared slot can
// be reused by the next person added.
void PlazaPerson_Remove(PlazaPeople *people, PlazaPerson *person)
{
    if (people == nullptr || person == nullptr || person->object == nullptr) {
        return;
    }
    PlazaPeopleModels_RemoveFigure(people->figures, person->figure);
    GridObject_Clear(person->object);
    std::memset(person, 0, sizeof(*person));
}

PlazaPerson *PlazaPeople_FindById(PlazaPeople *people, u32 id)
{
    if (people == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < people->count; i++) {
        PlazaPerson *person = &people->persons[i];
        if (person->object != nullptr && GridObject_GetParam(person->object, GRID_PARAM_ID) == id) {
            return person;
        }
    }
    return nullptr;
}

PlazaPerson *PlazaPeople_GetPlayer(PlazaPeople *people)
{
    return people != nullptr ? people->player : nullptr;
}

PlazaPerson *PlazaPeople_GetGuide(PlazaPeople *people)
{
    return people != nullptr ? people->guide : nullptr;
}

namespace {

// Maps a grid object back to its slot by pointer. A null object means nothing was found and is no
// error, while an object without a slot is reported.
PlazaPerson *PersonOfObject(PlazaPeople *people, const GridObject *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < people->count; i++) {
        if (people->persons[i].object == object) {
            return &people->persons[i];
        }
    }
    Report("object without a person");
    return nullptr;
}

} // namespace

PlazaPerson *PlazaPeople_GetPersonAhead(PlazaPeople *people, PlazaPerson *person)
{
    if (people == nullptr || !HasObject(person)) {
        return nullptr;
    }
    const u32 direction = GridObject_GetParam(person->object, GRID_PARAM_DIRECTION);
    return PersonOfObject(people, GridObjectList_FindInFront(person->object, people->objects, direction));
}

PlazaPerson *PlazaPeople_FindAtCell(PlazaPeople *people, u16 column, u16 row)
{
    if (people == nullptr) {
        return nullptr;
    }
    return PersonOfObject(people, GridObjectList_FindAtPosition(people->objects, CellPosition(column, row)));
}

// Counts the cell a person comes from as well as the one it is on, so a walker holds two cells
// during a step.
u32 PlazaPerson_IsOnCell(const PlazaPerson *person, u16 column, u16 row)
{
    if (person == nullptr || person->object == nullptr) {
        return 0;
    }
    const u32 cell = CellPosition(column, row);
    return GridObject_GetPosition(person->object) == cell || GridObject_GetPrevPosition(person->object) == cell;
}

u32 PlazaPeople_FindFreeNeighbour(PlazaPeople *people, PlazaPerson *person, u32 *direction, u32 *position)
{
    if (people == nullptr || !HasObject(person)) {
        return 0;
    }
    // The order is the preference: the first direction that passes is taken, and the outputs are
    // written only then.
    static const u8 kOrder[4] = { GRID_DIR_RIGHT, GRID_DIR_LEFT, GRID_DIR_DOWN, GRID_DIR_UP };
    for (u8 candidate : kOrder) {
        const u32 cell = GridPos_Step(GridObject_GetPosition(person->object), candidate);
        const s32 column = GridPos_X(cell) / GRID_CELL_SIZE;
        const s32 row = GridPos_Y(cell) / GRID_CELL_SIZE;
        if (PlazaMap_IsBlocked(people->map, column, row) != 0
            || PlazaMap_IsFreeFloorAttribute(PlazaMap_GetAttribute(people->map, column, row)) == 0
            || GridObjectList_FindAtPosition(people->objects, cell) != nullptr) {
            continue;
        }
        *direction = candidate;
        *position = cell;
        return 1;
    }
    return 0;
}

// The number of slots, including free ones, not the number of persons present.
u32 PlazaPeople_GetCount(const PlazaPeople *people)
{
    return people != nullptr ? people->count : 0;
}

// Checks only the slot range, so a free slot is returned too; its object is null.
PlazaPerson *PlazaPeople_GetPerson(PlazaPeople *people, u32 slot)
{
    return people != nullptr && slot < people->count ? &people->persons[slot] : nullptr;
}

PlazaMap *PlazaPeople_GetMap(PlazaPeople *people)
{
    return people != nullptr ? people->map : nullptr;
}

GridObject *PlazaPerson_GetObject(PlazaPerson *person)
{
    return person != nullptr ? person->object : nullptr;
}

PlazaFigure *PlazaPerson_GetFigure(PlazaPerson *person)
{
    return person != nullptr ? person->figure : nullptr;
}

u32 PlazaPerson_GetParam(const PlazaPerson *person, u32 index)
{
    return HasObject(person) ? GridObject_GetParam(person->object, index) : 0;
}

u32 PlazaPerson_GetDrawPosition(const PlazaPerson *person)
{
    return HasObject(person) ? GridObject_GetDrawPosition(person->object) : 0;
}

// Moves the object at once, without a map check. Setting the previous position as well stops the
// old cell from counting as occupied, and the standing status lets the person accept requests
// again.
void PlazaPerson_Warp(PlazaPerson *person, u32 position)
{
    if (!HasObject(person)) {
        return;
    }
    GridObject_SetPosition(person->object, position);
    GridObject_SetPrevPosition(person->object, position);
    GridObject_SetParam(person->object, GRID_PARAM_STATUS, GRID_STATUS_STAND);
}

void PlazaPerson_WarpAndFace(PlazaPerson *person, u32 position, u32 direction)
{
    if (!HasObject(person)) {
        return;
    }
    PlazaPerson_Warp(person, position);
    GridObject_SetParam(person->object, GRID_PARAM_DIRECTION, direction);
}

void PlazaPerson_SetAnimMode(PlazaPerson *person, u32 mode)
{
    PlazaFigure_SetAnimMode(PlazaPerson_GetFigure(person), mode);
}

void PlazaPerson_SetModelPosFromGrid(PlazaPerson *person, u32 position)
{
    PlazaFigure_SetPosFromGrid(PlazaPerson_GetFigure(person), position);
}

void PlazaPerson_SetModelPos(PlazaPerson *person, const FixedVec3 *position)
{
    PlazaFigure_SetPos(PlazaPerson_GetFigure(person), position);
}

void PlazaPerson_GetModelPos(PlazaPerson *person, FixedVec3 *position)
{
    PlazaFigure_GetPos(PlazaPerson_GetFigure(person), position);
}

void PlazaPerson_ShowDirectionPose(PlazaPerson *person, u32 direction)
{
    PlazaFigure_ShowDirectionPose(PlazaPerson_GetFigure(person), direction);
}

// The leave, arrive and slide routines switch the same spin on and off themselves, so a value set
// here lasts only until they change it.
void PlazaPerson_SetSpin(PlazaPerson *person, u32 on)
{
    PlazaFigure_SetMotion(PlazaPerson_GetFigure(person), PLAZA_MOTION_SPIN, on);
}

void PlazaPerson_SetStridePose(PlazaPerson *person, u32 on)
{
    PlazaFigure_SetMotion(PlazaPerson_GetFigure(person), PLAZA_MOTION_STRIDE_POSE, on);
}

void PlazaPerson_SetWalkInPlace(PlazaPerson *person, u32 on)
{
    PlazaFigure_SetMotion(PlazaPerson_GetFigure(person), PLAZA_MOTION_WALK_IN_PLACE, on);
}

void PlazaPerson_SetLightMask(PlazaPerson *person, u32 mask)
{
    PlazaFigure_SetLightMask(PlazaPerson_GetFigure(person), mask);
}

void PlazaPerson_SetVisibility(PlazaPerson *person, u32 mode)
{
    PlazaFigure_SetVisibility(PlazaPerson_GetFigure(person), mode);
}

u32 PlazaPerson_GetVisibility(PlazaPerson *person)
{
    return PlazaFigure_GetVisibility(PlazaPerson_GetFigure(person));
}

u32 PlazaPerson_GetCullState(PlazaPerson *person)
{
    return PlazaFigure_GetCullState(PlazaPerson_GetFigure(person));
}

// Queues a wish that PlazaPeople_Update later checks against the map and the other objects;
// nothing moves yet, and the caller is not told of a refusal.
void PlazaPeople_RequestMove(PlazaPeople *people, PlazaPerson *person, u32 command, u32 direction)
{
    if (people == nullptr || !HasObject(person)) {
        return;
    }
    if (!IsStanding(person)) {
        Report("move for a person not standing");
        return;
    }
    // The request names the person by id, not by pointer, and keeps only 8 bits of it, so ids must
    // not exceed 255.
    const GridCommandRequest request { static_cast<u16>(command), static_cast<u8>(direction),
        static_cast<u8>(GridObject_GetParam(person->object, GRID_PARAM_ID)) };
    GridRequestQueue_Push(people->requests, &request);
}

// Bypasses the queue: the command is applied at once from the object's current position, with no
// test here for standing or for a free cell.
void PlazaPeople_ApplyCommand(PlazaPeople *people, PlazaPerson *person, u32 command, u32 direction)
{
    if (people == nullptr || !HasObject(person)) {
        return;
    }
    const GridCommandRecord record { GridObject_GetPosition(person->object), static_cast<u16>(command),
        static_cast<u8>(direction), static_cast<u8>(GridObject_GetParam(person->object, GRID_PARAM_ID)) };
    GridObjectList_ApplyCommand(people->objects, &record);
}

// Setting the routine that is already running restarts it. Only the hop cleans up when replaced,
// so wait for the done flag of a rise, arrival or slide; cutting one short leaves the spin on and
// the animation mode at 0.
void PlazaPeople_SetRoutine(PlazaPeople *people, PlazaPerson *person, u32 routine)
{
    if (people == nullptr || person == nullptr || routine >= PLAZA_ROUTINE_COUNT) {
        Report("routine out of range");
        return;
    }
    // Must come before the routine number is overwritten, since that number selects the end
    // function.
    if (person->step != nullptr && kRoutines[person->routine].end != nullptr) {
        kRoutines[person->routine].end(person);
    }
    person->state = 0;
    person->done = 0;
    person->routine = static_cast<u8>(routine);
    std::memset(person->work, 0, sizeof(person->work));
    person->step = kRoutines[routine].step;
}

// Gives the done flag, not the internal state number. It stays 0 for the none, key, wander and hop
// routines.
u32 PlazaPerson_GetRoutineState(const PlazaPerson *person)
{
    return person != nullptr ? person->done : 0;
}

u32 PlazaPerson_GetRoutine(const PlazaPerson *person)
{
    return person != nullptr ? person->routine : 0;
}

void PlazaPeople_InitShadowAlpha(PlazaPeople *people, u32 level)
{
    if (people == nullptr) {
        return;
    }
    // The mask wraps larger levels into the table, so level 4 acts as level 0.
    const u8 alpha = kShadowLevels[level & 3];
    // Sets the value at once and cancels a running fade.
    people->fade = { 0, alpha, alpha, 0, 0, 0 };
    ApplyShadowAlpha(people);
}

// Starts from the present value, so a new fade begun in the middle of another continues without a
// jump. The alpha first changes in a later PlazaPeople_UpdateObjects call.
void PlazaPeople_FadeShadowAlpha(PlazaPeople *people, u32 level)
{
    if (people == nullptr) {
        return;
    }
    PlazaShadowFade &fade = people->fade;
    fade.active = 1;
    fade.start = fade.current;
    fade.delta = static_cast<s8>(kShadowLevels[level & 3] - fade.current);
    fade.counter = 0;
    fade.duration = kFadeFrames;
}

u32 PlazaPeople_GetShadowAlpha(const PlazaPeople *people)
{
    return people != nullptr ? people->fade.current : 0;
}

// Advances the fade by one step per call, so the 60-frame length holds when this runs once a
// frame.
void PlazaPeople_UpdateObjects(PlazaPeople *people)
{
    if (people == nullptr) {
        return;
    }
    GridObjectList_UpdateAll(people->objects);
    StepShadowFade(people);
}

void PlazaPeople_Update(PlazaPeople *people)
{
    if (people == nullptr) {
        return;
    }
    for (u32 i = 0; i < people->count; i++) {
        PlazaPerson *person = &people->persons[i];
        // Free slots are skipped, since the step functions use the object and figure without
        // testing them.
        if (person->object != nullptr && person->step != nullptr) {
            person->step(person, people);
        }
    }
    GridCommandRequest request {};
    // Requests are taken in order, and an accepted command is applied before the next is checked.
    // When two persons want the same cell, the second is therefore judged with the first one's
    // move already made.
    while (GridRequestQueue_Pop(people->requests, &request) != 0) {
        GridCommandRecord record {};
        if (GridObject_RunCommand(PlazaMap_GetGridMap(people->map), people->objects, &request, &record) != 0) {
            GridObjectList_ApplyCommand(people->objects, &record);
        }
    }
    // Comes last so that the figures are updated after this frame's routine steps and accepted
    // moves.
    PlazaPeopleModels_Update(people->figures);
}

void PlazaPeople_Draw(PlazaPeople *people)
{
    if (people != nullptr) {
        PlazaPeopleModels_Draw(people->figures);
    }
}

void PlazaPeople_VBlank(PlazaPeople *people)
{
    if (people != nullptr) {
        PlazaPeopleModels_VBlank(people->figures);
    }
}
