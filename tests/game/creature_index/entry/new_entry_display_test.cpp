// The new entry's contents by case: which type icons it makes, which data
// set and footprint species 487's forms read, the label's numbering, the
// description's position, and caught creatures the tables do not hold.
// The capture task's flow through it is tested with the battle.
#include "game/creature_index/entry/new_entry_display.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/kinds/index_data.h"
#include "game/creature_index/index_text.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/creature_data_tree.h"
#include "support/creature_picture_fixture.h"
#include "support/game_heaps.h"
#include "support/index_screen_data.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the new entry display over small generated archives and reads its fields, sprites and
// window pixels directly. SetUp writes the data and makes the shared managers, Show turns a
// species, form and numbering into a display, and the tests compare what that display holds. Apart
// from the out-of-table test, nothing runs a frame, so what they read must be in place when
// NewEntryDisplay_New returns. Each display is deleted, and the pictures cleared, before Show uses
// the same record and managers again.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// Keeps the default record, types 1 and 1, and is also the valid species that Show initialises the
// record with.
constexpr u32 kOneType = 16;
constexpr u32 kSharedIcon = 20;   // types 7 and 9, one icon
constexpr u32 kTwoIcons = 21;     // types 1 and 2
constexpr u32 kLongWords = 22;    // a description line wider than 240 pixels
constexpr u32 k487 = 487;

class NewEntryDisplayTest : public testing::Test {
protected:
    test::TempDir dir_;
    BgConfig *bg_ = nullptr;
    PaletteData *palette_ = nullptr;
    CreatureSpriteManager *pictures_ = nullptr;
    CreatureRecord *creature_ = nullptr;

    void SetUp() override
    {
        test::ResetGameHeaps();
        // The display's progress to ready runs from the main task list, so the lists must exist
        // before Show is called.
        SysTask_InitSystemLists();
        test::WriteCreatureKindArchives({});
        // Indexed by species. Species without an override below have type 1 twice, which is what
        // makes kOneType a one-icon case.
        std::vector<test::Bytes> kinds(test::kCreatureDataSpecies, test::SpeciesRecord({ .types = { 1, 1 } }));
        kinds[kSharedIcon] = test::SpeciesRecord({ .types = { 7, 9 } });
        kinds[kTwoIcons] = test::SpeciesRecord({ .types = { 1, 2 } });
        test::WriteGameArchive(2, kinds);
        test::WriteCreaturePictureArchives();
        // Form 0 of 487 finds no footprint of its own: only species 11's is there for it.
        test::WriteIndexArchives({ .emptyFootprints = { k487 + 3 } });
        test::WriteLetterFontArchive();
        test::WriteDefaultSpriteAnimation();
        std::map<u32, std::vector<u8>> banks = test::IndexTextBanks();
        std::vector<test::Codes> words(test::kCreatureDataSpecies, test::GameText("SHORT WORDS"));
        // Forty wide letters with no line break, so the whole text counts as one line when its
        // width is measured.
        words[kLongWords] = test::GameText(std::string(40, 'W'));
        // Takes the place of the usual bank 706, with one description per species at the species'
        // own index.
        banks[706] = test::BuildMessageBank(words, 0x706);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        Font_InitManager();
        Font_Load(0, kHeap);
        GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
        PlttTransfer_Init(16, kHeap);
        VramTransfer_Init(16, kHeap);
        bg_ = Bg_NewConfig(kHeap);
        palette_ = PaletteData_New(kHeap);
        PaletteData_AllocBuffers(palette_, PALETTE_KIND_MAIN_BG, 512, kHeap);
        PaletteData_AllocBuffers(palette_, PALETTE_KIND_MAIN_OBJ, 512, kHeap);
        pictures_ = CreatureSprite_NewManager(kHeap);
        creature_ = Creature_New(kHeap);
    }

    void TearDown() override
    {
        Heap_Free(creature_);
        CreatureSprite_FreeManager(pictures_);
        PaletteData_Free(palette_);
        // The tilemap buffers are reached through bg_, so they have to go before the config itself
        // is freed.
        for (u32 layer = 0; layer < 4; layer++) {
            Bg_FreeTilemapBuffer(bg_, layer);
        }
        Heap_Free(bg_);
        VramTransfer_Free();
        PlttTransfer_Free();
        GlobalOam_Free();
        Font_Unload(0);
    }

    // The caller owns the result and must pass it to NewEntryDisplay_Delete. The args struct lives
    // only for the duration of the call, while the record and the managers it points to belong to
    // the fixture.
    NewEntryDisplay *Show(u32 species, u32 form = 0, u32 national = 0)
    {
        // Initialises with a species the tables hold and overwrites it afterwards, so values such
        // as 494 or 65535 never pass through Creature_Init.
        Creature_Init(creature_, kOneType, 10, 0, 0, 0, 0, 0);
        Creature_SetValue(creature_, CREATURE_VALUE_SPECIES, &species);
        Creature_SetValue(creature_, CREATURE_VALUE_FORM, &form);
        const NewEntryDisplayArgs args { bg_, palette_, pictures_, kHeap, creature_, national };
        return NewEntryDisplay_New(&args);
    }

    // The leftmost written pixel of the window's rows [top, top + 16).
    static s32 LeftmostPixel(const NewEntryDisplay *d, u32 top)
    {
        const Window &w = d->drawing.textWindow;
        const auto *pixels = static_cast<const u8 *>(w.pixels);
        // Columns are the outer loop, so the first written pixel found is the leftmost one. The
        // width is in tiles of 8 pixels, and the window must reach down to row top + 15.
        for (u32 x = 0; x < w.width * 8u; x++) {
            for (u32 y = top; y < top + 16; y++) {
                const u32 tile = (y / 8) * w.width + x / 8;
                // A tile takes 32 bytes, 4 per row, with two pixels in a byte and the left one in
                // the low half. For x 9, y 138 this is tile 17 * width + 1, byte 8 of it, high
                // half.
                const u8 byte = pixels[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
                if (((x % 2 != 0 ? byte >> 4 : byte) & 0xF) != 0) {
                    return static_cast<s32>(x);
                }
            }
        }
        // Nothing is written in these rows. No real column is negative, so a caller can tell this
        // from a line starting at 0.
        return -1;
    }
};

TEST_F(NewEntryDisplayTest, TypesMakeOneIconWhenTheyShareOneAndDeletionSkipsTheMissingSecond)
{
    struct Case {
        u32 species;
        s32 first;
        s32 second;  // -1: no second sprite
    };
    // The middle case separates comparing icons from comparing types: 7 and 9 differ, yet must
    // give a single sprite with animation 7. Types 1 and 2 give animations 6 and 14.
    const Case cases[] = { { kOneType, 6, -1 }, { kSharedIcon, 7, -1 }, { kTwoIcons, 6, 14 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.species);
        NewEntryDisplay *d = Show(c.species);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->typeIcons[0], nullptr);
        EXPECT_EQ(SpriteHandle_GetAnimation(d->typeIcons[0]), c.first);
        if (c.second < 0) {
            EXPECT_EQ(d->typeIcons[1], nullptr);
        } else {
            ASSERT_NE(d->typeIcons[1], nullptr);
            EXPECT_EQ(SpriteHandle_GetAnimation(d->typeIcons[1]), c.second);
        }
        EXPECT_NE(d->categoryPlate, nullptr);
        EXPECT_NE(d->categoryText, nullptr);
        EXPECT_NE(d->footprint, nullptr);
        // For the first two cases typeIcons[1] is null here, so deletion has to cope with an
        // absent second sprite.
        NewEntryDisplay_Delete(d);
        // The manager outlives the display, so it is emptied before the next round's Show.
        CreatureSprite_DeleteAll(pictures_);
    }
}

TEST_F(NewEntryDisplayTest, Species487ReadsTheAlternateSetInForm0AndSpecies11sFootprintInOtherForms)
{
    struct Case {
        u32 species;
        u32 form;
        u32 heightBank;
        u32 weightBank;
        bool footprint;
    };
    // Form 9 is no form of 487: it is read as any form above 0.
    const Case cases[] = { { k487, 0, 710, 708, false }, { k487, 1, 709, 707, true }, { k487, 9, 709, 707, true },
        { kOneType, 0, 709, 707, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.species) + " form " + std::to_string(c.form));
        test::AssertCounter asserts;
        NewEntryDisplay *d = Show(c.species, c.form);
        ASSERT_NE(d, nullptr);
        // The bank getters take no display: they report shared state left by the latest Show. Form
        // 0 comes first and selects 710 and 708, so the later cases also prove that the choice is
        // switched back to 709 and 707.
        EXPECT_EQ(IndexData_GetBankB(), c.heightBank);
        EXPECT_EQ(IndexData_GetBankA(), c.weightBank);
        // Only presence is compared. Form 0's own member is empty, so a footprint for forms 1 and
        // 9 must have come from another one.
        EXPECT_EQ(d->footprint != nullptr, c.footprint);
        NewEntryDisplay_Delete(d);
        CreatureSprite_DeleteAll(pictures_);
    }
}

TEST_F(NewEntryDisplayTest, TheLabelNumbersByTheIndexModeAndAWideDescriptionStartsAtTheMargin)
{
    for (u32 national : { 0u, 1u }) {
        NewEntryDisplay *d = Show(kOneType, 0, national);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->drawing.label.modeShown, static_cast<s32>(national));
        EXPECT_EQ(d->drawing.label.speciesShown, static_cast<s32>(kOneType));
        NewEntryDisplay_Delete(d);
        CreatureSprite_DeleteAll(pictures_);
    }
    String *shortWords = IndexText_NewDescription(kOneType, INDEX_TEXT_OWN_LANGUAGE, 0, kHeap);
    ASSERT_NE(shortWords, nullptr);
    // Measured with the font loaded in SetUp, so the expected centre follows the glyph widths
    // instead of a fixed number.
    const s32 shortWidth = static_cast<s32>(Font_GetMaxLineWidth(0, shortWords, 0));
    String_Free(shortWords);
    String *longWords = IndexText_NewDescription(kLongWords, INDEX_TEXT_OWN_LANGUAGE, 0, kHeap);
    ASSERT_NE(longWords, nullptr);
    // Guards the test data: below 240 pixels the long text would not exercise the margin case at
    // all.
    ASSERT_GE(Font_GetMaxLineWidth(0, longWords, 0), 240u);
    String_Free(longWords);
    NewEntryDisplay *d = Show(kOneType);
    // The pixels are read before the deletion, since the window is part of the display.
    const s32 shortLeft = LeftmostPixel(d, 136);
    NewEntryDisplay_Delete(d);
    CreatureSprite_DeleteAll(pictures_);
    d = Show(kLongWords);
    const s32 longLeft = LeftmostPixel(d, 136);
    NewEntryDisplay_Delete(d);
    // A -1 would make the sum below meaningless. If the short line were 60 wide, it would start at
    // 128 - 30 = 98; ink at 99 and, for the long line, at 9 would leave 1 on both sides.
    ASSERT_GE(shortLeft, 0);
    // The same glyph offset from the start of either line.
    EXPECT_EQ(longLeft - 8, shortLeft - (128 - shortWidth / 2));
}

TEST_F(NewEntryDisplayTest, ACaughtSpeciesOutsideTheTablesShowsNoFootprintTypesOrNumber)
{
    // Zero, a number just past the tables, and the largest 16-bit value.
    for (u32 species : { 0u, 494u, 65535u }) {
        SCOPED_TRACE(species);
        NewEntryDisplay *d = Show(species);
        ASSERT_NE(d, nullptr);
        // Each of these numbers is turned into species 0, and the absent parts checked below go
        // with that.
        EXPECT_EQ(d->species, 0u);
        EXPECT_EQ(d->footprint, nullptr);
        EXPECT_EQ(d->typeIcons[0], nullptr);
        EXPECT_EQ(d->typeIcons[1], nullptr);
        EXPECT_EQ(d->drawing.label.text, nullptr);
        // The task still runs to ready.
        for (int frame = 0; frame < 200 && !NewEntryDisplay_IsReady(d); frame++) {
            // One frame's work in order: the task steps, the pictures are drawn, then the queued
            // transfers run.
            SysTask_RunList(SysTask_GetMainList());
            CreatureSprite_DrawAll(pictures_);
            VramTransfer_RunAll();
        }
        // The loop also ends after 200 frames, so a task that never becomes ready fails here
        // instead of hanging the test.
        EXPECT_TRUE(NewEntryDisplay_IsReady(d));
        NewEntryDisplay_Delete(d);
        CreatureSprite_DeleteAll(pictures_);
    }
}

} // namespace
