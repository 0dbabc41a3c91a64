/*
 * Gives script commands small answers about numbers, items, ratings and the party, and runs two
 * object effects as child field tasks. An effect call allocates a zeroed work record, fills it and
 * pushes the child on the running task; the child steps once per call and frees the record when it
 * ends. If the push fails, the record is freed at once, so it has one owner at any time. The
 * object must outlive its effect, because the record keeps only a pointer.
 */
#include "game/field_events/tasks/field_helpers.h"

#include "fx/fx.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {

constexpr s32 kFxOne = 4096;
constexpr u32 kFirstMachine = 328;
constexpr u32 kLastMachine = 427;
constexpr u32 kValueSpecies = 5;
constexpr u32 kValueEgg = 76;
constexpr u32 kTrio[] = { 377, 378, 379 };

// Rows are searched from the top and the first match wins, so bounds must rise. Whether a bound
// itself belongs to the row depends on the table.
struct RatingRow {
    u32 bound;
    u32 entry;
};

// Inclusive bounds, then the last step below 210.
constexpr RatingRow kRegionalRows[] = { { 15, 6 }, { 30, 7 }, { 45, 8 }, { 60, 9 }, { 80, 10 }, { 100, 11 },
    { 120, 12 }, { 140, 13 }, { 160, 14 }, { 180, 15 }, { 200, 16 }, { 209, 17 } };

// Exclusive bounds; 0 in the entry marks the row that depends on the gender.
constexpr RatingRow kNationalRows[] = { { 40, 22 }, { 60, 23 }, { 90, 24 }, { 120, 25 }, { 150, 26 }, { 190, 27 },
    { 230, 28 }, { 270, 29 }, { 310, 30 }, { 350, 31 }, { 380, 32 }, { 410, 33 }, { 430, 0 }, { 450, 36 },
    { 460, 37 }, { 470, 38 }, { 476, 39 }, { 482, 40 } };

struct ShakeWork {
    MapObject *object;
    s32 amplitudeX;
    s32 amplitudeZ;
    u32 cycles;
    u32 step;
    u16 angle;
};

struct BlinkWork {
    MapObject *object;
    u16 toggles;
    u16 period;
    u8 frames;
    u8 hidden;
};

// With 2 cycles and a step of 90 the angles are 0, 90, 180 and 270, twice over, so the shake lasts
// 8 calls.
s32 ShakeTask(FieldTask *task)
{
    auto *work = static_cast<ShakeWork *>(FieldTask_GetEnv(task));
    const s32 sine = Math_SinDegreesInRange(work->angle);
    work->object->spriteOffset = { FX_Mul(sine, work->amplitudeX), 0, FX_Mul(sine, work->amplitudeZ) };
    work->angle = static_cast<u16>(work->angle + work->step);
    // The angle restarts at 0 and drops any excess, so it stays below 360 for the sine: a step of
    // 100 gives 0, 100, 200, 300 and then 0.
    if (work->angle >= 360) {
        work->angle = 0;
        if (work->cycles > 0) {
            work->cycles--;
        }
    }
    if (work->cycles > 0) {
        return 0;
    }
    // The offset is put back to zero so that the sprite ends exactly on its object.
    work->object->spriteOffset = {};
    Heap_Free(work);
    return 1;
}

// With toggles 2 and period 3 the object is shown, hidden and shown for 4 calls each, 12 in all.
// The flip after the last phase is never applied, so an even count ends shown and an odd one
// hidden.
s32 BlinkTask(FieldTask *task)
{
    auto *work = static_cast<BlinkWork *>(FieldTask_GetEnv(task));
    MapObject_SetHidden(work->object, work->hidden);
    if (work->frames < work->period) {
        work->frames++;
        return 0;
    }
    work->hidden ^= 1;
    work->frames = 0;
    if (work->toggles != 0) {
        work->toggles--;
        return 0;
    }
    Heap_Free(work);
    return 1;
}

template <typename Work>
Work *AllocWork()
{
    auto *work = static_cast<Work *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(Work)));
    if (work == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The tasks rely on this: the shake's angle and the blink's frames and hidden are not set by
    // the callers.
    std::memset(work, 0, sizeof(Work));
    return work;
}

// Takes over work in either case, so callers must not touch it afterwards.
void CallChild(FieldSystem *fieldSystem, FieldTaskFunc function, void *work)
{
    if (fieldSystem->task == nullptr || FieldTask_Call(fieldSystem->task, function, work) == nullptr) {
        Debug_AssertFailed();
        Heap_Free(work);
    }
}

} // namespace

// For 345 the limits 10 and 100 are passed and 1000 stops the search at 3 digits.
u32 Number_CountDigits(u32 value)
{
    u32 limit = 10;
    for (u32 digits = 1; digits <= 8; digits++, limit *= 10) {
        if (value < limit) {
            return digits;
        }
    }
    return 1;
}

bool Item_IsTechniqueMachine(u32 itemId)
{
    const u32 id = itemId & 0xFFFF;
    return id >= kFirstMachine && id <= kLastMachine;
}

u32 IndexRating_Regional(u32 count, u32 flag)
{
    count &= 0xFFFF;
    // A count of 45 gives entry 8 and 46 gives 9; from 210 on, the flag decides.
    for (const RatingRow &row : kRegionalRows) {
        if (count <= row.bound) {
            return row.entry;
        }
    }
    return (flag & 0xFFFF) != 0 ? 4 : 5;
}

u32 IndexRating_National(u32 count, u32 gender)
{
    count &= 0xFFFF;
    const bool second = (gender & 0xFFFF) != 0;
    // A count of 40 already belongs to the second row and gives 23. Counts 410 to 429 hit the row
    // marked 0 and give 34 or 35 by gender, as 482 and above give 41 or 42.
    for (const RatingRow &row : kNationalRows) {
        if (count < row.bound) {
            return row.entry != 0 ? row.entry : (second ? 35 : 34);
        }
    }
    return second ? 42 : 41;
}

u32 Party_GetFirstSlotWithValue76Zero(SaveData *save)
{
    const Party *party = SaveData_GetParty(save);
    const u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        if (Creature_GetValue(Party_GetCreature(party, slot), kValueEgg, nullptr) == 0) {
            return slot;
        }
    }
    // This is also the answer for a match in slot 0, so the caller can't tell the two apart.
    return 0;
}

bool Party_HasSpeciesTrio(SaveData *save)
{
    const Party *party = SaveData_GetParty(save);
    const u32 count = Party_GetCount(party);
    // Each species is looked for over the whole party, so order and other members don't matter.
    for (const u32 species : kTrio) {
        bool found = false;
        for (u32 slot = 0; slot < count && !found; slot++) {
            found = Creature_GetValue(Party_GetCreature(party, slot), kValueSpecies, nullptr) == species;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

void FieldTask_CallShakeObject(FieldSystem *fieldSystem, MapObject *object, u32 cycles, u32 step, s32 amplitudeX,
    s32 amplitudeZ)
{
    auto *work = AllocWork<ShakeWork>();
    if (work == nullptr) {
        return;
    }
    work->object = object;
    work->amplitudeX = amplitudeX * kFxOne;
    work->amplitudeZ = amplitudeZ * kFxOne;
    work->cycles = cycles;
    // A step of 0 would never finish a cycle: the shake then lasts one frame.
    work->step = step != 0 ? step : 360;
    CallChild(fieldSystem, ShakeTask, work);
}

void FieldTask_CallBlinkObject(FieldSystem *fieldSystem, MapObject *object, u16 toggles, u16 period)
{
    auto *work = AllocWork<BlinkWork>();
    if (work == nullptr) {
        return;
    }
    work->object = object;
    work->toggles = toggles;
    work->period = period;
    CallChild(fieldSystem, BlinkTask, work);
}
