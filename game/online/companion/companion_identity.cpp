/*
 * Turns game characters into companion characters through a table of parallel code runs, and lays
 * out the two fixed-length identity texts with it.
 */
#include "game/online/companion/companion_identity.h"

namespace {

// Runs in which both codes rise together, searched in order: the first
// run holding a game character wins (234 and 235 stand in two).
struct CompanionCharRun {
    u16 companion;
    u16 game;
    u16 count;
};

const CompanionCharRun kCompanionCharRuns[] = {
    { 0, 0xFFFF, 1 }, { 33, 225, 1 }, { 35, 448, 1 }, { 37, 466, 1 }, { 39, 234, 2 }, { 41, 447, 1 },
    { 42, 445, 1 }, { 43, 429, 1 }, { 44, 446, 1 }, { 46, 433, 1 }, { 48, 162, 10 }, { 58, 452, 2 },
    { 60, 236, 1 }, { 62, 237, 1 }, { 63, 428, 1 }, { 65, 172, 26 }, { 97, 198, 26 }, { 129, 2, 77 },
    { 207, 79, 1 }, { 210, 80, 2 }, { 225, 82, 77 }, { 303, 159, 1 }, { 306, 160, 2 }, { 320, 234, 2 },
    { 322, 232, 2 }, { 326, 230, 1 }, { 327, 229, 1 }, { 328, 238, 2 }, { 330, 228, 1 }, { 331, 274, 1 },
    { 333, 284, 1 }, { 334, 286, 1 }, { 335, 285, 1 }, { 336, 283, 1 }, { 380, 415, 2 }, { 384, 351, 3 },
    { 388, 355, 1 }, { 391, 358, 1 }, { 393, 360, 7 }, { 403, 370, 2 }, { 406, 373, 1 }, { 410, 377, 3 },
    { 415, 382, 4 }, { 420, 387, 1 }, { 423, 390, 1 }, { 425, 392, 7 }, { 435, 402, 2 }, { 438, 405, 1 },
    { 442, 409, 3 },
};

constexpr u16 kFiller = 0xFFFF;

}

u16 CompanionText_FromGameChar(u16 character)
{
    for (const CompanionCharRun &run : kCompanionCharRuns) {
        // The distance into the run carries over to the other set: 235 is 1 past 234 in the run
        // starting at 39, so it becomes 40 and the later run at 320 is not reached.
        if (character >= run.game && character - run.game < run.count) {
            return static_cast<u16>(run.companion + (character - run.game));
        }
    }
    return COMPANION_CHAR_MISSING;
}

void CompanionText_BuildIdentity(const u16 *name, u32 publicId, u16 *nameText, u16 *idText)
{
    for (u32 i = 0; i < COMPANION_TEXT_CHARS; ++i) {
        // All eight entries are read and converted, including those after the terminator, so
        // `name` must have eight readable characters.
        nameText[i] = i < COMPANION_NAME_CHARS ? CompanionText_FromGameChar(name[i]) : kFiller;
        idText[i] = 0;
    }
    u32 id = publicId & 0xFFFF;
    // Digits are written from the last to the first, so leading zeros stay: 123 becomes 00123. The
    // 16-bit mask caps the id at 65535, which fits five digits.
    for (u32 i = 5; i-- > 0;) {
        idText[i] = static_cast<u16>('0' + id % 10);
        id /= 10;
    }
}
