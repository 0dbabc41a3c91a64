/*
 * Checks the parts of the trainer card that need no running screen. The face tests build a record
 * with Card(), change the fields under test and compare what TrainerCard_ReadFace derives with
 * values worked out by hand, mostly at the edges of a range. The remaining tests unpack a
 * signature bitmap and step the lid and flip animations to their end, comparing the scale after
 * each step. Each test builds its own data, so they can run in any order.
 */
#include "game/menu_screens/trainer_card/trainer_card.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The record starts zeroed, so the clear date has month 0 and reads as no date; a test that needs
// one sets clearDate[1] itself. The 0xFFFF after the three characters ends the name.
TrainerCardRecord Card()
{
    TrainerCardRecord card {};
    card.version = TRAINER_CARD_VERSION;
    card.stars = 2;
    card.flags = TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX;
    card.appearance = TRAINER_CARD_NO_APPEARANCE;
    const u16 name[] = { 1, 2, 3, 0xFFFF };
    std::memcpy(card.name, name, sizeof name);
    card.startDate[1] = 4;
    return card;
}

TEST(TrainerCardFaceTest, CardPaletteFollowsTheStarsOnlyWithTheIndex)
{
    struct Row {
        u8 stars;
        u8 flags;
        u8 palette;
        u8 showIndex;
    };
    // Stars pick the palette only while the index flag is set, and stop at 5: 9 and 255 both give
    // palette 5. Without the flag the palette is 6 whatever the stars, so 3 and 9 agree.
    for (const Row &r : { Row { 0, TRAINER_CARD_FLAG_INDEX, 0, 1 }, Row { 5, TRAINER_CARD_FLAG_INDEX, 5, 1 },
             Row { 9, TRAINER_CARD_FLAG_INDEX, 5, 1 }, Row { 255, TRAINER_CARD_FLAG_INDEX, 5, 1 },
             Row { 3, 0, 6, 0 }, Row { 9, 0, 6, 0 } }) {
        TrainerCardRecord card = Card();
        card.stars = r.stars;
        card.flags = r.flags;
        const TrainerCardFace face = TrainerCard_ReadFace(&card);
        EXPECT_EQ(face.cardPalette, r.palette) << int(r.stars) << "/" << int(r.flags);
        EXPECT_EQ(face.showIndex, r.showIndex);
        // The cap on the stars does not depend on the index flag; the last row checks it with 9
        // stars and no flag.
        EXPECT_LE(face.stars, 5);
    }
}

TEST(TrainerCardFaceTest, VersionPaletteAndPictureMembers)
{
    struct Row {
        u8 version;
        u8 appearance;
        u8 flags;
        u8 versionPalette;
        u8 character;
        u8 screen;
        u8 palette;
        u8 paletteRow;
    };
    // Appearances 0 to 15 bring their own character, with screen 49, palette 48 and the appearance
    // itself as the palette row: 15 gives row 15. For the own picture the version picks the
    // character and palette, and the gender flag adds one to the screen, 40 to 41 or 42 to 43. The
    // unknown version 200 gets version palette 9.
    for (const Row &r : {
             Row { 12, 255, 0, 10, 31, 40, 0, 0 },
             Row { 12, 255, TRAINER_CARD_FLAG_GENDER, 10, 31, 41, 0, 0 },
             Row { 10, 255, 0, 7, 32, 42, 26, 0 },
             Row { 11, 255, TRAINER_CARD_FLAG_GENDER, 8, 32, 43, 26, 0 },
             Row { 7, 0, 0, 11, 64, 49, 48, 0 },
             Row { 8, 15, 0, 12, 63, 49, 48, 15 },
             Row { 3, 9, 0, 9, 50, 49, 48, 9 },
             // Appearance 16-254 reads as the own picture.
             Row { 12, 16, 0, 10, 31, 40, 0, 0 },
             Row { 12, 40, TRAINER_CARD_FLAG_GENDER, 10, 31, 41, 0, 0 },
             Row { 200, 254, 0, 9, 31, 40, 0, 0 },
         }) {
        TrainerCardRecord card = Card();
        card.version = r.version;
        card.appearance = r.appearance;
        card.flags = r.flags;
        const TrainerCardFace face = TrainerCard_ReadFace(&card);
        EXPECT_EQ(face.versionPalette, r.versionPalette) << int(r.version);
        EXPECT_EQ(face.pictureCharacter, r.character) << int(r.appearance);
        EXPECT_EQ(face.pictureScreen, r.screen) << int(r.appearance);
        EXPECT_EQ(face.picturePalette, r.palette) << int(r.appearance);
        EXPECT_EQ(face.picturePaletteRow, r.paletteRow) << int(r.appearance);
    }
}

TEST(TrainerCardFaceTest, HostileFieldsReadInsideTheirTables)
{
    TrainerCardRecord card = Card();
    card.stars = 9;
    card.appearance = 40;
    card.clearDate[1] = 14;
    card.startDate[1] = 0;
    // With all eight entries filled, the length can only come from the fixed limit, not from
    // finding 0xFFFF.
    for (u32 i = 0; i < 8; i++) {
        card.name[i] = 0x1234; // no terminator
    }
    card.flags = TRAINER_CARD_FLAG_LIVE_TIME | TRAINER_CARD_FLAG_INDEX; // a partner claiming live time
    // Not the address of any play time here, so the reader must decide from the flags alone and
    // leave it unread.
    card.liveTime = 0x1000;
    const TrainerCardFace face = TrainerCard_ReadFace(&card);
    EXPECT_EQ(face.stars, 5);
    EXPECT_EQ(face.appearance, TRAINER_CARD_NO_APPEARANCE);
    EXPECT_EQ(face.hasClearDate, 0) << "month 14: the no-date lines";
    EXPECT_EQ(face.hasStartMonth, 0);
    EXPECT_EQ(face.nameLength, TRAINER_CARD_NAME_LENGTH);
    EXPECT_EQ(face.live, 0) << "only the own card reads a live play time";
}

TEST(TrainerCardFaceTest, HallOfFameMonthsOutsideTheYearShowNoDate)
{
    // 0 and 13 sit just outside the valid months; 1 and 12 below are the first and last that
    // count.
    for (const u8 month : { 0, 13, 14, 255 }) {
        TrainerCardRecord card = Card();
        card.clearDate[1] = month;
        EXPECT_EQ(TrainerCard_ReadFace(&card).hasClearDate, 0) << int(month);
    }
    for (const u8 month : { 1, 12 }) {
        TrainerCardRecord card = Card();
        card.clearDate[1] = month;
        EXPECT_EQ(TrainerCard_ReadFace(&card).hasClearDate, 1) << int(month);
    }
}

TEST(TrainerCardFaceTest, SignatureUnpacksTileByTileWithBitZeroLeftmost)
{
    u8 bitmap[TRAINER_CARD_SIGNATURE_SIZE] {};
    bitmap[0] = 0x01;        // tile 0, row 0: column 0
    bitmap[8 + 3] = 0x80;    // tile 1, row 3: column 15
    bitmap[8 * 24 + 7] = 0x10; // tile 24 (second tile row), row 7: column 4, y 15
    bitmap[1535] = 0x80;     // the last pixel
    // Filled with 9 so that a pixel the unpacking leaves unwritten fails the check for 0 or 1
    // below.
    std::vector<u8> pixels(TRAINER_CARD_SIGNATURE_PIXELS, 9);
    TrainerCard_UnpackSignature(bitmap, pixels.data());
    u32 ink = 0;
    for (u32 y = 0; y < TRAINER_CARD_SIGNATURE_HEIGHT; y++) {
        for (u32 x = 0; x < TRAINER_CARD_SIGNATURE_WIDTH; x++) {
            const u8 value = TrainerCard_SignaturePixel(pixels.data(), x, y);
            ASSERT_LE(value, 1);
            ink += value;
        }
    }
    // Four bits were set, so a total of 4 together with the four positions below rules out stray
    // ink elsewhere.
    EXPECT_EQ(ink, 4u);
    EXPECT_EQ(TrainerCard_SignaturePixel(pixels.data(), 0, 0), 1);
    EXPECT_EQ(TrainerCard_SignaturePixel(pixels.data(), 15, 3), 1);
    EXPECT_EQ(TrainerCard_SignaturePixel(pixels.data(), 4, 15), 1);
    EXPECT_EQ(TrainerCard_SignaturePixel(pixels.data(), 191, 63), 1);
    EXPECT_EQ(TrainerCard_SignaturePixel(pixels.data(), 192, 0), 0) << "outside reads paper";
}

TEST(TrainerCardFaceTest, LidRunsItsFourteenStepsEachWay)
{
    TrainerCardLid lid { 4096, 0, 0, 0 };
    TrainerCardLid_Start(&lid, true);
    std::vector<s32> scales;
    // The step that finishes the run also changes the scale but ends the loop, so the last scale
    // is added after it.
    while (!TrainerCardLid_Step(&lid)) {
        scales.push_back(lid.scale);
    }
    scales.push_back(lid.scale);
    // Five steps of 128, five of 256 and four of 512 take 4096 down to 128. Closing takes the same
    // amounts in reverse order, starting with 128 + 512 = 640.
    const std::vector<s32> opening { 3968, 3840, 3712, 3584, 3456, 3200, 2944, 2688, 2432, 2176, 1664, 1152, 640,
        128 };
    EXPECT_EQ(scales, opening);
    TrainerCardLid_Start(&lid, false);
    scales.clear();
    while (!TrainerCardLid_Step(&lid)) {
        scales.push_back(lid.scale);
    }
    scales.push_back(lid.scale);
    const std::vector<s32> closing { 640, 1152, 1664, 2176, 2432, 2688, 2944, 3200, 3456, 3584, 3712, 3840, 3968,
        4096 };
    EXPECT_EQ(scales, closing);
}

TEST(TrainerCardFaceTest, FlipTurnsAtZeroSwapsOnceAndEndsAtOne)
{
    TrainerCardFlip flip {};
    TrainerCardFlip_Start(&flip);
    std::vector<s32> scales;
    u32 swaps = 0;
    u32 steps = 0;
    // The limit of 100 keeps a flip that never reports its end from hanging the test.
    for (TrainerCardFlipStep step = TRAINER_CARD_FLIP_RUNNING; step != TRAINER_CARD_FLIP_DONE && steps < 100;
         steps++) {
        step = TrainerCardFlip_Step(&flip);
        swaps += step == TRAINER_CARD_FLIP_SWAP ? 1 : 0;
        scales.push_back(flip.xScale);
    }
    // The face is exchanged on this one step, so a second swap would bring the old side back.
    EXPECT_EQ(swaps, 1u);
    // 4224 - 32 - 64 - 128 - 256 - 512 - 1024 - 2048 = 160; the next step (4096) turns it.
    const std::vector<s32> expected { 4192, 4128, 4000, 3744, 3232, 2208, 160, 36, 2084, 3108, 3620, 3876, 4004,
        4068, 4096 };
    // After the turn the amounts halve again, from 2048 down to 64. A last 32 on 4068 would give
    // 4100, so the scale is held at 4096.
    EXPECT_EQ(scales, expected);
    EXPECT_EQ(flip.yScale, 4096);
}

} // namespace
