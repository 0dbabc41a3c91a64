// The AI program's assembler: words of a small program across two files
// (routine table, label offsets both ways, lists, names and numbers), and
// each kind of fault reported with its file and line and no words.
#include "game/battle/trainer_ai/assembler/trainer_ai_assembler.h"

#include <gtest/gtest.h>

namespace {

// Every routine table word to the label "r".
const char kTable[] = ".routine 0-31 r\n";

// Files are laid out in the order given: in the first test body.ais starts at word 33, right after
// the single word of code in table.ais. The files of one call share their labels.
TrainerAIAssembly Assemble(std::initializer_list<TrainerAISourceFile> files)
{
    return TrainerAIAssembler_Assemble(files);
}

// Puts a newline after each error, the last one too, so that one string literal can pin down the
// number, order and text of all errors. An empty list gives an empty string.
std::string Joined(const std::vector<std::string> &errors)
{
    std::string all;
    for (const std::string &e : errors) {
        all += e + "\n";
    }
    return all;
}

// The table holds absolute word positions, while a label operand holds the distance from the word
// after its whole instruction. IfHpPercentLessThan fills words 33 to 36, so its jump to later at
// 47 is stored as 47 - 37 = 10.
TEST(TrainerAIAssemblerTest, AssemblesAProgramAcrossFilesWithTheTableLabelsAndLists)
{
    const TrainerAIAssembly b = Assemble({
        { "table.ais", ".routine 0 r\n.routine 1-30 none ; a range\n.routine 31 later\nnone:\n    Return\n" },
        { "body.ais",
            "\r\n"
            "r:\t\r\n"
            "    IfHpPercentLessThan attacker, 50, later\n"
            "    IfValueInList list, none\n"
            "    AddToScore -10\n"
            "    IfStatStageLessThan attacker_partner, 0x7, 0xFFFFFFFE, r\n"
            "later:\n"
            "    IfRandomLessThan 4294967295, later\n"
            "    AddToScore -2147483648\n"
            "    LoadAbility defender_partner\n"
            "    Return\n"
            "list:\n"
            "    .list 1, 0x10, 7\n"
            "    .list\n" },
    });
    // Has to stop the test on failure: a program with errors has no words, and the indexing below
    // would read past the end.
    ASSERT_TRUE(b.errors.empty()) << Joined(b.errors);
    // r at 33: 5 (33-36), 25 (37-39), 4 (40-41), 49 (42-46); later at 47:
    // 0 (47-49), 4 (50-51), 41 (52-53), 77 (54); list at 55.
    ASSERT_EQ(b.words.size(), 55u + 4 + 1);
    EXPECT_EQ(b.words[0], 33u);
    for (u32 n = 1; n <= 30; n++) {
        EXPECT_EQ(b.words[n], 32u) << n;
    }
    EXPECT_EQ(b.words[31], 47u);
    const std::vector<u32> body(b.words.begin() + 32, b.words.end());
    // The second number of each subtraction is the word after the instruction. A jump back wraps
    // as an unsigned word, so 32 - 40 is stored as 0xFFFFFFF8.
    const std::vector<u32> want = {
        77, // none
        5, 1, 50, 47 - 37, // forward to later
        25, 55 - 40, static_cast<u32>(32 - 40), // list ahead, jump back
        4, static_cast<u32>(-10),
        49, 3, 7, 0xFFFF'FFFE, static_cast<u32>(33 - 47), // back to r
        0, 0xFFFF'FFFF, static_cast<u32>(47 - 50), // to itself
        4, 0x8000'0000,
        41, 2,
        77,
        1, 16, 7, 0xFFFF'FFFF, // list
        0xFFFF'FFFF, // an empty list
    };
    EXPECT_EQ(body, want);
}

TEST(TrainerAIAssemblerTest, EachFaultIsReportedAtItsFileAndLineAndGivesNoWords)
{
    struct Case {
        const char *source; // after the table and "r:"
        const char *error;
    };
    const Case cases[] = {
        { "AddScore 1\n", "a.ais:3: unknown opcode 'AddScore'" },
        { "addtoscore 1\n", "a.ais:3: unknown opcode 'addtoscore'" },
        { "AddToScore 1, 2\n", "a.ais:3: AddToScore takes 1 operand, given 2" },
        { "IfRandomLessThan 5\n", "a.ais:3: IfRandomLessThan takes 2 operands, given 1" },
        { "Return\nReturn 0\n", "a.ais:4: Return takes 0 operands, given 1" },
        { "IfRandomLessThan 5,\n", "a.ais:3: an operand is missing" },
        { "Jump nowhere\n", "a.ais:3: undefined label 'nowhere'" },
        { "Return\nr:\nReturn\n", "a.ais:4: label 'r' defined twice (first at a.ais:2)" },
        { "attacker:\n", "a.ais:3: label 'attacker' has the name of a battler or an opcode" },
        { "9lives:\n", "a.ais:3: bad label name '9lives'" },
        { "AddToScore 12abc\n", "a.ais:3: bad number '12abc'" },
        { "AddToScore 0x\n", "a.ais:3: bad number '0x'" },
        { "AddToScore -\n", "a.ais:3: bad number '-'" },
        { "AddToScore 4294967296\n", "a.ais:3: bad number '4294967296'" },
        { "AddToScore 0x100000000\n", "a.ais:3: bad number '0x100000000'" },
        { "AddToScore -2147483649\n", "a.ais:3: bad number '-2147483649'" },
        { "AddToScore +5\n", "a.ais:3: bad number '+5'" },
        { "Return\n.list 1, two\n", "a.ais:4: bad number 'two' in a list" },
        { "Return\n.list 1, -1\n", "a.ais:4: 0xFFFFFFFF ends a list and cannot be one of its values" },
        { ".routine 0 r\n", "a.ais:3: routine table word 0 given twice (first at a.ais:1)" },
        { ".routine 32 r\n", "a.ais:3: bad routine table word '32' (0-31, or N-M)" },
        { ".routine 5-2 r\n", "a.ais:3: bad routine table word '5-2' (0-31, or N-M)" },
        { ".routine 5\n", "a.ais:3: .routine needs a table word and a label" },
    };
    for (const Case &k : cases) {
        const TrainerAIAssembly a = Assemble({ { "a.ais", std::string(kTable) + "r:\n" + k.source } });
        // Exactly one error also shows that a fault brings no follow-up errors, and it keeps
        // errors[0] below within the vector.
        ASSERT_EQ(a.errors.size(), 1u) << k.source << Joined(a.errors);
        EXPECT_EQ(a.errors[0], k.error) << k.source;
        EXPECT_TRUE(a.words.empty()) << k.source;
    }
}

TEST(TrainerAIAssemblerTest, TheRoutineTableMustNameEveryWordAndKnownLabels)
{
    // Across files; labels are global, so the table may name a later file's.
    const TrainerAIAssembly missing = Assemble({
        { "table.ais", ".routine 0-29 r\n.routine 31 gone\n" },
        { "r.ais", "r:\n  Return\n" },
    });
    // Word 30 has no line of its own, so its error carries table.ais:2, here the last .routine
    // line.
    EXPECT_EQ(Joined(missing.errors),
        "table.ais:2: routine table word 30 not given\n"
        "table.ais:2: undefined label 'gone'\n");
    EXPECT_TRUE(missing.words.empty());

    const TrainerAIAssembly none = Assemble({ { "only.ais", "r:\n  Return\n" } });
    ASSERT_EQ(none.errors.size(), 32u);
    EXPECT_EQ(none.errors[31], "only.ais:1: routine table word 31 not given");

    // The blank line and the comment line count as lines, which puts the second r at other.ais:3.
    const TrainerAIAssembly twice = Assemble({
        { "table.ais", std::string(kTable) + "r:\n  Return\n" },
        { "other.ais", "\n; the same label in a second file\nr:\n  Return\n" },
    });
    EXPECT_EQ(Joined(twice.errors), "other.ais:3: label 'r' defined twice (first at table.ais:2)\n");
}

TEST(TrainerAIAssemblerTest, EveryFaultOfASourceIsReportedInOnePass)
{
    const TrainerAIAssembly a = Assemble({ { "a.ais",
        std::string(kTable) + "r:\n  Nope\n  Jump far\n  AddToScore\n  Return\n" } });
    EXPECT_EQ(Joined(a.errors),
        "a.ais:3: unknown opcode 'Nope'\n"
        "a.ais:5: AddToScore takes 1 operand, given 0\n"
        "a.ais:4: undefined label 'far'\n");
}

TEST(TrainerAIAssemblerTest, WordsFormatAsAnInitialiserListEightALine)
{
    // Nine words are the shortest list that needs a second row. It shows that a short row still
    // ends in a comma and a newline.
    std::vector<u32> words(9, 0);
    words[0] = 0xFFFF'FFFF;
    words[8] = 77;
    EXPECT_EQ(TrainerAIAssembler_FormatWords(words),
        "0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,\n"
        "0x0000004D,\n");
}

} // namespace
