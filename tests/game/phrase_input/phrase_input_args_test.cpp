// The phrase input's argument record: the starting value by mode, the
// change test and the result written on confirmation.
#include "game/phrase_input/phrase_input_args.h"

#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

namespace {

// Short alias for the value an empty word slot holds; the expected values below use it.
constexpr u16 kNone = PHRASE_WORD_NONE;

// The heaps are rebuilt before each test because every record is allocated from
// HEAP_ID_APPLICATION and freed by the test itself.
struct PhraseInputArgsTest : testing::Test {
    void SetUp() override { test::ResetGameHeaps(); }
};

TEST_F(PhraseInputArgsTest, ANewRecordIsCancelledAndUnchangedWithItsModesStartingValue)
{
    // Modes 0 and 1 start from two empty words, mode 2 from a sentence, so the loop reads back
    // only the part that belongs to the mode.
    for (u32 mode : { 0u, 1u, 2u }) {
        PhraseInputArgs *args = PhraseInputArgs_New(mode, 0, nullptr, HEAP_ID_APPLICATION);
        ASSERT_NE(args, nullptr);
        EXPECT_EQ(PhraseInputArgs_IsCancelled(args), 1u);
        EXPECT_EQ(PhraseInputArgs_IsChanged(args), 0u);
        EXPECT_EQ(PhraseInputArgs_AcceptsUnchanged(args), 0u);
        EXPECT_EQ(PhraseInputArgs_IsGameCleared(args), 0u) << "no check registered";
        if (mode == 2) {
            Sentence sentence;
            PhraseInputArgs_GetSentence(args, &sentence);
            EXPECT_EQ(sentence.kind, 3);
            EXPECT_EQ(sentence.words[0], kNone);
            EXPECT_EQ(sentence.words[1], kNone);
        } else {
            u16 w0 = 0;
            u16 w1 = 0;
            PhraseInputArgs_GetWords(args, &w0, &w1);
            EXPECT_EQ(w0, kNone);
            EXPECT_EQ(w1, kNone);
        }
        PhraseInputArgs_Free(args);
    }
}

TEST_F(PhraseInputArgsTest, TheGameClearedCheckRegisteredIsAskedAtCreation)
{
    // This check answers true for any save, so the 0 expected below can only come from the null
    // save. The registration takes no record: it is shared state, and a captureless lambda fits
    // because it converts to a plain function pointer.
    PhraseInputArgs_RegisterGameClearedCheck([](SaveData *) { return true; });
    PhraseInputArgs *withoutSave = PhraseInputArgs_New(0, 0, nullptr, HEAP_ID_APPLICATION);
    EXPECT_EQ(PhraseInputArgs_IsGameCleared(withoutSave), 0u) << "nothing to ask without a save";
    PhraseInputArgs_Free(withoutSave);
    // Registering null removes the check again, so it does not outlive this test.
    PhraseInputArgs_RegisterGameClearedCheck(nullptr);
}

// One confirmation: the value a record starts with, the result written over it, and whether that
// counts as a change in the given mode. Words and sentence are both filled in for every mode, so a
// comparison that looks at the wrong part gives the wrong flag.
struct ResultCase {
    const char *name;
    u8 mode;
    u16 start[2];
    Sentence startSentence;
    u16 result[2];
    Sentence resultSentence;
    u32 changed;
};

class PhraseInputArgsResultTest : public PhraseInputArgsTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(PhraseInputArgsResultTest, TheResultIsStoredWhateverTheModeAndChangedComparesByMode)
{
    const ResultCase &c = GetParam();
    PhraseInputArgs *args = PhraseInputArgs_New(c.mode, 0, nullptr, HEAP_ID_APPLICATION);
    PhraseInputArgs_SetWords(args, c.start[0], c.start[1]);
    PhraseInputArgs_SetSentence(args, &c.startSentence);
    // From here the getters that gave the starting value give the result, and the record no longer
    // counts as cancelled.
    PhraseInputArgs_SetResult(args, c.result[0], c.result[1], &c.resultSentence);
    EXPECT_EQ(PhraseInputArgs_IsCancelled(args), 0u);
    EXPECT_EQ(PhraseInputArgs_IsChanged(args), c.changed);
    u16 w0 = 0;
    u16 w1 = 0;
    PhraseInputArgs_GetWords(args, &w0, &w1);
    EXPECT_EQ(w0, c.result[0]);
    EXPECT_EQ(w1, c.result[1]) << "both slots are written in every mode";
    Sentence sentence;
    PhraseInputArgs_GetSentence(args, &sentence);
    EXPECT_TRUE(Sentence_Equals(&sentence, &c.resultSentence));
    // Resetting brings back the flags of a new record, cancelled and unchanged, even where the
    // result had differed.
    PhraseInputArgs_ResetResult(args);
    EXPECT_EQ(PhraseInputArgs_IsCancelled(args), 1u);
    EXPECT_EQ(PhraseInputArgs_IsChanged(args), 0u);
    PhraseInputArgs_Free(args);
}

// The two sentences differ only in their first word, 10 against 11, so Sentence_Equals has to look
// at the words to tell them apart.
constexpr Sentence kA { 1, 3, { 10, kNone } };
constexpr Sentence kB { 1, 3, { 11, kNone } };

// The "same" cases change what their mode ignores. In oneWordSame the second word goes from 9 to 7
// and the sentence from kA to kB, yet changed stays 0 because mode 0 compares the first word
// alone. Mode 7 compares nothing, so 5, 9 becoming 1, 2 is still unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, PhraseInputArgsResultTest,
    testing::Values(ResultCase { "oneWordSame", 0, { 5, 9 }, kA, { 5, 7 }, kB, 0 },
        ResultCase { "oneWordOther", 0, { 5, 9 }, kA, { 6, 9 }, kA, 1 },
        ResultCase { "twoWordsSame", 1, { 5, 9 }, kA, { 5, 9 }, kB, 0 },
        ResultCase { "twoWordsSecondOther", 1, { 5, 9 }, kA, { 5, 8 }, kA, 1 },
        ResultCase { "sentenceSame", 2, { 5, 9 }, kA, { 1, 2 }, kA, 0 },
        ResultCase { "sentenceOther", 2, { 5, 9 }, kA, { 5, 9 }, kB, 1 },
        ResultCase { "modeUnknown", 7, { 5, 9 }, kA, { 1, 2 }, kA, 0 }),
    [](const testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });

TEST_F(PhraseInputArgsTest, TheInitialValueCopiesOnlyWhatTheModeUses)
{
    struct Case {
        u8 mode;
        u16 expected[2];
        bool sentence;
    };
    for (const Case &c : { Case { 0, { 5, 0x1111 }, false }, Case { 1, { 5, 9 }, false }, Case { 2, { 0x1111, 0x1111 }, true },
             Case { 9, { 0x1111, 0x1111 }, false } }) {
        PhraseInputArgs *args = PhraseInputArgs_New(c.mode, 0, nullptr, HEAP_ID_APPLICATION);
        PhraseInputArgs_SetWords(args, 5, 9);
        PhraseInputArgs_SetSentence(args, &kA);
        // Filler values show which outputs were written. Mode 0 writes 5 to the first word and
        // leaves 0x1111 in the second; mode 9 leaves both words and the sentence's 0x2222 as they
        // were.
        u16 words[2] = { 0x1111, 0x1111 };
        Sentence sentence { 0x2222, 0, { 0, 0 } };
        PhraseInputArgs_GetInitialValue(args, &words[0], &words[1], &sentence);
        EXPECT_EQ(words[0], c.expected[0]) << "mode " << int(c.mode);
        EXPECT_EQ(words[1], c.expected[1]) << "mode " << int(c.mode);
        EXPECT_EQ(sentence.kind, c.sentence ? 1 : 0x2222) << "mode " << int(c.mode);
        PhraseInputArgs_Free(args);
    }
}

} // namespace
