/*
 * Covers filling, sharing and freeing a string list, an array of entries closed by a terminator.
 * An entry whose text is null is free, and new strings go into the first free one. The
 * terminator's value holds the heap the list was made on. Added strings and messages are owned by
 * the list, while an added entry shares its text with the source, which decides how each list must
 * be freed.
 */
#include "game/system/menu/string_list.h"

#include "game/system/text/message_loader.h"

#include "support/assert_counter.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StringListTest : test::MenuScreen {};

TEST_F(StringListTest, EntriesFillFrontToBackAndTheTerminatorKeepsTheHeap)
{
    test::AssertCounter asserts;
    StringList *list = StringList_New(2, kHeap);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].text, nullptr);
    // Room for 2 strings means 3 entries: the terminator sits at index 2, one past the last usable
    // entry.
    EXPECT_TRUE(StringList_IsTerminator(&list[2]));
    EXPECT_EQ(list[2].value, static_cast<intptr_t>(kHeap));

    StringList_AddString(list, Letters(3), 7);
    EXPECT_NE(list[0].text, strings.back());  // a copy
    EXPECT_EQ(String_GetLength(list[0].text), 3u);
    EXPECT_EQ(list[0].value, 7);
    StringList_AddString(list, Letters(1), STRING_LIST_HEADER);
    EXPECT_EQ(list[1].value, STRING_LIST_HEADER);

    // Full: a failed check and nothing changes.
    StringList_AddString(list, Letters(2), 9);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(String_GetLength(list[1].text), 1u);
    EXPECT_TRUE(StringList_IsTerminator(&list[2]));
    EXPECT_EQ(list[2].value, static_cast<intptr_t>(kHeap));
    StringList_Free(list);
}

TEST_F(StringListTest, FreeingStopsAtTheFirstFreeEntry)
{
    const String *letter = Letters(1);
    // The letter already exists here, so the count must come back to this number once the list and
    // its three copies are gone.
    const u32 blocks = Heap_GetBlockCount(kHeap);
    StringList *list = StringList_New(3, kHeap);
    for (intptr_t value = 1; value <= 3; value++) {
        StringList_AddString(list, letter, value);
    }
    // A gap at index 1 ends the walk there, so the string at index 2 outlives
    // StringList_FreeStrings and is freed by hand below.
    String_Free(list[1].text);
    list[1].text = nullptr;
    StringList_FreeStrings(list);
    EXPECT_EQ(list[0].text, nullptr);
    ASSERT_NE(list[2].text, nullptr);
    EXPECT_EQ(String_GetLength(list[2].text), 1u);
    String_Free(list[2].text);
    Heap_Free(list);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

TEST_F(StringListTest, ANullListIsRefused)
{
    test::AssertCounter asserts;
    StringList_AddString(nullptr, Letters(1), 1);
    StringList_Free(nullptr);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(StringListTest, SharedEntriesAndMessagesFillTheFirstFreeEntry)
{
    std::vector<test::Codes> texts = { test::GameText("AB"), test::GameText("ABCD") };
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { 5, test::BuildMessageBank(texts, 77) } });
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, 5, kHeap);
    ASSERT_NE(loader, nullptr);
    StringList *owner = StringList_New(2, kHeap);
    StringList_AddFromMessage(owner, loader, 1, -7);
    // Freeing the loader before the text is read shows that the entry does not depend on it.
    MessageLoader_Free(loader);
    ASSERT_NE(owner[0].text, nullptr);
    EXPECT_EQ(String_GetLength(owner[0].text), 4u);
    EXPECT_EQ(owner[0].value, -7);

    StringList *shared = StringList_New(1, kHeap);
    StringList_AddEntry(shared, &owner[0]);
    EXPECT_EQ(shared[0].text, owner[0].text);
    EXPECT_EQ(shared[0].value, -7);
    // Only the array goes here: the text belongs to owner, and StringList_Free on both lists would
    // free it twice.
    Heap_Free(shared);
    StringList_Free(owner);
}

} // namespace
