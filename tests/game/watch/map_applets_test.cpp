// The watch's map applets on a new game's field, headless, each reached
// through the device's registry: the item finder over the home map's
// hidden items, the berry finder over the save's plots, the marker map
// with the save's markers and roamers.
#include "game/data/blocks/block_access.h"
#include "game/data/items/berry_plots.h"
#include "game/data/items/item_data.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/field/map/map_header.h"
#include "game/field/save/field_save.h"
#include "game/field/save/field_save_state.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/scripts/field/hidden_items.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/graphics/bg/bg_config.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/records/misc_data.h"
#include "game/watch/maps/map_applets.h"
#include "game/watch/watch_map.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/game_data_builder.h"
#include "support/map_data_builder.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/message_bank_builder.h"
#include "support/loaded_fonts.h"
#include "support/watch_field.h"
#include "support/world_matrix_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr u32 kItemFinder = 6;
constexpr u32 kBerryFinder = 7;
constexpr u32 kMarkerMap = 12;
constexpr u32 kSearchSound = 1640;
constexpr u32 kRevealSound = 1656;

// A copy of what one visible sprite shows, in whole pixels and with its sequence as an index, so
// that a test can keep it over later frames while the pool changes.
struct Shown {
    s32 x;
    s32 y;
    u32 sequence;
};

std::vector<Shown> ShownSprites(WatchDevice *device)
{
    std::vector<Shown> all;
    // A null device gives an empty list, so a test may ask after the watch has closed.
    for (const WatchSprite *s = device != nullptr ? WatchDevice_GetSpritePool(device)->head : nullptr; s != nullptr;
         s = s->next) {
        if (s->hidden == 0 && s->animation.controller.sequence != nullptr) {
            // The division drops the fraction of the fixed-point place, so a sprite at 134.5 is
            // listed at 134. The sequence pointer less the start of the bank's table is the index
            // the tests compare.
            all.push_back({ s->x / 4096, s->y / 4096,
                static_cast<u32>(s->animation.controller.sequence - s->animBank->sequences) });
        }
    }
    return all;
}

bool Has(const std::vector<Shown> &sprites, s32 x, s32 y, u32 sequence)
{
    for (const Shown &s : sprites) {
        if (s.x == x && s.y == y && s.sequence == sequence) {
            return true;
        }
    }
    return false;
}

// Shared by the applet tests: opens a field whose watch shows the wanted applet, plays touches and
// steps, and lists the visible sprites. The field is closed after each test, also when an
// assertion ended it early.
class MapAppletTest : public testing::Test {
protected:
    void TearDown() override { field_.walk.Close(); }

    bool OpenOn(u32 applet, const std::function<void(SaveData *)> &prepareSave = {})
    {
        // Has to be set before Open, which runs it on the save. What the applet reads at its
        // start, such as plots, markers and roamers, must already be there by then.
        field_.prepareSave = prepareSave;
        const bool open = field_.Open([applet](WatchSaveData *watch) {
            WatchSaveData_RegisterApplet(watch, applet);
            watch->shownApplet = static_cast<u8>(applet);
        });
        // Opening alone does not prove the applet was chosen, so the running one is compared too.
        // Tests assert this result before they touch the face.
        return open && WatchDevice_GetRunningApplet(field_.Device()) == static_cast<s32>(applet);
    }
    void Tap(u16 x, u16 y)
    {
        // One frame down and one up, so an applet sees a fresh touch and then its release. Frame
        // counts in the tests start after these two frames.
        field_.Touch(x, y, 1);
        field_.Lift();
    }
    std::vector<Shown> Sprites() { return ShownSprites(field_.Device()); }
    // One tile in the direction held; false when the player did not move.
    bool Step(SimButton button)
    {
        PlayerAvatar *avatar = field_.walk.Avatar();
        const s32 x = PlayerAvatar_GetX(avatar);
        const s32 z = PlayerAvatar_GetZ(avatar);
        // The button is held until the tile changes, which also covers frames spent turning. The
        // place changes before the walk has ended, so the second loop lets it finish without the
        // button. Both loops are bounded: against a wall the first gives up after 60 frames and
        // the result is false.
        for (int i = 0; i < 60 && PlayerAvatar_GetX(avatar) == x && PlayerAvatar_GetZ(avatar) == z; ++i) {
            field_.walk.Frame({ button });
        }
        for (int i = 0; i < 30 && !PlayerAvatar_IsFree(avatar); ++i) {
            field_.walk.Frame();
        }
        field_.Lift(2);
        return PlayerAvatar_GetX(avatar) != x || PlayerAvatar_GetZ(avatar) != z;
    }

    // Tests that change its data tree do so before OpenOn, since the field is built from the tree
    // when it opens.
    test::WatchField field_;
};

// Item finder ---------------------------------------------------------------

// Screen point (11 column + 35, 11 row + 24): column 7, row 7 is the
// player's tile at (112, 101).
TEST(ItemFinderSearch, RangesMarksAndNearResults)
{
    // The result is 0 for nothing, 1 for an item near and 2 for an item found, and count is how
    // many marks are returned. A near item adds no mark.
    struct Case {
        std::vector<WatchHiddenItem> items;
        u32 touchX;
        u32 touchY;
        u32 result;
        u32 count;
    };
    // The reach grows with the class: 8 pixels for class 0, 24 for class 1 and 48 for class 2 and
    // above. Within 48 but beyond its own reach, an item is near. The pairs on either side of a
    // limit, such as 120 and 121, hold it to the pixel.
    const Case cases[] = {
        { { { 7, 7, 0 } }, 120, 101, 2, 1 },               // class 0 at 8 px: found
        { { { 7, 7, 0 } }, 121, 101, 1, 0 },               // 9 px: near
        { { { 7, 7, 0 } }, 160, 101, 1, 0 },               // 48 px: near
        { { { 7, 7, 0 } }, 161, 101, 0, 0 },               // 49 px: nothing
        { { { 7, 7, 1 } }, 136, 101, 2, 1 },               // class 1 at 24 px
        { { { 7, 7, 2 } }, 112, 149, 2, 1 },               // class 2 at 48 px
        { { { 7, 7, 0 }, { 9, 7, 1 } }, 123, 101, 2, 1 },  // found and near give 2
        { { { 7, 7, 7 } }, 112, 149, 2, 1 },               // a class above 2 reaches as far as 2
        { { { 7, 7, 0x7FFF } }, 112, 150, 0, 0 },
        { {}, 112, 101, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.touchX) + "," + std::to_string(c.touchY));
        // The last row has no items: data() of an empty vector may be null, which the count of 0
        // has to cover.
        const ItemFinderResult found = ItemFinder_Search(c.items.data(), static_cast<u32>(c.items.size()), c.touchX,
            c.touchY);
        EXPECT_EQ(found.result, c.result);
        EXPECT_EQ(found.count, c.count);
    }
    // Ten items in range: the first eight of the list are marked.
    std::vector<WatchHiddenItem> many;
    for (s16 i = 0; i < 10; ++i) {
        // Fills columns 0 to 4 of rows 0 and 1, so the points run from (35, 24) to (79, 35), all
        // within class 2's reach of the tap at (57, 30).
        many.push_back({ static_cast<s16>(i % 5), static_cast<s16>(i / 5), 2 });
    }
    const ItemFinderResult found = ItemFinder_Search(many.data(), 10, 57, 30);
    EXPECT_EQ(found.result, 2u);
    ASSERT_EQ(found.count, ITEM_FINDER_MARKS);
    // The eighth item is i = 7, at column 2 and row 1, so its mark belongs at (57, 35).
    EXPECT_EQ(found.marks[7].x, 11 * 2 + 35);
    EXPECT_EQ(found.marks[7].y, 11 * 1 + 24);
    // Columns and rows of any value stay defined: far points are nothing.
    const WatchHiddenItem far[] = { { 0x7FFF, -0x7FFF, 0 }, { -0x8000, 0x7FFF, 2 } };
    // Column 0x7FFF lies at 11 * 32767 + 35 = 360472. That no longer fits 16 bits, and its square
    // no longer fits 32, so a narrow distance could wrap round and come out near.
    EXPECT_EQ(ItemFinder_Search(far, 2, 112, 101).result, 0u);
}

// Each test starts on a field with the same four hidden items and an empty sound log, so sound
// counts begin at its own first tap.
class ItemFinderTest : public MapAppletTest {
protected:
    // Home with three hidden items around the start (4, 6): class 0 on the
    // player's tile, class 1 two tiles right, class 2 three tiles down, and
    // one already found on the left.
    void SetUp() override
    {
        test::ZoneEvents home;
        home.warps = { { test::kWalkWarpX, test::kWalkWarpZ, static_cast<u16>(test::kWalkSecondMap), 0 } };
        home.bgs = { { 8001, BG_EVENT_HIDDEN_ITEM, 4, 6, 0 }, { 8021, BG_EVENT_HIDDEN_ITEM, 6, 6, 0 },
            { 8000, BG_EVENT_HIDDEN_ITEM, 4, 9, 0 }, { 8027, BG_EVENT_HIDDEN_ITEM, 3, 6, 0 } };
        // Has to be in the tree before the field opens, as the home map's events come from there.
        field_.tree.zoneEvents[1] = test::BuildZoneEvents(home);
        ASSERT_TRUE(OpenOn(kItemFinder, [](SaveData *save) {
            VarsFlags *flags = SaveData_GetVarsFlags(save);
            // Set in the save before the applet lists the items. The item at (3, 6) would
            // otherwise count as a fourth one, a tile left of the player.
            VarsFlags_SetFlag(flags, Script_GetHiddenItemFlag(8027));
        }));
        Sound_ResetEffectLog();
    }
    // Frames until the ping has played its animation once (8 frames).
    void PingPlays() { field_.Lift(9); }
};

// The tap lies midway between the player's tile at x 112 and the class 1 item at x 134. The test
// follows the display through its phases: the ping alone, the marks beside the ping's last frame,
// and the ping once more.
TEST_F(ItemFinderTest, ATapNearTwoItemsPingsThenMarksThem)
{
    Tap(123, 101);
    EXPECT_EQ(Sound_CountLoggedEffect(kSearchSound), 1u);
    std::vector<Shown> shown = Sprites();
    EXPECT_TRUE(Has(shown, 123, 101, 0)) << "the ping at the tap";
    EXPECT_EQ(shown.size(), 1u) << "the marks wait for the ping";
    PingPlays();
    shown = Sprites();
    EXPECT_TRUE(Has(shown, 134, 101, 2)) << "class 1 two tiles right";
    EXPECT_TRUE(Has(shown, 112, 134, 3)) << "class 2 three tiles down";
    EXPECT_EQ(shown.size(), 3u) << "the ping stays on its last frame; the item on the player's tile is only "
                                   "near, the found one is not listed";
    // The marks play, then the ping again, for as long as nothing ends it.
    field_.Lift(9);
    EXPECT_TRUE(Has(Sprites(), 123, 101, 0));
}

TEST_F(ItemFinderTest, NothingNearPingsOnceAndNearPingsAgain)
{
    // All three items are out of range here: the closest, class 2 at (112, 134), is 72 pixels away
    // in x alone.
    Tap(40, 160);
    EXPECT_TRUE(Has(Sprites(), 40, 160, 0));
    PingPlays();
    field_.Lift(2);
    EXPECT_TRUE(Sprites().empty()) << "one ping, then the display ends";
    Tap(160, 101); // 48 px from the player's tile, 26 from the class 1 item: near both
    PingPlays();
    field_.Lift(2);
    EXPECT_TRUE(Has(Sprites(), 160, 101, 0)) << "the ping starts again";
    EXPECT_EQ(Sprites().size(), 1u) << "no marks";
    Tap(100, 60); // near the player's tile only
    // Thirty frames span more than three plays of the 8-frame ping. Checking each frame also
    // catches a gap between two plays, which a single look at the end would miss.
    for (int i = 0; i < 30; ++i) {
        field_.Lift();
        ASSERT_FALSE(Sprites().empty()) << "near keeps pinging, frame " << i;
    }
}

TEST_F(ItemFinderTest, ATapDuringADisplayShowsTheNewResultWithTheSoundAgain)
{
    Tap(123, 101);
    PingPlays();
    // This tap finds nothing near, so any mark seen afterwards would be left from the first
    // display.
    Tap(40, 160);
    EXPECT_EQ(Sound_CountLoggedEffect(kSearchSound), 2u);
    const std::vector<Shown> shown = Sprites();
    EXPECT_TRUE(Has(shown, 40, 160, 0)) << "the new ping";
    EXPECT_FALSE(Has(shown, 134, 101, 2)) << "the old marks gone";
}

TEST_F(ItemFinderTest, OneStepEndsTheDisplayAndTheNextTapSearchesTheNewPlace)
{
    Tap(123, 101);
    PingPlays();
    ASSERT_FALSE(Sprites().empty());
    // The step changes what the old places mean: marks are drawn relative to the player, so they
    // would point at the wrong tiles after it.
    ASSERT_TRUE(Step(SIM_BUTTON_RIGHT));
    EXPECT_TRUE(Sprites().empty());
    // From (5, 6) the class 1 item is one tile right.
    Tap(123, 101);
    PingPlays();
    // The item at (6, 6) is now one column from the player at (5, 6), and 112 + 11 = 123.
    EXPECT_TRUE(Has(Sprites(), 123, 101, 2));
}

TEST_F(ItemFinderTest, TapsOutsideTheWindowOrDuringAFieldTaskDoNothing)
{
    // Each point misses the window on one side only, by x 23, x 200, y 23 and y 168, so a single
    // wrong bound shows up in its own trace.
    for (const auto &[x, y] : { std::pair<u16, u16> { 23, 100 }, { 200, 100 }, { 100, 23 }, { 100, 168 } }) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        Tap(x, y);
        EXPECT_TRUE(Sprites().empty());
    }
    EXPECT_EQ(Sound_CountLoggedEffect(kSearchSound), 0u);
    // A field task of a few frames: a tap meanwhile does nothing.
    auto wait = [](FieldTask *task) -> s32 { return ++*FieldTask_GetState(task) >= 6 ? 1 : 0; };
    // The task counts its own calls in its state and ends when the count reaches 6. It is thus
    // still running after the tap's two frames and over after the eight that follow.
    ASSERT_NE(FieldTask_Start(field_.walk.field, wait, nullptr), nullptr);
    Tap(123, 101);
    EXPECT_TRUE(FieldSystem_HasTask(field_.walk.field));
    field_.Lift(8);
    ASSERT_FALSE(FieldSystem_HasTask(field_.walk.field));
    EXPECT_TRUE(Sprites().empty());
    EXPECT_EQ(Sound_CountLoggedEffect(kSearchSound), 0u);
    Tap(24, 24);
    // No item is within range of this corner, yet the search sound plays, so the sound tells that
    // the tap was taken and not that something was found.
    EXPECT_EQ(Sound_CountLoggedEffect(kSearchSound), 1u) << "the window's corner counts";
}

// Berry finder --------------------------------------------------------------

void Ripen(BerryPlot *plots, u32 plot, u32 stage = 5, u8 planted = 1)
{
    // With the default arguments the plot is ripe and planted. Passing stage 4, or planted as 0,
    // makes a plot that misses by one condition.
    plots[plot].stage = static_cast<u8>(stage);
    plots[plot].planted = planted;
    plots[plot].berry = 1;
}

TEST(BerryFinderScan, OneEntryPerBlockWithRipePlantedPlots)
{
    struct Case {
        std::vector<u32> ripe;
        std::vector<std::pair<u8, u8>> blocks;
    };
    // Plots 6 and 8 lie in the same block and give one entry, while 90 and 91 are neighbours in
    // different blocks. Plots 0 and 117 are the two ends of the range that is looked at.
    const Case cases[] = {
        { {}, {} },
        { { 6, 8 }, { { 7, 17 } } },
        { { 90, 91 }, { { 19, 13 }, { 20, 13 } } },
        { { 0, 117 }, { { 5, 20 }, { 21, 13 } } },
        { { 118, 127 }, {} }, // plots past 117 are not looked at
    };
    for (const Case &c : cases) {
        std::vector<BerryPlot> plots(128);
        BerryPlots_Init(plots.data());
        for (u32 p : c.ripe) {
            Ripen(plots.data(), p);
        }
        u8 blocks[BERRY_FINDER_MARKS][2] {};
        const u32 count = BerryFinder_Scan(plots.data(), blocks, BERRY_FINDER_MARKS);
        // Fatal on a mismatch, because the loop below indexes the expected list with this count.
        ASSERT_EQ(count, c.blocks.size());
        for (u32 i = 0; i < count; ++i) {
            EXPECT_EQ(blocks[i][0], c.blocks[i].first);
            EXPECT_EQ(blocks[i][1], c.blocks[i].second);
        }
    }
    // Stage 5 without the planted flag, and stage 4, are not marked; every
    // run ripe gives the 36 blocks, cut at the capacity.
    std::vector<BerryPlot> plots(128);
    BerryPlots_Init(plots.data());
    Ripen(plots.data(), 20, 5, 0);
    Ripen(plots.data(), 22, 4);
    u8 blocks[BERRY_FINDER_MARKS][2] {};
    EXPECT_EQ(BerryFinder_Scan(plots.data(), blocks, BERRY_FINDER_MARKS), 0u);
    for (u32 p = 0; p < 128; ++p) {
        // Also overwrites plots 20 and 22 from above, so no plot is left unripe for the full
        // count.
        Ripen(plots.data(), p);
    }
    EXPECT_EQ(BerryFinder_Scan(plots.data(), blocks, BERRY_FINDER_MARKS), 36u);
    // With room for 5 the count returned is 5 and not 36: it tells how many entries were written.
    EXPECT_EQ(BerryFinder_Scan(plots.data(), blocks, 5), 5u);
}

class BerryFinderTest : public MapAppletTest {
protected:
    bool OpenWithRipe(const std::vector<u32> &ripe)
    {
        // The list is captured by copy, since the function is stored in field_ and outlives this
        // call's argument.
        return OpenOn(kBerryFinder, [ripe](SaveData *save) {
            auto *plots = static_cast<BerryPlot *>(SaveData_GetBerryPlots(save));
            for (u32 p : ripe) {
                Ripen(plots, p);
            }
        });
    }
    static std::pair<s32, s32> BlockPos(u32 x, u32 z)
    {
        u32 px = 0;
        u32 py = 0;
        WatchMap_GetBlockPos(x, z, &px, &py);
        return { static_cast<s32>(px), static_cast<s32>(py) };
    }
    u32 MarksAt(u32 x, u32 z)
    {
        const auto [px, py] = BlockPos(x, z);
        u32 marks = 0;
        for (const Shown &s : Sprites()) {
            // Counted and not just found, so two marks drawn on one block by mistake would give 2
            // and fail the tests that expect 1.
            marks += s.x == px && s.y == py && s.sequence == 7 ? 1 : 0;
        }
        return marks;
    }
    u32 Mosaic() const { return DisplayRegisters.sub.mosaic; }
};

TEST_F(BerryFinderTest, RipePlotsMarkTheirBlocksAndThePlayerIsShown)
{
    // Four plots but three marks, as 6 and 8 share a block. The total is counted as well, so that
    // a mark on a wrong block is noticed.
    ASSERT_TRUE(OpenWithRipe({ 6, 8, 90, 91 }));
    EXPECT_EQ(MarksAt(7, 17), 1u);
    EXPECT_EQ(MarksAt(19, 13), 1u);
    EXPECT_EQ(MarksAt(20, 13), 1u);
    u32 marks = 0;
    bool player = false;
    for (const Shown &s : Sprites()) {
        marks += s.sequence == 7 ? 1 : 0;
        player = player || s.sequence == 0;
    }
    EXPECT_EQ(marks, 3u);
    EXPECT_TRUE(player);
}

TEST_F(BerryFinderTest, ATouchRescansBehindASixStepMosaicThatATouchDoesNotRestart)
{
    ASSERT_TRUE(OpenWithRipe({}));
    EXPECT_EQ(MarksAt(7, 17), 0u);
    // Changes the live save behind the applet's back. The mark must stay away until the touch
    // makes the applet scan again.
    Ripen(static_cast<BerryPlot *>(SaveData_GetBerryPlots(field_.walk.save)), 6);
    EXPECT_EQ(MarksAt(7, 17), 0u) << "plots ripening meanwhile wait for a touch";
    Sound_ResetEffectLog();
    field_.Touch(100, 100, 1);
    EXPECT_EQ(Sound_CountLoggedEffect(kRevealSound), 1u);
    // The register holds four sizes of four bits, horizontal and vertical for backgrounds and for
    // sprites, and all four are 6.
    EXPECT_EQ(Mosaic(), 0x6666u);
    std::vector<u32> sizes;
    for (int i = 0; i < 24; ++i) {
        // The second touch falls while the size is 5. If it restarted the reveal, the sizes after
        // it would go back to 6 and the sound would be logged twice.
        if (i == 5) {
            field_.Touch(60, 60, 1);
        } else {
            field_.Lift();
        }
        // Sampled after each frame: the first 5 is at index 3, and 0 is reached at index 18. The
        // low four bits stand for all four sizes, checked together above.
        sizes.push_back(Mosaic() & 0xF);
    }
    EXPECT_EQ(Sound_CountLoggedEffect(kRevealSound), 1u) << "a touch during the reveal does not restart it";
    EXPECT_EQ(MarksAt(7, 17), 1u);
    // Size 6 for the first two frames, then one less every third frame.
    const std::vector<u32> expected = { 6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(sizes, expected);
}

TEST_F(BerryFinderTest, ClosingDuringTheRevealLeavesTheMosaicOff)
{
    ASSERT_TRUE(OpenWithRipe({ 6 }));
    field_.Touch(100, 100, 1);
    field_.Lift(3);
    // Makes sure the applet is left in the middle of the reveal; with the mosaic already 0 the
    // check after the switch would prove nothing.
    ASSERT_NE(Mosaic(), 0u);
    ASSERT_TRUE(field_.SwitchNext());
    // The register belongs to the screen and not to the applet, so a size left in it would blur
    // the next applet.
    EXPECT_EQ(Mosaic(), 0u);
}

// Plots as the field's patches leave them: planted through the patches,
// grown by the field's minutes, picked into the bag. Growing plots are not
// marked, ripe ones are after a touch, a picked one no more.
TEST_F(BerryFinderTest, PatchesPlantedGrownAndPickedOnTheFieldMarkTheirBlocks)
{
    // The item table names an archive member for each item. The archive needs one member more than
    // the highest number used, so that the picked berry's record can be read when it goes into the
    // bag.
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    test::WriteGameArchive(15, std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
    ASSERT_TRUE(OpenWithRipe({}));
    FieldSystem *field = field_.walk.field;
    auto addPatch = [field](s32 x, s32 z, s32 plot) {
        auto *manager = static_cast<MapObjectManager *>(field->mapObjectManager);
        MapObject *patch = MapObjectManager_AddObject(manager, x, z, 1, BERRY_PATCH_GRAPHICS_ID, 0, 0);
        if (patch != nullptr) {
            // The object's first data word ties the patch to its plot in the save; the patch calls
            // below reach the plot through it.
            patch->data[0] = plot;
        }
        return patch;
    };
    const s32 x = PlayerAvatar_GetX(field_.walk.Avatar());
    const s32 z = PlayerAvatar_GetZ(field_.walk.Avatar());
    // The patches stand on the tiles right and left of the player, but their marks come from the
    // plot numbers: 6 belongs to block (7, 17) and 90 to (19, 13).
    MapObject *first = addPatch(x + 1, z, 6);
    MapObject *second = addPatch(x - 1, z, 90);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    BerryPatch_Plant(field, first, BERRY_ITEM_BASE + 1);
    BerryPatch_Plant(field, second, BERRY_ITEM_BASE + 2);
    auto rescan = [this] {
        field_.Touch(100, 100, 1);
        // Long enough for the whole reveal, whose size is back at 0 by the nineteenth frame. A
        // shorter wait would let the next rescan fall into the running reveal, where a touch is
        // ignored.
        field_.Lift(24);
    };
    rescan();
    EXPECT_EQ(MarksAt(7, 17) + MarksAt(19, 13), 0u) << "still growing";
    // Grows an hour at a time and stops as soon as the first patch is ripe, so no more time passes
    // than needed. The limit of 12 hours turns a patch that never ripens into a failed check and
    // not an endless loop.
    for (int hour = 0; hour < 12 && BerryPatch_GetGrowthStage(field, first) < BERRY_PLOTS_RIPE; ++hour) {
        BerryPatches_Grow(field, 60);
        field_.Lift();
    }
    ASSERT_EQ(BerryPatch_GetGrowthStage(field, first), BERRY_PLOTS_RIPE);
    // The second patch holds a different berry, so its ripeness is checked by itself before its
    // mark is expected.
    ASSERT_EQ(BerryPatch_GetGrowthStage(field, second), BERRY_PLOTS_RIPE);
    EXPECT_EQ(MarksAt(7, 17), 0u) << "ripened while shown: waits for a touch";
    rescan();
    EXPECT_EQ(MarksAt(7, 17), 1u);
    EXPECT_EQ(MarksAt(19, 13), 1u);
    ASSERT_EQ(BerryPatch_Harvest(field, first), 1u);
    rescan();
    EXPECT_EQ(MarksAt(7, 17), 0u) << "picked";
    // Picking one patch must leave the other's mark in place, which shows that the rescan rebuilds
    // the marks from the plots.
    EXPECT_EQ(MarksAt(19, 13), 1u);
}

// The label: bank 459's entry 0 printed at the corner of an 8 x 2 window
// at column 18, row 20, on tiles from the face's last (3) on; a missing
// entry leaves the window plain, a long one stays inside it.
TEST_F(BerryFinderTest, TheLabelIsTheBanksFirstEntryInItsWindow)
{
    constexpr u32 kFirstTile = 3;
    struct Case {
        const char *name;
        std::vector<test::Codes> entries;
    };
    const Case cases[] = {
        { "label", { test::GameText("Berries") } },
        { "no entry", {} },
        { "long", { test::GameText("Berries ripe in every patch of the whole region") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own message archive, so the field of the case before is closed
        // first and a new one opened on the new data.
        field_.walk.Close();
        test::WriteLetterFontArchive();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { 459, test::BuildMessageBank(c.entries, 0x4590) } });
        std::optional<test::LoadedFonts> fonts;
        // The fonts are loaded from inside the save hook, which runs while the field opens and
        // before the applet prints its label.
        ASSERT_TRUE(OpenOn(kBerryFinder, [&fonts](SaveData *) { fonts.emplace(); }));
        const auto *map = static_cast<const u16 *>(
            Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(field_.Device()), WATCH_APPLET_LAYER));
        ASSERT_NE(map, nullptr);
        for (u32 row = 0; row < 2; ++row) {
            for (u32 column = 0; column < 8; ++column) {
                // The map is 32 entries wide, so the window runs from entry 658 with tile 3 to
                // entry 697 with tile 18. Comparing whole entries also requires the palette and
                // flip bits to be 0.
                EXPECT_EQ(map[(20 + row) * 32 + 18 + column], kFirstTile + row * 8 + column) << row << "," << column;
            }
        }
        // The window's pixels: the letters (1) and their shadow (8) on the fill (4).
        std::vector<u32> inked;
        u32 others = 0;
        for (u32 y = 0; y < 16; ++y) {
            for (u32 x = 0; x < 64; ++x) {
                const u32 tile = kFirstTile + (y / 8) * 8 + x / 8;
                // A tile is 32 bytes, four to a row and two pixels to a byte with the left one in
                // the low half. Pixel (13, 9) is in tile 3 + 8 + 1 = 12, at byte 12 * 32 + 4 + 2 =
                // 390, in the high half.
                const u8 pair = SubBgImage[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
                const u32 colour = x % 2 == 0 ? pair & 0xF : pair >> 4;
                // Collects the different columns that hold ink, not the pixels, so its size tells
                // how wide the printed text is.
                if (colour == 1 && std::find(inked.begin(), inked.end(), x) == inked.end()) {
                    inked.push_back(x);
                }
                others += colour != 1 && colour != 4 && colour != 8 ? 1 : 0;
            }
        }
        EXPECT_EQ(others, 0u);
        // The window takes tiles 3 to 18, so tile 19 is the first that a label too long for it
        // would spill into.
        const u8 *after = SubBgImage + (kFirstTile + 16) * 32;
        EXPECT_EQ(std::count(after, after + 32, 0), 32) << "the tile after the window is untouched";
        if (c.entries.empty()) {
            EXPECT_TRUE(inked.empty());
            // A missing entry leaves no ink, so the checks on the printed text's place and width
            // do not apply.
            continue;
        }
        ASSERT_FALSE(inked.empty());
        EXPECT_LE(*std::min_element(inked.begin(), inked.end()), 1u) << "printed from the window's corner";
        // More than 20 inked columns means that several letters were printed, not just the first.
        EXPECT_GT(inked.size(), 20u);
    }
}

// Marker map ----------------------------------------------------------------

class MarkerMapTest : public MapAppletTest {
protected:
    bool OpenWithMarkers(const std::function<void(SaveData *)> &prepare = {})
    {
        return OpenOn(kMarkerMap, prepare);
    }
    // Marker m's sprite (sequence m + 1, or m + 8 held), or null.
    const WatchSprite *Marker(u32 m)
    {
        for (const WatchSprite *s = WatchDevice_GetSpritePool(field_.Device())->head; s != nullptr; s = s->next) {
            const u32 sequence = static_cast<u32>(s->animation.controller.sequence - s->animBank->sequences);
            // Both sequences are accepted, so a marker is found at rest as well as during a drag.
            // The affine test keeps out other sprites that happen to have the same sequence
            // number.
            if (s->affine != 0 && (sequence == m + 1 || sequence == m + 8)) {
                return s;
            }
        }
        return nullptr;
    }
    // The player's mark: the one sprite of sequence 0 without affine.
    const WatchSprite *PlayerMark()
    {
        for (const WatchSprite *s = WatchDevice_GetSpritePool(field_.Device())->head; s != nullptr; s = s->next) {
            if (s->affine == 0 && s->animation.controller.sequence == s->animBank->sequences) {
                return s;
            }
        }
        return nullptr;
    }
    std::pair<u32, u32> Stored(u32 m)
    {
        // Reads the save block, which the applet does not update while a marker is being moved.
        // Tests compare this with the sprite to tell drawn from stored.
        u32 x = 0;
        u32 y = 0;
        WatchSaveData_GetMapMarker(field_.Watch(), m, &x, &y);
        return { x, y };
    }
    void Drag(u16 fromX, u16 fromY, u16 toX, u16 toY)
    {
        // The first frame picks the marker up, the three at the target carry it there and the two
        // lifted ones let it drop. The places are screen pixels, 16 more than the stored ones.
        field_.Touch(fromX, fromY, 1);
        field_.Touch(toX, toY, 3);
        field_.Lift(2);
    }
};

TEST_F(MarkerMapTest, NewSaveMarkersStandAtTheirDefaultsShiftedBySixteen)
{
    ASSERT_TRUE(OpenWithMarkers());
    for (u32 m = 0; m < WATCH_MARKER_COUNT; ++m) {
        SCOPED_TRACE(m);
        const WatchSprite *marker = Marker(m);
        ASSERT_NE(marker, nullptr);
        const auto [x, y] = Stored(m);
        EXPECT_EQ(marker->x / 4096, static_cast<s32>(x) + 16);
        EXPECT_EQ(marker->y / 4096, static_cast<s32>(y) + 16);
        // A lower value lies nearer the top, so marker 0 starts with 2 above all the others.
        EXPECT_EQ(marker->listPriority, m + 2);
    }
}

TEST_F(MarkerMapTest, ADraggedMarkerIsStoredRelativeToTheCornerAtTheEnd)
{
    ASSERT_TRUE(OpenWithMarkers());
    const auto [x, y] = Stored(3);
    Drag(static_cast<u16>(x + 16), static_cast<u16>(y + 16), 16, 16);
    EXPECT_EQ(Marker(3)->x / 4096, 16);
    EXPECT_EQ(Stored(3), std::make_pair(x, y)) << "stored at the end of the run";
    // Reopening ends the run, which stores the places, and starts the applet again, which reads
    // them; the two checks below cover one half each.
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(Stored(3), std::make_pair(0u, 0u));
    EXPECT_EQ(Marker(3)->x / 4096, 16) << "read back at the next start";
}

// A save while the map is shown keeps the places as they are drawn: the
// field's save path notifies the applet before it writes.
TEST_F(MarkerMapTest, ASaveWhileTheMapIsShownKeepsADraggedMarker)
{
    ASSERT_TRUE(OpenWithMarkers());
    const auto [x, y] = Stored(3);
    Drag(static_cast<u16>(x + 16), static_cast<u16>(y + 16), 16, 16);
    ASSERT_EQ(Marker(3)->x / 4096, 16);
    ASSERT_EQ(FieldSystem_SaveGame(field_.walk.field), 1u);
    EXPECT_EQ(Stored(3), std::make_pair(0u, 0u)) << "in the block the save wrote";
    EXPECT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kMarkerMap)) << "still shown";
    // Screen (100, 120) less the corner at 16 gives the (84, 104) expected after the switch.
    Drag(16, 16, 100, 120);
    EXPECT_EQ(Stored(3), std::make_pair(0u, 0u)) << "a later drag waits for the end or the next save";
    ASSERT_TRUE(field_.SwitchNext());
    EXPECT_EQ(Stored(3), std::make_pair(84u, 104u));
}

TEST_F(MarkerMapTest, OfTwoStackedMarkersTheTopOneIsPickedAndStaysOnTop)
{
    ASSERT_TRUE(OpenWithMarkers([](SaveData *save) {
        WatchSaveData *watch = SaveData_GetWatchSaveData(save);
        // Both markers are drawn at 80 + 16 = 96. Marker 2 starts with priority 4 and marker 4
        // with 6, so marker 2 is on top and must be the one picked.
        WatchSaveData_SetMapMarker(watch, 2, 80, 80);
        WatchSaveData_SetMapMarker(watch, 4, 80, 80);
    }));
    Drag(96, 96, 150, 60);
    EXPECT_EQ(Marker(2)->x / 4096, 150) << "marker 2 lay above 4";
    EXPECT_EQ(Marker(4)->x / 4096, 96);
    EXPECT_EQ(Marker(2)->listPriority, 2u) << "raised to the top: depth 0";
    // Puts marker 2 back onto marker 4 and drags from there again. Had the first drag not kept it
    // on top, marker 4 could now be taken instead.
    Drag(150, 60, 96, 96);
    Drag(96, 96, 40, 40);
    EXPECT_EQ(Marker(2)->x / 4096, 40) << "still on top after the drag";
    EXPECT_EQ(Marker(4)->x / 4096, 96);
}

TEST_F(MarkerMapTest, EightPixelsOffPicksAndNineDoNot)
{
    ASSERT_TRUE(OpenWithMarkers([](SaveData *save) {
        WatchSaveData *watch = SaveData_GetWatchSaveData(save);
        for (u32 m = 0; m < WATCH_MARKER_COUNT; ++m) {
            // A row with 30 pixels between neighbours, so that no other marker is within reach of
            // the touches around marker 0 at (36, 136).
            WatchSaveData_SetMapMarker(watch, m, 20 + 30 * m, 120);
        }
    }));
    Drag(36 + 9, 136 + 9, 60, 40);
    EXPECT_EQ(Marker(0)->x / 4096, 36);
    // Eight pixels off on both axes still picks, though the straight distance is over 11. The
    // reach is thus a square tested on each axis and not a circle.
    Drag(36 + 8, 136 - 8, 60, 40);
    EXPECT_EQ(Marker(0)->x / 4096, 60);
    EXPECT_EQ(Marker(0)->y / 4096, 40);
}

TEST_F(MarkerMapTest, MarkerBytesOfAnyValueDrawAndComeBackUnchanged)
{
    ASSERT_TRUE(OpenWithMarkers([](SaveData *save) {
        WatchSaveData *watch = SaveData_GetWatchSaveData(save);
        WatchSaveData_SetMapMarker(watch, 0, 255, 255);
        WatchSaveData_SetMapMarker(watch, 1, 0, 250);
    }));
    // 255 + 16 = 271 lies beyond the 256 pixels of the screen: the place is drawn as stored and
    // not pulled back into the face.
    EXPECT_EQ(Marker(0)->x / 4096, 271);
    Tap(200, 170);
    ASSERT_TRUE(field_.Reopen());
    EXPECT_EQ(Stored(0), std::make_pair(255u, 255u));
    EXPECT_EQ(Stored(1), std::make_pair(0u, 250u));
}

// Home has a matrix of its own: the player's mark stands on the block of
// the escape location (the last place on the world matrix), steps or not.
TEST_F(MarkerMapTest, InsideAMapWithItsOwnMatrixThePlayerMarkIsTheEscapeLocationsBlock)
{
    ASSERT_TRUE(OpenWithMarkers([](SaveData *save) {
        Location *escape = FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(save));
        // A block is 32 tiles wide, so tile (200, 300) is block (6, 9), where the mark is
        // expected.
        escape->x = 200;
        escape->z = 300;
    }));
    // The premise of the test: if home used the world matrix, the mark would follow the player's
    // own place.
    ASSERT_FALSE(MapHeader_UsesWorldMatrix(415));
    u32 x = 0;
    u32 y = 0;
    WatchMap_GetBlockPos(200 / 32, 300 / 32, &x, &y);
    auto player = [this]() -> const WatchSprite * {
        for (const WatchSprite *s = WatchDevice_GetSpritePool(field_.Device())->head; s != nullptr; s = s->next) {
            if (s->affine == 0 && s->animation.controller.sequence == s->animBank->sequences) {
                return s;
            }
        }
        return nullptr;
    };
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->x / 4096, static_cast<s32>(x));
    EXPECT_EQ(player()->y / 4096, static_cast<s32>(y));
    ASSERT_TRUE(Step(SIM_BUTTON_RIGHT));
    // The step moves the player within home, and a mark taken from the player would be read anew
    // here, so the place is checked again.
    EXPECT_EQ(player()->x / 4096, static_cast<s32>(x));
}

// On the world matrix the mark follows the player's steps from block to
// block and map to map; through the door into home it stands on the block
// of the escape location, the door's, and stays there inside.
TEST_F(MarkerMapTest, ThePlayerMarkFollowsStepsOnTheWorldAndStaysOnTheDoorsBlockInside)
{
    // Replaced before the opening, since the field is built from this tree.
    field_.tree = test::WorldMatrixMapsTree();
    ASSERT_TRUE(OpenWithMarkers([](SaveData *save) {
        FieldSaveState *state = SaveData_GetFieldSaveState(save);
        Location_Set(FieldSaveState_GetCurrentLocation(state), static_cast<s32>(test::kWorldFirstMap), -1,
            test::kWorldStartX, test::kWorldStartZ, 1);
        // A value that differs from the door's place, so the right block at the end can only come
        // from the location stored on passing the door.
        Location_Set(FieldSaveState_GetEscapeLocation(state), 415, -1, 0, 0, 0);
    }));
    auto markAt = [this](s32 blockX, s32 blockZ) {
        u32 x = 0;
        u32 y = 0;
        WatchMap_GetBlockPos(static_cast<u32>(blockX), static_cast<u32>(blockZ), &x, &y);
        const WatchSprite *mark = PlayerMark();
        return mark != nullptr && mark->x / 4096 == static_cast<s32>(x) && mark->y / 4096 == static_cast<s32>(y);
    };
    ASSERT_EQ(field_.walk.field->location->mapId, static_cast<s32>(test::kWorldFirstMap));
    EXPECT_TRUE(markAt(0, 5));
    struct Walk {
        SimButton button;
        s32 x;
        s32 z;
        u32 map;
    };
    // The steps are chosen at block borders. Going from x 31 to 32 moves the mark from block
    // column 0 to 1, and from z 191 to 192 from row 5 to 6, while z 190 to 191 stays in its block.
    const Walk walks[] = {
        { SIM_BUTTON_RIGHT, 31, 190, test::kWorldFirstMap },
        { SIM_BUTTON_RIGHT, 32, 190, test::kWorldEastMap },
        { SIM_BUTTON_DOWN, 32, 191, test::kWorldEastMap },
        { SIM_BUTTON_DOWN, 32, 192, test::kWorldDoorMap },
        { SIM_BUTTON_LEFT, 31, 192, test::kWorldSouthMap },
        { SIM_BUTTON_RIGHT, 32, 192, test::kWorldDoorMap },
    };
    for (const Walk &walk : walks) {
        SCOPED_TRACE(std::to_string(walk.x) + "," + std::to_string(walk.z));
        ASSERT_TRUE(Step(walk.button));
        ASSERT_EQ(field_.walk.field->location->x, walk.x);
        ASSERT_EQ(field_.walk.field->location->z, walk.z);
        EXPECT_EQ(field_.walk.field->location->mapId, static_cast<s32>(walk.map));
        EXPECT_TRUE(markAt(walk.x / 32, walk.z / 32));
    }
    while (field_.walk.field->location->x < test::kWorldDoorX) {
        ASSERT_TRUE(Step(SIM_BUTTON_RIGHT));
    }
    while (field_.walk.field->location->z < test::kWorldDoorZ) {
        ASSERT_TRUE(Step(SIM_BUTTON_DOWN));
    }
    EXPECT_TRUE(markAt(1, 6));
    // Down is held until the door starts its field task; the run then waits for the new map to
    // open and for the watch to settle before reading either.
    for (int i = 0; i < 60 && !FieldSystem_HasTask(field_.walk.field); ++i) {
        field_.walk.Frame({ SIM_BUTTON_DOWN });
    }
    field_.walk.RunUntilOpen(300);
    ASSERT_TRUE(field_.Settle());
    ASSERT_EQ(field_.walk.field->location->mapId, 415);
    ASSERT_EQ(WatchDevice_GetRunningApplet(field_.Device()), static_cast<s32>(kMarkerMap));
    const Location *escape = FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(field_.walk.save));
    EXPECT_EQ(escape->mapId, static_cast<s32>(test::kWorldDoorMap));
    EXPECT_TRUE(markAt(escape->x / 32, escape->z / 32));
    EXPECT_TRUE(markAt(1, 6)) << "not home's own block (0, 0)";
    ASSERT_TRUE(Step(SIM_BUTTON_LEFT));
    EXPECT_TRUE(markAt(1, 6));
}

TEST_F(MarkerMapTest, RoamersKeepTheirInitStateUntilTheFifthMapTick)
{
    constexpr u32 kListed = 342;
    constexpr u32 kOther = 380;
    // 342 has a place on the watch's map and 9999 has none, so of two active roamers one is shown.
    ASSERT_TRUE(OpenWithMarkers([](SaveData *save) {
        SpecialEncounters *encounters = SaveData_GetSpecialEncounters(save);
        RoamerRecord *first = SpecialEncounters_GetRoamer(encounters, 0);
        Roamer_SetValue(first, ROAMER_FIELD_ACTIVE, 1);
        Roamer_SetValue(first, ROAMER_FIELD_MAP, kListed);
        RoamerRecord *second = SpecialEncounters_GetRoamer(encounters, 1);
        Roamer_SetValue(second, ROAMER_FIELD_ACTIVE, 1);
        Roamer_SetValue(second, ROAMER_FIELD_MAP, 9999); // not a listed map
    }));
    auto roamersAt = [this](u32 map) {
        u32 x = 0;
        u32 y = 0;
        WatchMap_GetMapPos(map, &x, &y);
        u32 n = 0;
        for (const Shown &s : Sprites()) {
            n += s.sequence == 18 && s.x == static_cast<s32>(x) && s.y == static_cast<s32>(y) ? 1 : 0;
        }
        return n;
    };
    u32 roamers = 0;
    for (const Shown &s : Sprites()) {
        roamers += s.sequence == 18 ? 1 : 0;
    }
    EXPECT_EQ(roamers, 1u) << "the roamer on an unlisted map stays hidden";
    EXPECT_EQ(roamersAt(kListed), 1u);
    SpecialEncounters *encounters = SaveData_GetSpecialEncounters(field_.walk.save);
    // The roamer moves in the save while the map is shown, and the sprite must stay at the old
    // place for four steps more.
    Roamer_SetValue(SpecialEncounters_GetRoamer(encounters, 0), ROAMER_FIELD_MAP, kOther);
    // Going right and left in turn stays on two tiles that are known to be free, yet each step
    // counts as a tick. The fifth tick comes after the loop.
    const SimButton steps[] = { SIM_BUTTON_RIGHT, SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT, SIM_BUTTON_LEFT };
    for (const SimButton step : steps) {
        ASSERT_TRUE(Step(step));
        EXPECT_EQ(roamersAt(kListed), 1u);
    }
    ASSERT_TRUE(Step(SIM_BUTTON_RIGHT));
    EXPECT_EQ(roamersAt(kOther), 1u) << "the fifth tick reads the roamers";
}


// Group finder --------------------------------------------------------------

constexpr u32 kGroupFinder = 13;
constexpr u32 kOkSound = 1635;
constexpr u32 kRefuseSound = 1646;

// A link the test plays through the field's door: whether another link is
// up, the scan's phases and the member counts per activity code.
struct FakeLink {
    // The flags a test sets or clears to play the link. Stopping goes up with a stop and stays up
    // until the test clears it, since a real link takes time to go down.
    bool otherLink = false;
    bool typeFive = false;
    bool scanning = false;
    bool stopping = false;
    bool refuseStart = false;
    u32 starts = 0;
    u32 stops = 0;
    u32 sums[256] = {};
};
FakeLink sLink;

WatchFieldAccess FakeLinkAccess()
{
    // Begins with the field's real table, so entries not replaced below go on working as in the
    // game.
    WatchFieldAccess access = FieldWatch_Access;
    access.isMapType5 = [](FieldSystem *) { return sLink.typeFive; };
    access.startBeaconScan = [](FieldSystem *) -> u32 {
        // Refused while any link is up or still going down. refuseStart differs in that
        // isLinkActive does not show it, which lets the applet's idle check pass and the start
        // itself fail.
        if (sLink.otherLink || sLink.scanning || sLink.stopping || sLink.refuseStart) {
            return 0;
        }
        ++sLink.starts;
        sLink.scanning = true;
        return 1;
    };
    access.isBeaconScanning = []() -> u32 { return sLink.scanning ? 1 : 0; };
    access.stopBeaconScan = []() {
        ++sLink.stops;
        sLink.scanning = false;
        sLink.stopping = true;
    };
    access.isLinkActive = []() -> u32 { return sLink.otherLink || sLink.scanning || sLink.stopping ? 1 : 0; };
    // Codes from 256 on give 0 and do not read past the array.
    access.sumBeaconCounts = [](u32 code) -> u32 { return code < 256 ? sLink.sums[code] : 0; };
    return access;
}

class GroupFinderTest : public MapAppletTest {
protected:
    void SetUp() override
    {
        sLink = FakeLink {};
        // A member and not a local, because the table is registered by its address and must last
        // as long as the applet uses it.
        access_ = FakeLinkAccess();
        ASSERT_TRUE(OpenOn(kGroupFinder));
        // After the start, which registers the field's own.
        WatchDevice_RegisterFieldAccess(&access_);
        Sound_ResetEffectLog();
    }
    void TearDown() override
    {
        // The field's own table goes back before the field closes and before access_ is gone, so
        // the device is never left with the address of a destroyed member.
        WatchDevice_RegisterFieldAccess(&FieldWatch_Access);
        MapAppletTest::TearDown();
    }
    // Sprites 0-3 shown: bits.
    u32 ShownMask()
    {
        // The bits make each page one number: 1 is idle, 3 searching, 5 refused or interrupted and
        // 8 the result page. A sprite left over from another page changes the sum and fails the
        // comparison.
        u32 mask = 0;
        for (const Shown &s : Sprites()) {
            if (s.x == 112 && s.y == 150 && s.sequence == 3) {
                mask |= 1;
            } else if (s.x == 112 && s.y == 102 && s.sequence == 1) {
                mask |= 2;
            } else if (s.x == 112 && s.y == 102 && s.sequence == 2) {
                mask |= 4;
            } else if (s.x == 112 && s.y == 150 && s.sequence == 0) {
                mask |= 8;
            }
        }
        return mask;
    }
    // Hides the base class's Tap with its two coordinates, so that one is called by its full name.
    // Any touch here means the same press of the face.
    void Tap() { MapAppletTest::Tap(112, 100); }
    u32 Sounds(u32 id) { return Sound_CountLoggedEffect(id); }

    WatchFieldAccess access_ {};
};

TEST_F(GroupFinderTest, ATouchOnATypeFiveMapSearchesThenRefusesAndATouchReturnsToIdle)
{
    sLink.typeFive = true;
    EXPECT_EQ(ShownMask(), 1u) << "idle";
    Tap();
    EXPECT_EQ(ShownMask(), 3u) << "the searching look";
    EXPECT_EQ(Sounds(kOkSound), 1u);
    // With the tap's two frames this makes 57, short of the 60 the search lasts; the six that
    // follow carry it past.
    field_.Lift(55);
    EXPECT_EQ(Sounds(kRefuseSound), 0u);
    field_.Lift(6);
    EXPECT_EQ(Sounds(kRefuseSound), 1u) << "after 60 frames";
    EXPECT_EQ(ShownMask(), 5u) << "the refusal look";
    EXPECT_EQ(sLink.starts, 0u) << "no scan there";
    Tap();
    EXPECT_EQ(Sounds(kOkSound), 2u);
    EXPECT_EQ(ShownMask(), 1u);
}

TEST_F(GroupFinderTest, AStepInTheFirstSixtyFramesInterruptsAndStopsTheScan)
{
    Tap();
    field_.Lift(10);
    ASSERT_EQ(sLink.starts, 1u);
    ASSERT_TRUE(Step(SIM_BUTTON_RIGHT));
    EXPECT_EQ(Sounds(kRefuseSound), 1u);
    EXPECT_EQ(ShownMask(), 5u);
    EXPECT_EQ(sLink.stops, 1u);
    // The link is now down, and 70 frames more are longer than a whole search, so a search that
    // went on in secret would show its results.
    sLink.stopping = false;
    field_.Lift(70);
    EXPECT_EQ(ShownMask(), 5u) << "no results after an interruption";
    Tap();
    EXPECT_EQ(ShownMask(), 1u);
}

TEST_F(GroupFinderTest, NoBeaconGivesZeroInAllFourAndATouchEndsTheScan)
{
    Tap();
    field_.Lift(59);
    EXPECT_EQ(ShownMask(), 3u) << "still searching";
    field_.Lift(2);
    EXPECT_EQ(ShownMask(), 8u) << "the result page";
    // One sound for the touch and one for the result page.
    EXPECT_EQ(Sounds(kOkSound), 2u);
    for (u32 i = 0; i < GROUP_FINDER_CATEGORIES; ++i) {
        EXPECT_EQ(GroupFinder_CountCategory(i), 0u) << i;
    }
    Tap();
    EXPECT_EQ(sLink.stops, 1u);
    EXPECT_EQ(ShownMask(), 1u);
    // A touch while the scan is still stopping is refused.
    Tap();
    // The stop was asked for but the link still counts as active, so the idle check refuses the
    // touch. Once stopping is cleared, the same touch starts a second scan.
    EXPECT_EQ(Sounds(kRefuseSound), 1u);
    EXPECT_EQ(ShownMask(), 1u);
    sLink.stopping = false;
    field_.Lift();
    Tap();
    EXPECT_EQ(sLink.starts, 2u);
}

// The result page's numbers as drawn, in a font whose digits differ (7
// pixels wide) and with bank 461: the four two-digit places (x 160, rows
// 16 (i + 2) of the 24 x 20 window at column 2, row 2) all read 00 without
// a beacon; two members of activity 1 redraw the third (games) alone.
TEST_F(GroupFinderTest, NoBeaconDrawsZeroZeroInAllFourPlaces)
{
    field_.walk.Close();
    test::WriteDemoFontArchive(); // digits that read as themselves
    std::vector<test::Codes> texts;
    for (const char *text : { "FINDER", "SEARCHING", "FINDER", "NOT HERE", "STOPPED", "NEAR", "BATTLES", "MIXING",
             "GAMES", "OTHERS", "TAP" }) {
        texts.push_back(test::GameText(text));
    }
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { 461, test::BuildMessageBank(texts, 0x4611) } });
    std::optional<test::LoadedFonts> fonts;
    // Opening registers the field's own table, so the fake one is put back after it. Setting the
    // real one first keeps the closed field's table from standing in while the new one starts.
    WatchDevice_RegisterFieldAccess(&FieldWatch_Access);
    ASSERT_TRUE(OpenOn(kGroupFinder, [&fonts](SaveData *) { fonts.emplace(); }));
    WatchDevice_RegisterFieldAccess(&access_);
    const auto *map = static_cast<const u16 *>(
        Bg_GetTilemapBuffer(WatchDevice_GetBgConfig(field_.Device()), WATCH_APPLET_LAYER));
    ASSERT_NE(map, nullptr);
    // The low ten bits of a map entry are the tile number. The entry at column 2, row 2 is the
    // window's corner, so this is its first tile.
    const u32 base = map[2 * 32 + 2] & 0x3FF;
    auto place = [base](u32 i) {
        std::vector<u8> colours;
        for (u32 y = 16 * (i + 2); y < 16 * (i + 3); ++y) {
            for (u32 x = 160; x < 176; ++x) {
                // The window is 24 tiles wide. For i = 2 the rows begin at y 64, so x 160 falls in
                // tile base + 8 * 24 + 20 = base + 212.
                const u8 pair = SubBgImage[(base + (y / 8) * 24 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
                colours.push_back(static_cast<u8>(x % 2 == 0 ? pair & 0xF : pair >> 4));
            }
        }
        return colours;
    };
    auto inked = [](const std::vector<u8> &colours) { return std::count(colours.begin(), colours.end(), 1); };
    // Whether the place's two digits are drawn alike.
    auto twins = [](const std::vector<u8> &colours) {
        for (u32 y = 0; y < 16; ++y) {
            for (u32 x = 0; x < 7; ++x) {
                // The digits are 7 pixels wide, so columns 0 to 6 are held against 7 to 13 of the
                // same row. 00 gives two equal halves and 02 does not, and the number is read
                // without knowing the font.
                if (colours[y * 16 + x] != colours[y * 16 + 7 + x]) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_EQ(inked(place(0)), 0) << "no number on the idle page";
    Tap();
    field_.Lift(61);
    ASSERT_EQ(ShownMask(), 8u) << "the result page";
    const std::vector<u8> zeros = place(0);
    EXPECT_GT(inked(zeros), 0);
    EXPECT_TRUE(twins(zeros)) << "two digits alike: 00";
    for (u32 i = 1; i < GROUP_FINDER_CATEGORIES; ++i) {
        EXPECT_EQ(place(i), zeros) << "category " << i;
    }
    // Activity code 1 counts in the third category, so its place should change to 02 while the
    // other three keep the pixels of 00.
    sLink.sums[1] = 2;
    field_.Lift(31);
    EXPECT_NE(place(2), zeros) << "the games category redrawn";
    EXPECT_FALSE(twins(place(2))) << "02";
    EXPECT_EQ(place(0), zeros);
    EXPECT_EQ(place(1), zeros);
    EXPECT_EQ(place(3), zeros);
}

TEST_F(GroupFinderTest, CountsRedrawAtMostEveryThirtyFramesWithTheSound)
{
    Tap();
    field_.Lift(61);
    ASSERT_EQ(ShownMask(), 8u);
    const u32 before = Sounds(kOkSound);
    field_.Lift(40);
    EXPECT_EQ(Sounds(kOkSound), before) << "unchanged counts draw nothing";
    sLink.sums[1] = 2;
    u32 frames = 0;
    // Counts the frames until the redraw sounds. The limit of 40 ends the loop when no redraw
    // comes, and the checks below then fail.
    while (Sounds(kOkSound) == before && frames < 40) {
        field_.Lift();
        ++frames;
    }
    EXPECT_EQ(Sounds(kOkSound), before + 1);
    EXPECT_LE(frames, 30u);
    // Changed right after a redraw, so the full interval has to pass: nothing by frame 29, the
    // sound on frame 30.
    sLink.sums[1] = 3;
    field_.Lift(29);
    EXPECT_EQ(Sounds(kOkSound), before + 1) << "not twice within 30 frames";
    field_.Lift();
    EXPECT_EQ(Sounds(kOkSound), before + 2);
}

// The scanner starts nothing while another link is up: the touch is
// refused and the applet can still end.
TEST_F(GroupFinderTest, WhileAnotherLinkIsActiveATouchIsRefusedAndTheAppletStillEnds)
{
    sLink.otherLink = true;
    Tap();
    EXPECT_EQ(Sounds(kRefuseSound), 1u);
    EXPECT_EQ(Sounds(kOkSound), 0u);
    EXPECT_EQ(ShownMask(), 1u) << "idle";
    // Longer than a whole search, so a scan that began despite the refusal would have shown
    // itself.
    field_.Lift(70);
    EXPECT_EQ(ShownMask(), 1u);
    EXPECT_EQ(sLink.starts, 0u);
    // The other link is still up here. The applet waits for a link it started itself, and must not
    // be held by one it did not.
    EXPECT_TRUE(field_.SwitchNext());
}

// The scanner refusing after the idle check (another link came up in
// between): the interrupted look; the next search runs in full.
TEST_F(GroupFinderTest, AScanThatCannotStartInterruptsAndTheNextSearchRuns)
{
    sLink.refuseStart = true;
    Tap();
    field_.Lift(2);
    EXPECT_EQ(Sounds(kRefuseSound), 1u);
    EXPECT_EQ(ShownMask(), 5u);
    sLink.refuseStart = false;
    // The first touch leaves the interrupted look for idle and the second starts the search, so
    // one start is expected.
    Tap();
    EXPECT_EQ(ShownMask(), 1u);
    Tap();
    field_.Lift(62);
    EXPECT_EQ(sLink.starts, 1u);
    EXPECT_EQ(sLink.stops, 0u) << "no stop left over from the refused start";
    EXPECT_EQ(ShownMask(), 8u) << "the result page";
}

TEST_F(GroupFinderTest, ClosingWhileScanningWaitsForTheScanToStop)
{
    Tap();
    field_.Lift(5);
    WatchDevice_RequestClose(field_.Device());
    field_.Lift(20);
    // Twenty frames have passed since the close was asked for, yet the stop is requested once and
    // not on each frame of waiting.
    EXPECT_EQ(sLink.stops, 1u);
    EXPECT_NE(field_.Device(), nullptr) << "the applet waits for the link";
    sLink.stopping = false;
    // Bounded, so an applet that never ends fails the check below and does not hang the test.
    for (int i = 0; i < 120 && field_.Device() != nullptr; ++i) {
        field_.Lift();
    }
    EXPECT_EQ(field_.Device(), nullptr);
}

TEST(GroupFinderCount, EachActivityCodeCountsInItsCategoryOnly)
{
    sLink = FakeLink {};
    // Static because it is registered by address; no device is needed, as the counting goes
    // through the registered table.
    static WatchFieldAccess access = FakeLinkAccess();
    WatchDevice_RegisterFieldAccess(&access);
    const std::vector<u32> categories[] = { { 9, 13, 7, 18, 26 }, { 10 }, { 1, 2, 3, 4, 5 },
        { 0, 6, 8, 11, 12, 14, 16, 27, 28, 30, 31, 32 } };
    for (u32 code = 0; code < 256; ++code) {
        sLink = FakeLink {};
        // One code at a time holds the count 7. A category must return 7 if the code is in its
        // list and 0 otherwise, which rules out both a missing code and one counted twice.
        sLink.sums[code] = 7;
        for (u32 c = 0; c < GROUP_FINDER_CATEGORIES; ++c) {
            const bool listed = std::find(categories[c].begin(), categories[c].end(), code) != categories[c].end();
            EXPECT_EQ(GroupFinder_CountCategory(c), listed ? 7u : 0u) << "code " << code << " category " << c;
        }
    }
    for (u32 code = 0; code < 256; ++code) {
        sLink.sums[code] = 1;
    }
    // With a 1 at all 256 codes the sum is the length of the category's list, and the fourth has
    // twelve codes.
    EXPECT_EQ(GroupFinder_CountCategory(3), 12u);
    EXPECT_EQ(GroupFinder_CountCategory(4), 0u) << "no fifth category";
    // Puts the field's table back, so later tests do not run on this fake one.
    WatchDevice_RegisterFieldAccess(&FieldWatch_Access);
}

// The real link through the field's door: a tap starts the scanner and a
// step asks it to end. No radio answers in this process, so the test takes
// the link down itself; the applet then ends.
TEST_F(MapAppletTest, TheGroupFinderStartsAndStopsTheRealScanner)
{
    ASSERT_TRUE(OpenOn(kGroupFinder));
    // Runs the link's own update after each frame, so that its states can move on while the applet
    // waits.
    field_.walk.afterFrame = [] { Comm_Update(); };
    ASSERT_EQ(CommState_Exists(), 0u);
    Tap(112, 100);
    field_.Lift(5);
    ASSERT_EQ(CommState_Exists(), 1u);
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_SCANNER);
    EXPECT_EQ(CommState_GetState(), CommStateId::ScanStart);
    ASSERT_TRUE(Step(SIM_BUTTON_RIGHT));
    EXPECT_NE(CommState_GetState(), CommStateId::ScanStart) << "the scanner was told to end";
    // The applet does not end while its scanner's link exists. Both parts are therefore taken down
    // before the switch, which would otherwise not complete.
    CommState_Destroy();
    CommWireless_Free();
    EXPECT_TRUE(field_.SwitchNext()) << "the applet ended";
    field_.walk.afterFrame = nullptr;
}

// Another link already up (here the gift search): the real door refuses
// the scan, the other link is left alone and the applet ends at once.
TEST_F(MapAppletTest, TheGroupFinderLeavesAnotherRealLinkAlone)
{
    ASSERT_TRUE(OpenOn(kGroupFinder));
    field_.walk.afterFrame = [] { Comm_Update(); };
    // Started before the tap, so the applet meets a link it does not own.
    CommState_StartGiftSearch(nullptr);
    ASSERT_EQ(CommState_Exists(), 1u);
    Sound_ResetEffectLog();
    Tap(112, 100);
    field_.Lift(5);
    EXPECT_EQ(Sound_CountLoggedEffect(kRefuseSound), 1u);
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_GIFT_SEARCH);
    EXPECT_TRUE(field_.SwitchNext()) << "the applet ended with the other link up";
    // Checked again after the switch, since the applet's end is another point where it could have
    // taken the link down.
    EXPECT_EQ(CommState_GetServiceType(), COMM_SERVICE_GIFT_SEARCH);
    CommState_Destroy();
    CommWireless_Free();
    field_.walk.afterFrame = nullptr;
}

} // namespace
