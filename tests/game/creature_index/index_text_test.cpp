// The index's texts: which bank a language code reads, the languages
// page's buttons, and the label number of a species in each numbering.
#include "game/creature_index/index_drawing.h"
#include "game/creature_index/index_shared.h"
#include "game/creature_index/index_text.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/index_screen_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Code 2 is the own language: codes 6 and 8 get its slot 6 and its banks 0, 711 and 706, but with
// a failed check.
TEST(IndexText, ALanguageCodeChoosesItsBanksAndAnUnknownCodeReadsTheOwnLanguage)
{
    struct Case {
        u32 code;
        u32 slot;
        u32 name;
        u32 category;
        u32 description;
        int asserts;
    };
    const Case cases[] = {
        { 1, 0, 717, 723, 705, 0 },
        { 2, 6, 0, 711, 706, 0 },
        { 3, 2, 713, 719, 701, 0 },
        { 5, 3, 714, 720, 702, 0 },
        { 4, 4, 715, 721, 703, 0 },
        { 7, 5, 716, 722, 704, 0 },
        { 6, 6, 0, 711, 706, 1 },
        { 8, 6, 0, 711, 706, 1 },
    };
    for (const Case &c : cases) {
        test::AssertCounter asserts;
        EXPECT_EQ(IndexText_GetSlot(c.code), c.slot) << c.code;
        const IndexTextBanks banks = IndexText_GetBanks(c.code);
        EXPECT_EQ(banks.name, c.name) << c.code;
        EXPECT_EQ(banks.category, c.category) << c.code;
        EXPECT_EQ(banks.description, c.description) << c.code;
        // Both IndexText_GetSlot and IndexText_GetBanks check the code, so one unknown code fails
        // two checks: code 8 gives 2 * 1, and code 3 gives 0.
        EXPECT_EQ(asserts.count(), 2 * c.asserts) << c.code;
    }
}

TEST(IndexText, TheLanguageButtonsStandForCodes3547And1)
{
    const u32 expected[] = { 3, 5, 4, 7, 1 };
    for (u32 button = 0; button < 5; button++) {
        EXPECT_EQ(IndexText_GetButtonLanguage(button), expected[button]) << button;
    }
    // Buttons run from 0 to 4. Button 5 yields language 0 and exactly one failed check.
    test::AssertCounter asserts;
    EXPECT_EQ(IndexText_GetButtonLanguage(5), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

TEST(IndexText, OtherLanguagesReadNothingPastTheSpeciesAndThePageMustBeZero)
{
    // Each call breaks one rule, species 494 in the first and page 1 in the second. Each fails one
    // check and returns null, so nothing has to be freed here.
    test::AssertCounter asserts;
    EXPECT_EQ(IndexText_NewCategory(494, 3, 3), nullptr);
    EXPECT_EQ(IndexText_NewDescription(25, 3, 1, 3), nullptr);
    EXPECT_EQ(asserts.count(), 2);
}

TEST(IndexText, TheLabelNumberIsTheNationalOrTheRegionalNumber)
{
    test::TempDir dir;
    test::WriteIndexArchives();
    // One counter spans all the lookups, so the totals show which of them failed a check: species
    // 378 leaves it at 0, and species 200 raises it to 1 although both return 0.
    test::AssertCounter asserts;
    const u16 r5 = test::IndexRegionalSpecies(5);
    EXPECT_EQ(IndexDrawing_GetLabelNumber(r5, INDEX_MODE_NATIONAL), r5);
    EXPECT_EQ(IndexDrawing_GetLabelNumber(r5, INDEX_MODE_REGIONAL), 5);
    // No regional number: 0 (the no-number text), a failed check except
    // for the three species that have none.
    EXPECT_EQ(IndexDrawing_GetLabelNumber(378, INDEX_MODE_REGIONAL), 0);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(IndexDrawing_GetLabelNumber(200, INDEX_MODE_REGIONAL), 0);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
