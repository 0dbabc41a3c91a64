/*
 * Checks how badge polish is stored, raised by rubbing and turned into looks, sounds and chimes.
 * Each badge has one word, with the owned flag in bit 0 and the polish above it; BadgeCase_Init is
 * given the array, and later strokes change those same words. BadgeCase_TrackRub measures each
 * point against the previous one kept in the case, so the calls have to come in the order of the
 * touches. The chime tests carry their state in a slot array whose order changes with each choice.
 */
#include "game/menu_screens/badges/badge_case.h"

#include <gtest/gtest.h>

namespace {

// Polish 99 on an owned badge gives 99 * 2 + 1 = 199. Polish 0x7FFFFFFF fills all the upper bits
// and gives 0xFFFFFFFF.
u32 Word(u32 polish, bool owned = true)
{
    return polish << 1 | (owned ? 1u : 0u);
}

// The badge case works on the words array beside it, so both have to live equally long. Copying a
// Case would leave the copy's badgeCase on the words of the first one.
struct Case {
    BadgeCase badgeCase {};
    u32 words[BADGE_CASE_BADGES] {};

    explicit Case(u32 polish0)
    {
        // Only badge 0 is owned; the other words stay 0, which means not owned and no polish.
        words[0] = Word(polish0);
        BadgeCase_Init(&badgeCase, words);
    }

    // Rubs of 10 pixels to and fro over badge 0 until `steps` strokes counted.
    u32 Rub(u32 steps)
    {
        u32 accepted = 0;
        u16 x = 30;
        // The starting point is set directly, so the first call already has a distance to measure:
        // 30 to 40 is a stroke of 10.
        badgeCase.previousX = x;
        badgeCase.previousY = 50;
        for (u32 i = 0; i < steps; i++) {
            x = x == 30 ? 40 : 30;
            // Counts accepted strokes, not polish gained; at higher levels many strokes make one
            // point.
            accepted += BadgeCase_TrackRub(&badgeCase, 0, x, 50).accepted ? 1 : 0;
        }
        return accepted;
    }
};

TEST(BadgeCaseTest, PolishLevelsPaletteRowsAndRubStepsFollowTheTables)
{
    struct Row {
        u32 polish;
        u32 level;
        u32 row;
        u32 steps;
    };
    // The rows stand on both sides of each limit: 100, 140, 170 and 190. Levels 3 and 4 share
    // palette row 0 and 15 steps, and polish far above 199 stays at level 4.
    for (const Row &r : { Row { 0, 0, 3, 1 }, Row { 99, 0, 3, 1 }, Row { 100, 1, 2, 3 }, Row { 139, 1, 2, 3 },
             Row { 140, 2, 1, 4 }, Row { 169, 2, 1, 4 }, Row { 170, 3, 0, 15 }, Row { 189, 3, 0, 15 },
             Row { 190, 4, 0, 15 }, Row { 199, 4, 0, 15 }, Row { 250, 4, 0, 15 }, Row { 0x7FFFFFFF, 4, 0, 15 } }) {
        const u32 level = BadgeCase_GetPolishLevel(r.polish);
        EXPECT_EQ(level, r.level) << r.polish;
        EXPECT_EQ(BadgeCase_GetPaletteRow(level), r.row) << r.polish;
        EXPECT_EQ(BadgeCase_GetRubSteps(level), r.steps) << r.polish;
    }
}

TEST(BadgeCaseTest, RubbingRaisesPolishByTheStepsOfItsLevel)
{
    struct Row {
        u32 start;
        u32 strokes;
        u32 expected;
        u8 row;
        u8 shine3;
        u8 shine4;
    };
    // 99 takes one stroke to level 1 (row 2); 189 takes 15 strokes and
    // swaps the level-3 shine for the level-4 one; 199 takes nothing more.
    for (const Row &r : { Row { 99, 1, 100, 2, 0, 0 }, Row { 189, 14, 189, 0, 1, 0 }, Row { 189, 15, 190, 0, 0, 1 },
             Row { 199, 40, 199, 0, 0, 1 }, Row { 139, 3, 140, 1, 0, 0 } }) {
        Case c(r.start);
        // Strokes are accepted even when they add nothing: at 199 all 40 count and the polish
        // stays 199. From 189, 14 strokes leave it at 189 and the 15th makes it 190.
        EXPECT_EQ(c.Rub(r.strokes), r.strokes) << r.start;
        EXPECT_EQ(c.words[0] >> 1, r.expected) << r.start << " after " << r.strokes;
        // Raising the polish must leave the owned bit set.
        EXPECT_EQ(c.words[0] & 1, 1u);
        EXPECT_EQ(c.badgeCase.looks[0].paletteRow, r.row) << r.start;
        EXPECT_EQ(c.badgeCase.looks[0].shine3, r.shine3) << r.start;
        EXPECT_EQ(c.badgeCase.looks[0].shine4, r.shine4) << r.start;
    }
}

TEST(BadgeCaseTest, RubStrokesAreAcceptedOrRefusedByTheirLength)
{
    struct Row {
        s16 dx;
        s16 dy;
        bool accepted;
        bool clearsDirections;
    };
    // A distance of 3 to 40 on either axis is enough, so 2,3 passes by its height alone. A stroke
    // that is too short (2,2) or too tall (41 down) clears the directions, while one that is too
    // wide (41 or -60 across) is refused but leaves them.
    for (const Row &r : { Row { 3, 0, true, false }, Row { 40, 40, true, false }, Row { 2, 3, true, false },
             Row { 0, 40, true, false }, Row { 2, 2, false, true }, Row { 10, 41, false, true },
             Row { 2, 41, false, true }, Row { 41, 0, false, false }, Row { -60, 5, false, false } }) {
        Case c(0);
        // The directions start as non-zero values, so a cleared state can be told from one that
        // was kept.
        c.badgeCase.rub = { 1, 1, -1, 1, 0 };
        c.badgeCase.previousX = 100;
        c.badgeCase.previousY = 60;
        // Badge 1 covers x 80-118: stay over a badge the test owns.
        c.words[1] = Word(0);
        const BadgeRubResult result = BadgeCase_TrackRub(&c.badgeCase, 1, static_cast<u16>(100 + r.dx),
            static_cast<u16>(60 + r.dy));
        EXPECT_EQ(result.accepted, r.accepted) << r.dx << "," << r.dy;
        EXPECT_EQ(c.words[1] >> 1, r.accepted ? 1u : 0u) << "polish 0 needs one stroke";
        if (!r.accepted) {
            const BadgeRubState expected = r.clearsDirections ? BadgeRubState { 1, 1, 0, 0, 0 }
                                                              : BadgeRubState { 1, 1, -1, 1, 0 };
            EXPECT_EQ(c.badgeCase.rub.currentX, expected.currentX) << r.dx << "," << r.dy;
            EXPECT_EQ(c.badgeCase.rub.currentY, expected.currentY) << r.dx << "," << r.dy;
        }
        // A refused stroke moves the previous point too, so the next one is measured from here and
        // not from the last accepted point.
        EXPECT_EQ(c.badgeCase.previousX, static_cast<u16>(100 + r.dx)) << "the point is kept every frame";
    }
}

TEST(BadgeCaseTest, RubSoundsStartAndToggleOnReversals)
{
    Case c(0);
    c.badgeCase.previousX = 30;
    c.badgeCase.previousY = 50;
    // 30 to 40 starts the sound and 40 to 50 goes the same way, so it is silent. Back to 40 is a
    // reversal and plays the other sound; forward to 50 reverses again and returns to the first.
    EXPECT_EQ(BadgeCase_TrackRub(&c.badgeCase, 0, 40, 50).sound, BADGE_SOUND_RUB) << "first stroke";
    EXPECT_EQ(BadgeCase_TrackRub(&c.badgeCase, 0, 50, 50).sound, 0u) << "same way: silent";
    EXPECT_EQ(BadgeCase_TrackRub(&c.badgeCase, 0, 40, 50).sound, BADGE_SOUND_RUB_OTHER) << "reversed: toggle 1";
    EXPECT_EQ(BadgeCase_TrackRub(&c.badgeCase, 0, 50, 50).sound, BADGE_SOUND_RUB) << "reversed again: toggle 0";
}

TEST(BadgeCaseTest, UnownedBadgesAndInvalidPointsTakeNoRub)
{
    Case c(0);
    c.badgeCase.previousX = 100;
    c.badgeCase.previousY = 60;
    // The stroke is 10 pixels and would count on an owned badge.
    EXPECT_FALSE(BadgeCase_TrackRub(&c.badgeCase, 1, 110, 60).accepted) << "badge 1 is not owned";
    // The invalid point is kept as the previous one, so the next valid point has nothing to be
    // measured from and is refused as well.
    EXPECT_FALSE(BadgeCase_TrackRub(&c.badgeCase, 0, 0xFFFF, 0xFFFF).accepted);
    EXPECT_EQ(c.badgeCase.previousX, 0xFFFF);
    EXPECT_FALSE(BadgeCase_TrackRub(&c.badgeCase, 0, 40, 50).accepted) << "no previous point";
    EXPECT_FALSE(BadgeCase_TrackRub(&c.badgeCase, -1, 50, 50).accepted) << "not over a badge";
    EXPECT_EQ(c.words[1], 0u);
    EXPECT_EQ(c.words[0] >> 1, 0u);
}

TEST(BadgeCaseTest, ChimesReuseTheBadgesVoiceElseAFreeOneElseTheLeastRecent)
{
    // Each entry pairs a voice with its badge, and the position in the array is how recently it
    // was used. The ringing flags are indexed by voice, not by position.
    BadgeChimeSlot slots[BADGE_CHIME_SLOTS] = { { 0, BADGE_CHIME_NONE }, { 1, BADGE_CHIME_NONE },
        { 2, BADGE_CHIME_NONE }, { 3, BADGE_CHIME_NONE } };
    const bool ringing[BADGE_CHIME_SLOTS] = { true, true, true, true };
    // An entry without a badge counts as free even though every voice is marked as ringing, so the
    // first four badges get voices 0 to 3 in turn.
    EXPECT_EQ(BadgeChime_Choose(slots, 5, ringing), 0u);
    EXPECT_EQ(BadgeChime_Choose(slots, 5, ringing), 0u) << "the same badge again: its voice";
    EXPECT_EQ(BadgeChime_Choose(slots, 1, ringing), 1u);
    EXPECT_EQ(BadgeChime_Choose(slots, 2, ringing), 2u);
    EXPECT_EQ(BadgeChime_Choose(slots, 3, ringing), 3u);
    // Most recent first: 3, 2, 1, 5. A fifth badge takes badge 5's voice.
    EXPECT_EQ(BadgeChime_Choose(slots, 7, ringing), 0u);
    // The reused entry moves to the front and the others shift back: 7, 3, 2, 1.
    EXPECT_EQ(slots[0].badge, 7);
    EXPECT_EQ(slots[1].badge, 3);
    EXPECT_EQ(slots[3].badge, 1);
    // Voices that went quiet are freed first: badge 2's (voice 2) is the first free one.
    const bool someQuiet[BADGE_CHIME_SLOTS] = { true, true, false, true };
    // The least recent entry is badge 1 with voice 1, but a quiet voice goes before it.
    EXPECT_EQ(BadgeChime_Choose(slots, 4, someQuiet), 2u);
}

TEST(BadgeCaseTest, ChimePitchFollowsTheBadgeAndItsLevel)
{
    struct Row {
        u32 badge;
        u32 level;
        s32 pitch;
    };
    // Badge 9 at level 9 gives the same 768 as badge 7 at level 4, so numbers past the last badge
    // and level are held at the last.
    for (const Row &r : { Row { 0, 4, 0 }, Row { 0, 0, -608 }, Row { 7, 4, 768 }, Row { 3, 2, 16 },
             Row { 9, 9, 768 } }) {
        EXPECT_EQ(BadgeChime_GetPitch(r.badge, r.level), r.pitch) << r.badge << "/" << r.level;
    }
}

// Gives a different colour left of x 30, so a point there is no hit; all the hits expected below
// lie at x 30 or more.
u8 CaseColour(u16 x, u16)
{
    return x < 30 ? 5 : BADGE_CASE_PIXEL;
}

TEST(BadgeCaseTest, HitTestUsesTheAreasAndTheCaseColour)
{
    struct Row {
        u16 x;
        u16 y;
        s32 badge;
    };
    // 62,78 is the last point of badge 0: one pixel further right (63) or down (79) misses. Badge
    // 2 ends at 166 in the same way, and 100,90 lies between the two rows.
    for (const Row &r : { Row { 40, 40, 0 }, Row { 62, 78, 0 }, Row { 63, 50, -1 }, Row { 40, 79, -1 },
             Row { 24, 50, -1 }, Row { 166, 50, 2 }, Row { 167, 50, -1 }, Row { 200, 134, 7 }, Row { 150, 96, 6 },
             Row { 100, 90, -1 } }) {
        EXPECT_EQ(BadgeCase_HitTest(r.x, r.y, CaseColour), r.badge) << r.x << "," << r.y;
    }
}

TEST(BadgeCaseTest, LooksOfAHostileRecordStayInTheirTables)
{
    // The third word has polish but no owned bit, and the fourth is owned with the highest polish
    // the word can hold.
    u32 words[BADGE_CASE_BADGES] = { Word(250), Word(0x7FFFFFFF), Word(99, false), 0xFFFFFFFF, Word(170), 0, 0, 0 };
    BadgeCase badgeCase {};
    BadgeCase_Init(&badgeCase, words);
    EXPECT_EQ(badgeCase.looks[0].paletteRow, 0);
    EXPECT_EQ(badgeCase.looks[0].shine4, 1);
    EXPECT_EQ(badgeCase.looks[1].shine4, 1);
    EXPECT_EQ(badgeCase.looks[2].shown, 0) << "not owned";
    EXPECT_EQ(badgeCase.looks[3].shown, 1);
    EXPECT_EQ(badgeCase.looks[4].shine3, 1);
    // The limit is on the whole word: polish 198 gives 397 and can still rise to 199, while 199
    // gives 399. Without the limit, adding 2 to 0xFFFFFFFF would wrap to 1 and wipe the polish.
    EXPECT_FALSE(BadgeCase_AddPolish(&badgeCase, 0)) << "above 397 takes no polish";
    EXPECT_EQ(words[0], Word(250));
    EXPECT_FALSE(BadgeCase_AddPolish(&badgeCase, 3));
    EXPECT_EQ(words[3], 0xFFFFFFFFu);
}

} // namespace
