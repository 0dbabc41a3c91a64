/*
 * Loads files from a fresh temporary directory through the game heaps and checks both the bytes
 * that arrive and what remains when a heap is too small. Each test resets the heaps first, so
 * neither depends on the other.
 */
#include "game/system/files/file_load.h"

#include "game/system/memory/heap.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FileLoad, TheWholeFileLandsInAHeapBlock)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    std::string contents(5000, '\0');
    for (size_t i = 0; i < contents.size(); i++) {
        // Seven is odd, so the pattern takes all 256 byte values before it repeats, and a slightly
        // shifted read shows up.
        contents[i] = static_cast<char>(i * 7);
    }
    test::WriteFile("data.bin", contents);
    void *block = File_LoadByPath(HEAP_ID_APPLICATION, "data.bin");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, contents.data(), contents.size()), 0);
    // The byte four before the block names the heap that owns it.
    EXPECT_EQ(static_cast<u8 *>(block)[-4], HEAP_ID_APPLICATION);
    Heap_Free(block);

    std::string buffer(5000, 'x');
    void *target = buffer.data();
    File_ReadByPath("data.bin", &target);
    EXPECT_EQ(buffer, contents);
}

TEST(FileLoad, AFileTheHeapCannotHoldGivesNull)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, 80, 0x400), 1);
    // The file is four times the 0x400 given to heap 80.
    test::WriteFile("big.bin", std::string(0x1000, 'b'));
    EXPECT_EQ(File_LoadByPath(80, "big.bin"), nullptr);
    // A failed load must leave no block behind.
    EXPECT_EQ(Heap_GetBlockCount(80), 0u);
}

} // namespace
