#pragma once
// The hall-of-fame entry at the story's end, as the field's child process:
// each party creature that is not an egg steps in (0, 2, 4 from the right
// to x 72, 1, 3, 5 from the left to x 184) with its motion, its cry and a
// panel (name, species, level, gender, original trainer, how it was met);
// then the player's trainer rises with name, id and play time, the
// creatures line up, confetti falls under six swinging beams, and A or B
// (read only then) closes it with a wipe and a fade of the music. The
// argument block (HallOfFameAppArgs below) is only read:
// its trainer info, party and play time. Nothing in the save changes.
//
// Effects run as tasks that hold effect slots; a slot is free again the
// frame after its effect's last run, when the end-of-frame list frees it.
//
// Sources: hall_of_fame_demo.cpp.
#include "game/scenes/ending/ending.h"
#include "game/system/memory/process.h"

#include <cstddef>
#include "zul/types.h"

struct CreatureRecord;
struct TrainerInfo;

inline constexpr u32 HALL_OF_FAME_DEMO_BANK = 351;
inline constexpr u32 HALL_OF_FAME_DEMO_ARCHIVE = 105;
inline constexpr u32 HALL_OF_FAME_MOTION_ARCHIVE = 147;
inline constexpr u32 HALL_OF_FAME_TRAINER_ARCHIVE = 60;
inline constexpr u32 HALL_OF_FAME_MUSIC_SCENE = 8;
inline constexpr u32 HALL_OF_FAME_MUSIC = 1171;

// What the hall-of-fame application gets; the ending gets the block from
// the gender on. The pointers are into the save.
struct HallOfFameAppArgs {
    void *trainerInfo;
    void *party;
    void *playTime;
    EndingArgs ending;  // gender, completed before
    void *indexProgress;
};
static_assert(offsetof(HallOfFameAppArgs, ending) == 3 * sizeof(void *)
    && offsetof(HallOfFameAppArgs, indexProgress) == 3 * sizeof(void *) + sizeof(EndingArgs));

extern const ProcessTemplate HallOfFameApp_ProcessTemplate;

// How the creature was met, 0-6: 0 caught, 1 hatched, 2 traded in, 3 and
// 4 from other games, 5 from origin 15, 6 an event or a special place.
u32 HallOfFameDemo_GetMetKind(const CreatureRecord *creature, const TrainerInfo *player);
