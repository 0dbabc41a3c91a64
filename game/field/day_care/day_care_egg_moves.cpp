/*
 * Answers which egg moves a species has, from one shared table that is filled on first use. The
 * table comes from a search of the program files, from values handed in, or from a short built-in
 * list when the search does not give exactly one match. Lookups then scan the table for the
 * species' group.
 */
#include "game/field/day_care/day_care_egg_moves.h"

#include "game/field/map/program_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr u16 kGroupBase = 20000;

// These 39 values serve twice: as the pattern the search looks for and as the whole table when the
// search fails.
constexpr u16 kKnownGroups[] = {
    20001, 113, 130, 219, 204, 80, 345, 320, 174, 275, 267, 133, 437,
    20004, 187, 246, 157, 44, 200, 251, 14, 349, 242, 407, 232, 394,
    20007, 243, 114, 54, 193, 175, 287, 300, 281, 330, 252, 392, 453,
};

// Entries of values from count onward may be left over from an earlier fill and must not be read.
struct Table {
    bool located = false;
    EggMoveSource source = EGG_MOVE_SOURCE_KNOWN_GROUPS;
    u16 values[EGG_MOVE_TABLE_SIZE] = {};
    u32 count = 0;
};

Table sTable;

void UseKnownGroups()
{
    std::copy(std::begin(kKnownGroups), std::end(kKnownGroups), sTable.values);
    sTable.count = static_cast<u32>(std::size(kKnownGroups));
    sTable.source = EGG_MOVE_SOURCE_KNOWN_GROUPS;
}

u16 GetU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// Reads 78 bytes, so the caller must make sure that many remain.
bool StartsWithKnownGroups(const u8 *bytes)
{
    for (u32 i = 0; i < std::size(kKnownGroups); i++) {
        if (GetU16(bytes + 2 * i) != kKnownGroups[i]) {
            return false;
        }
    }
    return true;
}

const Table &GetTable()
{
    if (!sTable.located) {
        EggMoves_LocateTable();
    }
    return sTable;
}

} // namespace

// Tries every even offset that still has a full table of 3,818 bytes after it. With several
// matches the first offset is returned, so callers must check the count.
s64 EggMoves_FindTable(const u8 *bytes, u32 size, u32 *matches)
{
    constexpr u32 kRunSize = EGG_MOVE_TABLE_SIZE * 2;
    s64 found = -1;
    u32 count = 0;
    if (bytes != nullptr && size >= kRunSize) {
        for (u32 offset = 0; offset <= size - kRunSize; offset += 2) {
            if (StartsWithKnownGroups(bytes + offset)) {
                if (count == 0) {
                    found = offset;
                }
                count++;
            }
        }
    }
    if (matches != nullptr) {
        *matches = count;
    }
    return found;
}

void EggMoves_LocateTable()
{
    // Set before the search, so a failed search is not repeated on each lookup.
    sTable.located = true;
    u32 total = 0;
    for (const std::string &path : ProgramFiles_GetPaths()) {
        std::vector<u8> bytes = ProgramFiles_Read(path);
        u32 matches = 0;
        const s64 at = EggMoves_FindTable(bytes.data(), static_cast<u32>(bytes.size()), &matches);
        // Only the first match is copied, but counting goes on through the other files, since a
        // second match anywhere makes the result ambiguous.
        if (matches != 0 && total == 0) {
            for (u32 i = 0; i < EGG_MOVE_TABLE_SIZE; i++) {
                sTable.values[i] = GetU16(bytes.data() + at + 2 * i);
            }
        }
        total += matches;
    }
    if (total == 1) {
        sTable.count = EGG_MOVE_TABLE_SIZE;
        sTable.source = EGG_MOVE_SOURCE_PROGRAM;
        return;
    }
    std::printf("The egg-move table was %s in the program files; only its first three groups are used.\n",
        total == 0 ? "not found" : "found more than once");
    std::fflush(stdout);
    UseKnownGroups();
}

void EggMoves_SetTable(const u16 *values, u32 count)
{
    // Keeps a later lookup from starting a search that would overwrite these values.
    sTable.located = true;
    if (values == nullptr) {
        UseKnownGroups();
        return;
    }
    sTable.count = std::min(count, EGG_MOVE_TABLE_SIZE);
    std::memcpy(sTable.values, values, sTable.count * sizeof(u16));
    sTable.source = EGG_MOVE_SOURCE_INJECTED;
}

EggMoveSource EggMoves_GetSource()
{
    return GetTable().source;
}

// For species 4 in the built-in list, the scan stops at 20004 and returns the 12 values before
// 20007.
u32 EggMoves_Get(u32 species, u16 *moves)
{
    const Table &table = GetTable();
    for (u32 i = 0; i < table.count; i++) {
        if (table.values[i] != kGroupBase + species) {
            continue;
        }
        u32 n = 0;
        for (u32 k = i + 1; k < table.count && table.values[k] <= kGroupBase && n < EGG_MOVE_GROUP_LIMIT; k++) {
            moves[n++] = table.values[k];
        }
        return n;
    }
    return 0;
}
