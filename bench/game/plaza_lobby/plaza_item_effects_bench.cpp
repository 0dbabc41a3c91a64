// One plaza frame of the people with twenty item effects running: twenty
// wandering visitors, each with an effect of the items in turn that starts
// again as soon as it ends (people and effects updated and drawn).
#include "game/plaza_lobby/plaza/plaza_item_effects.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include "support/archive_builder.h"
#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Slot s owns a 5 x 3 block of cells; fixed persons stand along the top row.
std::vector<u8> PlazaCells()
{
    // The map is row by row, four bytes a cell, and a cell left at zero carries no marker.
    std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4, 0);
    for (u32 slot = 0; slot < PLAZA_PLAYER_SLOT_COUNT; slot++) {
        // The homes stand five to a row, seven columns and eight rows apart. Slot 7 gets left = (7
        // % 5) * 7 = 14 and top = 2 + (7 / 5) * 8 = 10, so it owns columns 14 to 18 of rows 10 to
        // 12 and no two blocks overlap.
        const u32 left = (slot % 5) * 7;
        const u32 top = 2 + (slot / 5) * 8;
        for (u32 row = top; row < top + 3; row++) {
            for (u32 column = left; column < left + 5; column++) {
                // The marker sits in the upper 16 bits of the cell's word; the lower half stays
                // zero.
                test::PutU32(bytes, (row * PLAZA_MAP_WIDTH + column) * 4, (PLAZA_MARKER_SLOT_HOME + slot) << 16);
            }
        }
    }
    const u32 fixed[] = { PLAZA_MARKER_FIXED_LEFT, PLAZA_MARKER_FIXED_DOWN, PLAZA_MARKER_FIXED_OTHER,
        PLAZA_MARKER_GUIDE };
    for (u32 i = 0; i < 4; i++) {
        // Columns 0, 4, 8 and 12 of row 0. The homes begin at row 2, so no fixed marker overwrites
        // one.
        test::PutU32(bytes, (i * 4) * 4, fixed[i] << 16);
    }
    return bytes;
}

void PlazaItemEffectsFrame(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ PlazaCells() }));
    PlazaMap *map = PlazaMap_Create(HEAP_ID_APPLICATION);
    PlazaPeople *people = PlazaPeople_Create(PLAZA_PEOPLE_ROOM_COUNT, 0, map, HEAP_ID_APPLICATION, HEAP_ID_APPLICATION);
    for (u32 slot = 0; slot < PLAZA_PLAYER_SLOT_COUNT; slot++) {
        PlazaPerson *person = PlazaPeople_AddVisitor(people, slot, slot % 2 == 0 ? 3 : 235);
        PlazaPeople_SetRoutine(people, person, PLAZA_ROUTINE_WANDER);
    }
    PlazaItemEffects *effects = PlazaItemEffects_Create(people, nullptr, HEAP_ID_APPLICATION);
    u32 next[PLAZA_ITEM_EFFECT_SLOTS];
    for (u32 slot = 0; slot < PLAZA_ITEM_EFFECT_SLOTS; slot++) {
        // Each slot begins with the item of its own index, so the slots do not all play the same
        // effect at once.
        next[slot] = slot;
    }
    std::vector<double> micros;
    // Room for 65,536 samples, more than the 20,000 iterations registered below, so the vector
    // never reallocates during the run.
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (u32 slot = 0; slot < PLAZA_ITEM_EFFECT_SLOTS; slot++) {
            // The restart is inside the timed part, so a frame in which an effect ended also
            // carries the cost of starting the next. next[slot] moves on only with a start and
            // wraps to 0 after the last item.
            if (PlazaItemEffects_IsFree(effects, slot) != 0) {
                PlazaItemEffects_Start(effects, slot, next[slot]);
                next[slot] = (next[slot] + 1) % PLAZA_ITEMS;
            }
        }
        // The effects were created over these people, so the people are stepped first and the
        // effects after them; drawing follows once both are up to date.
        PlazaPeople_UpdateObjects(people);
        PlazaPeople_Update(people);
        PlazaItemEffects_Update(effects);
        PlazaPeople_Draw(people);
        PlazaItemEffects_Draw(effects);
        PlazaPeople_VBlank(people);
        // The elapsed time is worked out before push_back runs, so storing a sample is not part of
        // it.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    test::ReportFramePercentiles(state, micros);
    // Reverse order of creation: the effects were given the people, and the people were given the
    // map.
    PlazaItemEffects_Delete(effects);
    PlazaPeople_Delete(people);
    PlazaMap_Delete(map);
}

} // namespace

BENCHMARK(PlazaItemEffectsFrame)->Iterations(20'000);
