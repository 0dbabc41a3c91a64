/*
 * Maps a gender and an appearance to a row of a fixed table and, on request, to that row's trainer
 * class.
 */
#include "game/field_events/trainer_appearance.h"

#include "game/system/frame/debug_assert.h"

namespace {

struct AppearanceRow {
    u8 appearance;
    u8 trainerClass; // for the name and for battle alike
};

// Eight rows for gender 0, then eight for the rest. Gender 1 with appearance 13 finds row 10,
// class 36.
constexpr AppearanceRow kRows[16] = {
    { 3, 60 }, { 5, 6 }, { 11, 24 }, { 31, 57 }, { 50, 48 }, { 51, 14 }, { 62, 32 }, { 70, 49 },
    { 6, 3 }, { 7, 10 }, { 13, 36 }, { 14, 25 }, { 35, 85 }, { 37, 35 }, { 42, 18 }, { 63, 33 },
};

} // namespace

u32 TrainerAppearance_FindIndex(u32 gender, u32 appearance)
{
    const u32 first = gender != 0 ? 8 : 0; // any other gender reads the second eight
    for (u32 i = 0; i < 8; i++) {
        if (kRows[first + i].appearance == appearance) {
            return first + i;
        }
    }
    // An unknown appearance gives row 0 for either gender, the same answer as a real match there.
    return 0;
}

u32 TrainerAppearance_Get(u32 gender, u32 appearance, u32 kind)
{
    const u32 row = TrainerAppearance_FindIndex(gender, appearance);
    switch (kind) {
    case TRAINER_APPEARANCE_ROW:
        return row;
    case TRAINER_APPEARANCE_BATTLE_CLASS:
    case TRAINER_APPEARANCE_NAME_CLASS:
        return kRows[row].trainerClass;
    default:
        Debug_AssertFailed();
        return 0;
    }
}
