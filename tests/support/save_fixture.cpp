#include "support/save_fixture.h"

#include "game/system/frame/clock.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "port/save_file.h"
#include "support/club_matching_script.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <cstring>
#include <fstream>

namespace test {

namespace {

u8 PatternByte(u32 offset, u8 tag)
{
    return static_cast<u8>(offset * 7 + (offset >> 8) + tag * 31u);
}

// Block 10's flags byte stays as it is: with its first bit set the load
// would read extra areas through the pattern's link records and rewrite
// them.
bool IsPatterned(u32 block, u32 i)
{
    return !(block == SAVE_BLOCK_MISC_DATA && i == 1869);
}

} // namespace

SaveData *StartSaveContainer()
{
    ResetGameHeaps();
    // The program reads the clock before anything asks it the date.
    Clock_Init();
    // The container over the port's "save.bin", as the program runs it.
    Port_InstallGame();
    // The start-up registers the real club screen: a script set before
    // stays in its place.
    ClubMatchingScript_KeepInPlace();
    return SaveData_Init();
}

void FillSaveImage(SaveData *save, u8 tag)
{
    for (u32 n = 0; n < SAVE_BLOCK_COUNT; n++) {
        const SaveBlockInfo &block = save->blocks[n];
        u32 data = kSaveBlockTable[n].getSize();
        for (u32 i = 0; i < data; i++) {
            if (IsPatterned(n, i)) {
                save->image[block.offset + i] = PatternByte(block.offset + i, tag);
            }
        }
    }
}

bool SavePageHolds(const SaveData *save, u32 page, u8 tag)
{
    for (u32 n = 0; n < SAVE_BLOCK_COUNT; n++) {
        const SaveBlockInfo &block = save->blocks[n];
        if (block.page != page) {
            continue;
        }
        u32 data = kSaveBlockTable[n].getSize();
        for (u32 i = 0; i < data; i++) {
            if (IsPatterned(n, i) && save->image[block.offset + i] != PatternByte(block.offset + i, tag)) {
                return false;
            }
        }
    }
    return true;
}

std::vector<u8> ReadSaveFile()
{
    return ReadBytes(SAVE_FILE_PATH);
}

u32 ReadSaveWord(u32 offset)
{
    std::vector<u8> bytes = ReadSaveFile();
    u32 word = 0;
    if (offset + 4 <= bytes.size()) {
        std::memcpy(&word, bytes.data() + offset, 4);
    }
    return word;
}

void CorruptSaveByte(u32 offset)
{
    std::fstream file(SAVE_FILE_PATH, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(offset);
    char byte = 0;
    file.read(&byte, 1);
    byte = static_cast<char>(~byte);
    file.seekp(offset);
    file.write(&byte, 1);
}

void SetSaveLoadFlags(SaveData *save, u32 flags)
{
    save->loadFlags = flags;
}

} // namespace test
