/*
 * Lets a test read back what the timetable code did to the map and what it played. The functions
 * in kStageCalls hold no state and write through gStage, which a test must point at its own
 * StageRecorder before a call arrives. Events such as gates, lights and effects go to two lists in
 * call order, read through Of and SoundsOf. The state of a ride goes to arrays indexed by ride,
 * where a later call replaces an earlier one.
 */
#pragma once
// A recording stand-in for the 3D map and the sounds the ambience and the
// procession call: it keeps every call, and the rides' positions, swings
// and animations as a map would (seats at x - 2, x + 14 and x + 30).
#include "game/plaza_lobby/timetable/timetable_calls.h"

#include <array>
#include <vector>

namespace test {

struct StageCall {
    char what; // 'k' kind 13, 'K' all kind 13, '4' all 14, '6' all 16, 'g' gate, '5' kind 15,
               // 'l' light kinds 1-4, 'f' finale on, 'F' finale off
    u32 index;
    u32 on;
    // Calls without a speed leave 0 here, and in the same way index and on stay 0 where they have
    // no meaning.
    s32 speed;
};

struct SoundCall {
    char what; // 'e' effect, 'p' on player, 's' stop, 'c' cry
    // For a cry this is the creature's number and not an effect's.
    u32 id;
    u32 player;
};

struct StageRecorder {
    std::vector<StageCall> stage;
    std::vector<SoundCall> sounds;
    std::array<s32, 9> rideX {};
    std::array<u32, 9> visible {};
    std::array<u16, 9> tilt {};
    std::array<s32, 9> lift {};
    std::array<u32, 9> animA {};
    std::array<u32, 9> animB {};
    u32 gate = 0;
    // Lights 0 to 16 exist by default; a test lowers this to stand for a plaza that lacks some.
    u32 kind13Count = 17;

    void Clear()
    {
        // Just the two lists are emptied. Positions, tilts and animation flags survive, so a test
        // that reuses the recorder must reset those itself.
        stage.clear();
        sounds.clear();
    }
    std::vector<StageCall> Of(char what) const
    {
        // The result is a copy, so it stays valid while further calls are recorded.
        std::vector<StageCall> out;
        for (const StageCall &call : stage) {
            if (call.what == what) {
                out.push_back(call);
            }
        }
        return out;
    }
    std::vector<SoundCall> SoundsOf(char what) const
    {
        std::vector<SoundCall> out;
        for (const SoundCall &call : sounds) {
            if (call.what == what) {
                out.push_back(call);
            }
        }
        return out;
    }
};

inline StageRecorder *gStage = nullptr;

// Any non-null address stands for the map.
inline PlazaMap3D *FakeMap3D()
{
    // The address is a mere token: the recording functions ignore it, and it must not be passed to
    // the real map's functions.
    static int map;
    return reinterpret_cast<PlazaMap3D *>(&map);
}

// The entries are matched to the table by position, so they must keep the member order of
// TimetableCalls.
inline const TimetableCalls kStageCalls = {
    [](PlazaMap3D *, u32 ride, s32 x) { gStage->rideX[ride] = x; },
    [](PlazaMap3D *, u32 ride, const FixedVec3 *offset) { gStage->lift[ride] = offset->y; },
    [](PlazaMap3D *, u32 ride, u16 angle) { gStage->tilt[ride] = angle; },
    [](PlazaMap3D *, u32 ride, u32 visible) { gStage->visible[ride] = visible; },
    [](const PlazaMap3D *, u32 ride, u32 seat, FixedVec3 *position) {
        *position = { gStage->rideX[ride] + (-2 + 16 * static_cast<s32>(seat)) * 4096, 40 * 4096, 10 * 4096 };
    },
    [](PlazaMap3D *, u32 ride) -> u32 {
        // A second start is refused with 0 while the flag is set, and nothing here clears the
        // flag.
        if (gStage->animA[ride] != 0) {
            return 0;
        }
        gStage->animA[ride] = 1;
        return 1;
    },
    [](PlazaMap3D *, u32 ride) -> u32 {
        if (gStage->animB[ride] != 0) {
            return 0;
        }
        gStage->animB[ride] = 1;
        return 1;
    },
    [](const PlazaMap3D *, u32 ride) { return gStage->animA[ride]; },
    [](const PlazaMap3D *, u32 ride) { return gStage->animB[ride]; },
    [](PlazaMap3D *) { gStage->stage.push_back({ 'f', 0, 0, 0 }); },
    [](PlazaMap3D *) { gStage->stage.push_back({ 'F', 0, 0, 0 }); },
    [](PlazaMap3D *, u32 on) { gStage->stage.push_back({ '5', 0, on, 0 }); },
    [](PlazaMap3D *) { gStage->stage.push_back({ 'l', 0, 0, 0 }); },
    [](PlazaMap3D *, u32 mode) {
        gStage->stage.push_back({ 'g', mode, 0, 0 });
        // Modes 1 and 3 count as an open gate for the query that follows.
        gStage->gate = mode == 1 || mode == 3 ? 1 : 0;
    },
    [](const PlazaMap3D *) { return gStage->gate; },
    [](PlazaMap3D *, u32 index, u32 on, s32 speed) -> u32 {
        // A missing light is answered with 0 and leaves no record.
        if (index >= gStage->kind13Count) {
            return 0;
        }
        gStage->stage.push_back({ 'k', index, on, speed });
        return 1;
    },
    [](PlazaMap3D *, u32 on, s32 speed) { gStage->stage.push_back({ 'K', 0, on, speed }); },
    [](PlazaMap3D *, s32 speed) { gStage->stage.push_back({ '4', 0, 1, speed }); },
    [](PlazaMap3D *, s32 speed) { gStage->stage.push_back({ '6', 0, 1, speed }); },
    [](u32 effect) -> s32 {
        gStage->sounds.push_back({ 'e', effect, 0 });
        return 1;
    },
    [](u32 effect, u32 player) -> s32 {
        gStage->sounds.push_back({ 'p', effect, player });
        return 1;
    },
    [](u32 effect, s32) { gStage->sounds.push_back({ 's', effect, 0 }); },
    [](u32 creature, u32) -> s32 {
        gStage->sounds.push_back({ 'c', creature, 0 });
        return 1;
    },
};

} // namespace test
