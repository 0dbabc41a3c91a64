/*
 * Finds which move a machine item teaches. Hidden machine moves are fixed in this code, while the
 * 92 technical machine moves are read from the program file the first time one is asked for and
 * kept in gMachineMoves afterwards. The table is located by searching for the hidden machines'
 * row, which directly follows it.
 */
#include "game/data/items/item.h"

#include "fs/fs_file.h"
#include "game/data/kinds/move_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr u32 kTechniqueMachineCount = 92;
constexpr u16 kHiddenMachineMoves[] = { 15, 19, 57, 70, 432, 249, 127, 431 };
constexpr const char *kProgramPath = "arm9.bin";

struct MachineMoves {
    bool searched = false;
    u16 moves[kTechniqueMachineCount] = {};
};

MachineMoves gMachineMoves;

// Gives an empty vector when the file cannot be opened or read; a short read trims the vector to
// the bytes received.
std::vector<u8> ReadProgram()
{
    std::vector<u8> bytes;
    FsFile file;
    FS_InitFile(&file);
    if (FS_OpenFile(&file, kProgramPath) != 1) {
        return bytes;
    }
    bytes.resize(FS_GetFileLength(&file));
    s32 read = bytes.empty() ? 0 : FS_ReadFile(&file, bytes.data(), static_cast<s32>(bytes.size()));
    bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    FS_CloseFile(&file);
    return bytes;
}

// The 92 entries stored just before the hidden machines' row; a value that
// is no move is taken as 0.
void SearchProgram()
{
    // Set before the search so that a failed one is not repeated on each call; the moves then stay
    // 0.
    gMachineMoves.searched = true;
    std::vector<u8> program = ReadProgram();
    u8 pattern[sizeof kHiddenMachineMoves];
    for (u32 i = 0; i < std::size(kHiddenMachineMoves); i++) {
        // Each move is laid out low byte first, as in the file: 432 becomes 0xB0, 0x01.
        pattern[2 * i] = static_cast<u8>(kHiddenMachineMoves[i]);
        pattern[2 * i + 1] = static_cast<u8>(kHiddenMachineMoves[i] >> 8);
    }
    constexpr size_t kBefore = 2 * kTechniqueMachineCount;
    // The row needs 184 bytes before it and 16 of its own, so a program under 200 bytes cannot
    // hold both. The check also keeps the search's starting point inside the vector.
    if (program.size() < kBefore + sizeof pattern) {
        return;
    }
    // Starting 184 bytes in guarantees that stepping back from a match stays within the file.
    auto found = std::search(program.begin() + kBefore, program.end(), std::begin(pattern), std::end(pattern));
    if (found == program.end()) {
        return;
    }
    const u8 *row = &*(found - kBefore);
    for (u32 i = 0; i < kTechniqueMachineCount; i++) {
        u32 move = row[2 * i] | (row[2 * i + 1] << 8);
        gMachineMoves.moves[i] = static_cast<u16>(move < MOVE_COUNT ? move : 0);
    }
}

} // namespace

u32 Item_GetTmMove(u32 item)
{
    if (item < ITEM_MACHINE_FIRST || item >= ITEM_MACHINE_FIRST + ITEM_MACHINE_COUNT) {
        return 0;
    }
    u32 machine = item - ITEM_MACHINE_FIRST;
    if (machine >= kTechniqueMachineCount) {
        // Hidden machines follow the 92 others, so machine 92 is index 0 here and gives move 15.
        return kHiddenMachineMoves[machine - kTechniqueMachineCount];
    }
    if (!gMachineMoves.searched) {
        SearchProgram();
    }
    return gMachineMoves.moves[machine];
}

bool Move_IsHmMove(u32 move)
{
    return move != 0 && std::find(std::begin(kHiddenMachineMoves), std::end(kHiddenMachineMoves), move) != std::end(kHiddenMachineMoves);
}

bool Move_IsHiddenMachineMove(u32 move)
{
    return Move_IsHmMove(move);
}

bool Move_IsUnforgettable(u32 move)
{
    return Move_IsHmMove(move);
}
