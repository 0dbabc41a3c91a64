// The appearance choices' class names put into a string template, and the
// record screen's palette block, against small archives of their own.
#include "game/field_events/battles/trainer_appearance.h"

#include "g2d_resource/resource_file.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/g2d_file_builder.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each class name spells its own index, so a wrong name in a slot tells which class was read. Both
// tests use archives written for them, with the heaps and strings of the script fixture.
class TrainerAppearanceNames : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // Entry n of the class names reads "C" and n.
        std::vector<test::Codes> names;
        // The entries have to reach past the highest class the cases expect, which is 60.
        for (u32 n = 0; n < 100; n++) {
            names.push_back(test::GameText(test::Numbered("C", n)));
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { TRAINER_CLASS_NAME_BANK, test::BuildMessageBank(names, 0x0619) } });
    }

    static test::Codes Word(const StringTemplate *words, u32 slot)
    {
        // Reads the slot's string directly, with no formatting. A slot without a string gives
        // empty text, since null is tested before the length is asked for.
        const String *s = words->slots[slot].string;
        test::Codes codes;
        for (u32 i = 0; s != nullptr && i < String_GetLength(s); ++i) {
            codes.push_back(String_GetChars(s)[i]);
        }
        return codes;
    }
};

TEST_F(TrainerAppearanceNames, TheFourChoicesNameTheirClassesInSlotsZeroToThree)
{
    struct Case {
        u32 trainerId, gender;
        std::vector<std::string> names;
    };
    // Id 1 offers positions 1, 6, 7, 0 of the gender's rows.
    const Case cases[] = {
        { 1, 0, { "C6", "C32", "C49", "C60" } },
        { 0x12341, 1, { "C10", "C18", "C33", "C3" } },
        { 1, 2, { "C60", "C60", "C60", "C60" } }, // a gender above 1 reads row 0
    };
    for (const Case &c : cases) {
        // A new template for each case, so a slot left unwritten can't pass with the name from the
        // case before.
        StringTemplate *words = StringTemplate_New(HEAP_ID_FIELD);
        ASSERT_NE(words, nullptr);
        TrainerAppearance_SetChoiceNames(c.trainerId, c.gender, words);
        for (u32 slot = 0; slot < TRAINER_APPEARANCE_CHOICES; slot++) {
            EXPECT_EQ(Word(words, slot), test::GameChars(c.names[slot])) << c.trainerId << "/" << c.gender << "/" << slot;
        }
        StringTemplate_Free(words);
    }
    // Without a template there is nowhere to put the names; the call has to return without
    // touching one.
    TrainerAppearance_SetChoiceNames(1, 0, nullptr);
}

TEST_F(TrainerAppearanceNames, TheRecordPaletteHoldsMemberSevensColoursAndZeroBeyond)
{
    std::vector<u16> colors(256);
    for (u32 i = 0; i < colors.size(); i++) {
        // The colours run from 0x7000 to 0x70FF. They all differ, so a shifted copy shows, and
        // none is 0, so they can't be mistaken for the cleared rest of the block.
        colors[i] = static_cast<u16>(0x7000 + i);
    }
    // The members in front are empty and only bring the palette to its index in the archive.
    std::vector<test::Bytes> members(RECORD_PALETTE_MEMBER + 1, test::Bytes {});
    test::PaletteDesc full;
    full.format = 4; // 256 colours
    full.colors = colors;
    members[RECORD_PALETTE_MEMBER] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(full));
    test::WriteGameArchive(RECORD_GRAPHICS_ARCHIVE, members);
    // Counted before the load: one more block afterwards means that whatever was allocated to read
    // the file has been freed again.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    u16 *block = TrainerAppearance_LoadRecordPalette(HEAP_ID_FIELD);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Heap_GetBlockSize(block), RECORD_PALETTE_BLOCK_SIZE);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks + 1) << "only the block stays";
    for (u32 i = 0; i < 256; i++) {
        EXPECT_EQ(block[i], colors[i]) << i;
    }
    // The block size is in bytes and a colour takes two, hence the half. The part past the 256
    // colours must be cleared by the loader, not left as the heap had it.
    for (u32 i = 256; i < RECORD_PALETTE_BLOCK_SIZE / 2; i++) {
        EXPECT_EQ(block[i], 0u) << i;
    }
    // The loader hands the block over, and the caller has to free it.
    Heap_Free(block);

    // A short palette fills what it has.
    members[RECORD_PALETTE_MEMBER] = test::PaletteFile(std::vector<u16>(16, 0x1234));
    test::WriteGameArchive(RECORD_GRAPHICS_ARCHIVE, members);
    block = TrainerAppearance_LoadRecordPalette(HEAP_ID_FIELD);
    ASSERT_NE(block, nullptr);
    // With 16 colours, index 15 is the last one copied and 16 the first that must be zero, so the
    // copy follows the length of the file's palette and not a fixed 256.
    EXPECT_EQ(block[15], 0x1234u);
    EXPECT_EQ(block[16], 0u);
    Heap_Free(block);
}

} // namespace
