/*
 * Picks a look in two table steps: the trainer id's low three bits choose a row of four positions,
 * and the position indexes the gender's looks. Trainer id 10 gives row 2, so choice 1 is position
 * 2, which for a nonzero gender is appearance 10 with class 9.
 */
#include "game/field_events/union_appearance.h"

namespace {

constexpr u32 kPerGender = 8;

// Appearance numbers 0-7 are the boys' looks, 8-15 the girls'.
constexpr UnionAppearance kAppearances[2][kPerGender] = {
    { { 0, 3 }, { 1, 5 }, { 2, 8 }, { 3, 11 }, { 4, 14 }, { 5, 18 }, { 6, 22 }, { 7, 26 } },
    { { 8, 4 }, { 9, 6 }, { 10, 9 }, { 11, 12 }, { 12, 15 }, { 13, 19 }, { 14, 23 }, { 15, 27 } },
};

constexpr u8 kOffered[8][UNION_APPEARANCE_CHOICES] = {
    { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 0, 2, 4, 6 }, { 1, 3, 5, 7 },
    { 0, 3, 4, 7 }, { 1, 2, 5, 6 }, { 0, 1, 6, 7 }, { 2, 3, 4, 5 },
};

} // namespace

UnionAppearance UnionAppearance_GetChoice(u32 gender, u32 trainerId, u32 choice)
{
    const u32 row = trainerId & 7;
    const u32 position = kOffered[row][choice < UNION_APPEARANCE_CHOICES ? choice : 0];
    return kAppearances[gender != 0 ? 1 : 0][position];
}
