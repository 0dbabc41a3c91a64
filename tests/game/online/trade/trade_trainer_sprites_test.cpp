// The trainers of the touch screen: the player's trainer dropping in and
// flying off, the partners shown, settled and picked by touch, and where
// each partner's picture and palette go.
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_storage.h"
#include "game/online/trade/trade_trainer_sprites.h"

#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/graphics/display.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/display_scene.h"
#include "support/g2d_file_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the touch screen's trainer sprites through the main task list a frame at a time and reads
// the results back from the work, the palette memory and the sound log. Each fixture test owns one
// work, in which sprite 0 is the player's trainer and sprites 1 to 7 are partner slots 0 to 6.
// topScreenReady reads 0 while a slide runs and 1 once its task has finished, and RunSlide steps
// the tasks between those two points. The tests without the fixture check touch places and picture
// lookups, which run without the heap and the task lists.
struct SlideFixture : ::testing::Test {
    TradeExchangeWork work {};
    void SetUp() override
    {
        // The heaps start afresh before the screen's own heap is made, so nothing an earlier test
        // left allocated uses up the room for it.
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, TRADE_EXCHANGE_HEAP, 0x10000), 0);
        Sound_ResetEffectLog();
    }
    void TearDown() override
    {
        // The sprites are freed before their heap is destroyed, because a slide still under way
        // and the loaded graphics depend on that heap. Some tests have freed the work already, so
        // this call also has to cope with a work that holds nothing any more.
        TradeExchange_FreeTrainerSprites(&work);
        Heap_Destroy(TRADE_EXCHANGE_HEAP);
    }

    // Frames of the main task list until the slide has finished; each
    // frame's trainer height and animation.
    struct Frame {
        s16 y;
        u16 animation;
    };
    // The state is read after the list has run, so frames[i] holds what stands after i + 1 runs.
    // The cap of 300 ends the loop when a slide doesn't finish, which is why callers assert
    // topScreenReady before they index into the frames.
    std::vector<Frame> RunSlide()
    {
        std::vector<Frame> frames;
        for (int i = 0; i < 300 && work.topScreenReady == 0; i++) {
            SysTask_RunList(SysTask_GetMainList());
            frames.push_back({ work.trainerSprites[0].y, work.trainerSprites[0].animation });
        }
        return frames;
    }
};

// The frames on which the animation changes, as (frame, animation).
std::vector<std::pair<size_t, u16>> AnimationChanges(const std::vector<SlideFixture::Frame> &frames, u16 first)
{
    std::vector<std::pair<size_t, u16>> changes;
    // Starting from the animation set before the first frame means that a change on frame 0 is
    // reported too.
    u16 last = first;
    for (size_t i = 0; i < frames.size(); i++) {
        if (frames[i].animation != last) {
            changes.emplace_back(i, frames[i].animation);
            last = frames[i].animation;
        }
    }
    return changes;
}

TEST_F(SlideFixture, TheTrainerFallsInLandsAndStandsForEitherGender)
{
    for (u32 gender : { 0u, 1u }) {
        SCOPED_TRACE(gender);
        work = {};
        // The log is emptied for each gender, so the counts of one below belong to this drop alone
        // and not to both passes together.
        Sound_ResetEffectLog();
        // The second gender's animations lie 7 after the first's, so the same trainer constants
        // serve both once this base is added.
        const u16 base = static_cast<u16>(7 * gender);
        ASSERT_TRUE(TradeExchange_TrainerDropIn(&work, gender));
        EXPECT_EQ(work.topScreenReady, 0);
        EXPECT_EQ(work.trainerSprites[0].y, -40);
        EXPECT_EQ(work.trainerSprites[0].animation, base + TRADE_TRAINER_FALLING);
        EXPECT_EQ(work.trainerSprites[0].shown, 1);
        EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_DROP_IN), 1u);
        const std::vector<Frame> frames = RunSlide();
        ASSERT_EQ(work.topScreenReady, 1);
        EXPECT_EQ(work.trainerTask, nullptr);
        // Down 5 a frame past 160, the landing, up 2 a frame to 130.
        EXPECT_EQ(frames[0].y, -35);
        // From the start at -40, frame 39 is the fortieth step of 5: -40 + 200 = 160. That is not
        // yet past 160, so the trainer takes one more step, to 165, and the landing begins on
        // frame 41.
        EXPECT_EQ(frames[39].y, 160);
        const auto changes = AnimationChanges(frames, base + TRADE_TRAINER_FALLING);
        const std::vector<std::pair<size_t, u16>> expected { { 41, base + TRADE_TRAINER_LANDING },
            { 42, base + TRADE_TRAINER_LANDED }, { 61, base + TRADE_TRAINER_STANDING } };
        EXPECT_EQ(changes, expected);
        EXPECT_EQ(frames[41].y, 165);
        // The rise covers 165 - 129 = 36, which is 18 steps of 2, and 129 is the first height
        // under 130. The standing animation follows on frame 61 and the slide ends two frames
        // after this one.
        EXPECT_EQ(frames[60].y, 129);
        EXPECT_EQ(frames.size(), 63u);
        EXPECT_EQ(work.trainerSprites[0].x, 128);
        EXPECT_EQ(work.trainerSprites[0].y, 128); // drawn at (128, 120)
        EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_LANDED), 1u);
        // The partners wait hidden at their places with their appear animations.
        for (s32 slot = 0; slot < TRADE_PARTNER_SLOTS; slot++) {
            // The slot is offset by one because sprite 0 belongs to the player. Partner animations
            // start at 14, after the two sets of 7 for the player's trainer, and lie four apart:
            // slot 0 waits on 14 and slot 6 on 38.
            EXPECT_EQ(work.trainerSprites[1 + slot].shown, 0);
            EXPECT_EQ(work.trainerSprites[1 + slot].animation, 4 * slot + 14);
        }
        EXPECT_EQ(work.trainerSprites[1].x, 128);
        EXPECT_EQ(work.trainerSprites[7].y, 102);
    }
}

TEST_F(SlideFixture, TheTrainerCrouchesLiftsOffAndLeavesPastTheTop)
{
    // The sprites are created standing at 130, without a drop first, so the fly-off can be checked
    // on its own with the second gender's animations.
    TradeExchange_CreateTrainerSprites(&work, 1);
    EXPECT_EQ(work.trainerSprites[0].y, 130);
    EXPECT_EQ(work.trainerSprites[0].animation, 7 + TRADE_TRAINER_STANDING);
    ASSERT_TRUE(TradeExchange_TrainerFlyOff(&work, 1));
    EXPECT_EQ(work.topScreenReady, 0);
    EXPECT_EQ(work.trainerSprites[0].animation, 7 + TRADE_TRAINER_TAKE_OFF);
    EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_FLY_OFF), 1u);
    const std::vector<Frame> frames = RunSlide();
    ASSERT_EQ(work.topScreenReady, 1);
    const auto changes = AnimationChanges(frames, 7 + TRADE_TRAINER_TAKE_OFF);
    const std::vector<std::pair<size_t, u16>> expected { { 16, 7 + TRADE_TRAINER_CROUCHING },
        { 17, 7 + TRADE_TRAINER_FALLING }, { 55, 7 + TRADE_TRAINER_STANDING } };
    EXPECT_EQ(changes, expected);
    // The trainer sinks before it lifts: from 130 it has come down by 32 when the crouch begins on
    // frame 16. The way up then reuses the falling animation until the standing one is set back on
    // frame 55.
    EXPECT_EQ(frames[16].y, 162);
    EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_LIFT), 1u);
    EXPECT_LT(work.trainerSprites[0].y, -20);
    EXPECT_EQ(frames.size(), 57u);
}

TEST_F(SlideFixture, AnExitDuringTheSlideEndsItsTask)
{
    // The count is taken before the slide starts, so the test doesn't depend on how many tasks the
    // list holds by itself.
    const u16 before = SysTask_GetUsedCount(SysTask_GetMainList());
    ASSERT_TRUE(TradeExchange_TrainerDropIn(&work, 0));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), before + 1);
    SysTask_RunList(SysTask_GetMainList());
    TradeExchange_FreeTrainerSprites(&work);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), before);
    EXPECT_EQ(work.trainerTask, nullptr);
    SysTask_RunList(SysTask_GetMainList()); // nothing left runs over the work
    // The flag stays 0 because the slide was cut off. Freeing the sprites ends the task without
    // reporting the slide as finished.
    EXPECT_EQ(work.topScreenReady, 0);
}

TEST_F(SlideFixture, PartnersShowWithOrWithoutTheirEffectAndSettle)
{
    struct Case {
        s32 count;
        u32 withEffect;
        s32 shown;
        u32 sounds;
        s32 animationStep; // 14 with the effect, 17 without
    };
    const Case cases[] = {
        { 0, 1, 0, 0, 14 }, // nobody to show: no sound
        { 0, 0, 0, 0, 17 },
        { 3, 1, 3, 1, 14 },
        { 3, 0, 3, 0, 17 },
        { 7, 1, 7, 1, 14 },
        { 9, 1, 7, 1, 14 }, // never past the seven places
        { -1, 1, 0, 0, 14 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " with effect " << c.withEffect);
        work = {};
        TradeExchange_CreateTrainerSprites(&work, 0);
        // All seven partners are shown first, so a smaller count has to hide the ones left over.
        // With a count of 3, slots 3 to 6 must go from shown to hidden.
        TradeExchange_ShowPartners(&work, 7, 0); // a search before: all shown
        Sound_ResetEffectLog();
        TradeExchange_ShowPartners(&work, c.count, c.withEffect);
        EXPECT_EQ(Sound_CountLoggedEffect(TRADE_SOUND_PARTNERS), c.sounds);
        for (s32 slot = 0; slot < TRADE_PARTNER_SLOTS; slot++) {
            const TradeTrainerSprite &partner = work.trainerSprites[1 + slot];
            EXPECT_EQ(partner.shown, slot < c.shown ? 1 : 0) << slot;
            if (slot < c.shown) {
                // With the effect, slot 2 starts on 4 * 2 + 14 = 22, and without it on 25.
                // Settling brings both to 23, the slot's animation 15.
                EXPECT_EQ(partner.animation, 4 * slot + c.animationStep) << slot;
            }
        }
        EXPECT_EQ(work.trainerSprites[0].shown, 1) << "the player's trainer stays";
        TradeExchange_SettlePartners(&work);
        for (s32 slot = 0; slot < c.shown; slot++) {
            EXPECT_EQ(work.trainerSprites[1 + slot].animation, 4 * slot + 15) << slot;
        }
        for (s32 slot = c.shown; slot < TRADE_PARTNER_SLOTS; slot++) {
            EXPECT_EQ(work.trainerSprites[1 + slot].shown, 0) << slot;
        }
    }
}

// Declared ahead of its body because the palette test registers it as the appearance lookup.
u32 IndexOf(u32 gender, u32 appearance);

// The trainer archive: appearance i's picture bytes all i, its palette's
// colour 1 a red of i.
void WriteTrainerArchive()
{
    std::vector<u8> pixels(16 * TRADE_TRAINER_PICTURE_SIZE);
    // Dividing by the picture size fills picture i with the byte i, so a single byte read back
    // tells which picture was taken.
    for (u32 i = 0; i < pixels.size(); i++) {
        pixels[i] = static_cast<u8>(i / TRADE_TRAINER_PICTURE_SIZE);
    }
    test::CharacterDesc chars;
    chars.width = static_cast<u16>(pixels.size() / 32);
    chars.pixels = pixels;
    std::vector<u16> colours(16 * 16, 0);
    for (u16 i = 0; i < 16; i++) {
        // The 8 is added to every row, which keeps the highest red at 15 + 8 = 23, within the five
        // bits of a colour part.
        colours[i * 16 + 1] = test::Rgb15(i + 8, 2, 2);
    }
    // The ten members start as small filler palettes, and the two that the sprites load are then
    // put at their own indices, so both constants have to be below 10.
    std::vector<std::vector<u8>> members(10, test::PaletteFile({ 0 }));
    members[TRADE_TRAINER_PALETTES_MEMBER] = test::PaletteLinesFile(colours, 16);
    members[TRADE_TRAINER_PICTURES_MEMBER] = test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(chars));
    test::WriteDataFile(Archive_GetPath(TRADE_TRAINER_ARCHIVE), test::BuildArchive(members));
}

TEST_F(SlideFixture, EachShownPartnerTakesItsDepositorsPaletteIntoItsSlot)
{
    test::TempDir dir;
    WriteTrainerArchive();
    TradeExchangeFieldCalls calls {};
    calls.findAppearanceIndex = IndexOf;
    TradeExchange_RegisterFieldCalls(&calls);
    // Two depositors of one look, a third of another, a fourth beyond the count.
    const u32 looks[4][2] = { { 0, 3 }, { 0, 3 }, { 1, 1 }, { 1, 6 } };
    for (u32 i = 0; i < 4; i++) {
        work.results[i].trainerGender = static_cast<u8>(looks[i][0]);
        work.results[i].trainerAppearance = static_cast<u8>(looks[i][1]);
    }
    u16 *palettes = PaletteRam_GetSubObj();
    // The rows are cleared so that a row the code leaves alone reads 0. The check of row 5 below
    // relies on this.
    std::fill(palettes, palettes + 16 * 16, 0);
    TradeExchange_CreateTrainerSprites(&work, 0);
    ASSERT_NE(work.trainerChars, nullptr);
    TradeExchange_ShowPartners(&work, 3, 1);
    // Slot 0 uses palette row 2, slot 1 row 3 and so on. The look (0, 3) gives index 3 and a red
    // of 11, while (1, 1) gives 1 * 8 + 1 = 9 and a red of 17.
    EXPECT_EQ(palettes[2 * 16 + 1], test::Rgb15(3 + 8, 2, 2));
    EXPECT_EQ(palettes[3 * 16 + 1], test::Rgb15(3 + 8, 2, 2)) << "the same look in the next slot";
    EXPECT_EQ(palettes[4 * 16 + 1], test::Rgb15(9 + 8, 2, 2));
    EXPECT_EQ(palettes[5 * 16 + 1], 0) << "past the count nothing is copied";
    EXPECT_EQ(work.trainerChars[3 * TRADE_TRAINER_PICTURE_SIZE], 3);
    // Graphics stay while a slide runs and go once it has finished.
    work.topScreenReady = 0;
    TradeExchange_FreeTrainerGraphics(&work);
    EXPECT_NE(work.trainerChars, nullptr);
    work.topScreenReady = 1;
    TradeExchange_FreeTrainerGraphics(&work);
    EXPECT_EQ(work.trainerChars, nullptr);
    EXPECT_EQ(work.trainerPalettes, nullptr);
    // The lookup is taken out again so that later tests in this process don't run with it.
    TradeExchange_RegisterFieldCalls(nullptr);
}

TEST_F(SlideFixture, WithoutRoomForTheTaskTheTrainerStandsAtOnce)
{
    Heap_Destroy(TRADE_EXCHANGE_HEAP);
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, TRADE_EXCHANGE_HEAP, 0x100), 0);
    // Blocks of 8 are taken until none is left, so even a small request by the drop-in fails. The
    // flag must then be set at once, as no task remains that could set it and a screen waiting for
    // it would not go on.
    while (Heap_TryAllocFromHead(TRADE_EXCHANGE_HEAP, 8) != nullptr) {
    }
    EXPECT_FALSE(TradeExchange_TrainerDropIn(&work, 0));
    EXPECT_EQ(work.topScreenReady, 1);
    EXPECT_EQ(work.trainerTask, nullptr);
    EXPECT_EQ(work.trainerSprites[0].animation, TRADE_TRAINER_STANDING);
}

TEST(TradeTrainerSprites, TouchesPickAPartnerBelowTheCount)
{
    struct Case {
        s32 count;
        u32 x;
        u32 y;
        s32 slot;
    };
    const Case cases[] = {
        { 7, 128, 54, 0 },  // partner 1's place
        { 7, 111, 54, 1 },  // partner 2's, just left of partner 1's
        { 7, 223, 117, 6 }, // partner 7's last pixel
        { 7, 224, 117, -1 },
        { 7, 128, 130, -1 }, // the player's own trainer
        { 3, 64, 70, -1 },   // partner 4, past three results
        { 4, 64, 70, 3 },
        { 0, 128, 54, -1 },
    };
    for (const Case &c : cases) {
        // The slot returned counts from 0, so partner 4 is slot 3. The place at (64, 70) answers 3
        // with four results but -1 with three, which shows that the count decides as well as the
        // position.
        EXPECT_EQ(TradeExchange_PartnerAt(c.count, c.x, c.y), c.slot) << c.x << "," << c.y << " of " << c.count;
    }
}

u32 IndexOf(u32 gender, u32 appearance)
{
    // The two genders take rows 0 to 7 and 8 to 15. An appearance above 200 adds 40 to leave the
    // sixteen rows on purpose: gender 1 with 255 gives 8 + 7 + 40 = 55.
    return gender * 8 + appearance % 8 + (appearance > 200 ? 40 : 0);
}

TEST(TradeTrainerSprites, OneLookInTwoSlotsIsOnePictureInTwoPlaces)
{
    TradeExchangeFieldCalls calls {};
    calls.findAppearanceIndex = IndexOf;
    TradeExchange_RegisterFieldCalls(&calls);
    TradeExchangeRecord record {};
    record.trainerGender = 1;
    record.trainerAppearance = 3;
    const TradePartnerPicture first = TradeExchange_PartnerPicture(0, &record);
    const TradePartnerPicture fifth = TradeExchange_PartnerPicture(4, &record);
    EXPECT_EQ(first.appearanceIndex, 11u);
    // Both slots read the same source picture, at row 1 * 8 + 3 = 11, and differ in where they put
    // it: the character offset and the palette row, 2 for slot 0 and 6 for slot 4.
    EXPECT_EQ(first.pictureSource, fifth.pictureSource);
    EXPECT_EQ(first.pictureSource, 11u * TRADE_TRAINER_PICTURE_SIZE);
    EXPECT_EQ(first.paletteSource, fifth.paletteSource);
    EXPECT_NE(first.characterOffset, fifth.characterOffset);
    EXPECT_EQ(first.palette, 2u);
    EXPECT_EQ(fifth.palette, 6u);
    EXPECT_EQ(fifth.x, 192);
    // A lookup past the sixteen rows reads row 0, never past the pictures.
    record.trainerAppearance = 255;
    EXPECT_EQ(TradeExchange_PartnerPicture(6, &record).appearanceIndex, 0u);
    EXPECT_EQ(TradeExchange_PartnerPicture(9, &record).characterOffset, 12'288u);
    TradeExchange_RegisterFieldCalls(nullptr);
}

} // namespace
