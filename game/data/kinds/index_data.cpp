/*
 * Loads six per-species tables from one archive into heap blocks owned by a holder, and answers
 * lookups from them through one checked reader. The order is new, load, look up, then free;
 * unloading alone empties the holder so that it can be loaded again. A file-wide variant, set
 * apart from the holders, decides which archive a load opens and which bank numbers are handed
 * out. The language functions are a separate pair of lookups over a small fixed table.
 */
#include "game/data/kinds/index_data.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>
#include <iterator>

namespace {

// The order is that of the columns in kElementSize and kMembers, so a table added or moved here
// must change in both of them as well.
enum Table : u32 {
    kHeights,
    kWeights,
    kTrainerOffsets,
    kCreatureOffsets,
    kTrainerScales,
    kCreatureScales,
    kTableCount,
};

// Raw member bytes on the heap and their length in entries, not bytes. A null pointer with count 0
// marks a table that was not loaded.
struct TableData {
    u8 *bytes;
    u32 count;
};

constexpr u32 kElementSize[kTableCount] = { 4, 4, 2, 2, 2, 2 };
// Members by table, for a male and a female player.
constexpr u32 kMembers[2][kTableCount] = { { 0, 1, 9, 10, 5, 6 }, { 0, 1, 7, 8, 3, 4 } };

constexpr u32 kArchiveVariant0 = 194;
constexpr u32 kArchiveVariant1 = 75;
constexpr u32 kBankAVariant0 = 708;
constexpr u32 kBankAVariant1 = 707;
constexpr u32 kBankBVariant0 = 710;
constexpr u32 kBankBVariant1 = 709;

// The index is the bit and the value the language code. The order is not numeric: bit 3 is code 5
// and bit 4 is code 4.
constexpr u8 kLanguages[] = { 1, 2, 3, 5, 4, 7 };

u32 sVariant = 0;

} // namespace

struct IndexData {
    TableData tables[kTableCount];
    u32 playerFemale;
};

namespace {

// Gives an empty table on any failure, so one missing member does not stop the others from
// loading.
TableData LoadTable(ArchiveHandle *archive, u32 table, u32 member, u32 heapId)
{
    if (archive == nullptr || member >= Archive_GetMemberCount(archive)) {
        return {};
    }
    // Division drops a partial last entry: a 7-byte member of 2-byte entries gives 3 entries, and
    // only 6 bytes are allocated and read.
    const u32 count = Archive_GetMemberSize(archive, member) / kElementSize[table];
    if (count == 0) {
        return {};
    }
    auto *bytes = static_cast<u8 *>(Heap_AllocFromHead(heapId, count * kElementSize[table]));
    if (bytes == nullptr) {
        return {};
    }
    // Zeroed first because the read's result is not checked; bytes it does not fill then read as
    // 0.
    std::memset(bytes, 0, count * kElementSize[table]);
    Archive_ReadMemberPart(archive, member, 0, count * kElementSize[table], bytes);
    return { bytes, count };
}

u32 Entry(const IndexData *holder, u32 table, u32 species)
{
    if (holder == nullptr || holder->tables[table].bytes == nullptr || species >= holder->tables[table].count) {
        Debug_AssertFailed();
        return 0;
    }
    const u8 *p = holder->tables[table].bytes + species * kElementSize[table];
    u32 value = 0;
    for (u32 b = 0; b < kElementSize[table]; ++b) {
        // Assembles the value from the low byte up, so the entry's width and the host's byte order
        // do not matter: bytes 0x2C, 0x01 give 300.
        value |= static_cast<u32>(p[b]) << (8 * b);
    }
    return value;
}

// Loads all the tables to read one value and frees them again, so a caller that asks about many
// species is better served by keeping a holder.
u32 ReadOne(u32 table, u32 species, u32 heapId)
{
    IndexData *holder = IndexData_New(heapId);
    if (holder == nullptr) {
        return 0;
    }
    // The flag can be 0 for either player, as heights and weights are members 0 and 1 in both rows
    // of kMembers.
    IndexData_Load(holder, 0, heapId);
    const u32 value = Entry(holder, table, species);
    IndexData_Free(holder);
    return value;
}

} // namespace

IndexData *IndexData_New(u32 heapId)
{
    auto *holder = static_cast<IndexData *>(Heap_AllocFromHead(heapId, sizeof(IndexData)));
    if (holder != nullptr) {
        // The zeros matter: loading checks the table pointers for null to tell a fresh holder from
        // a loaded one.
        std::memset(holder, 0, sizeof(*holder));
    }
    return holder;
}

void IndexData_Load(IndexData *holder, u32 playerFemale, u32 heapId)
{
    if (holder == nullptr || holder->tables[kHeights].bytes != nullptr || holder->tables[kWeights].bytes != nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Stored before the archive is opened, so the holder knows its flag even when no table could
    // be loaded.
    holder->playerFemale = playerFemale != 0 ? 1 : 0;
    // A tree without the archive would ask the host for the cartridge.
    ArchiveHandle *archive = Archive_Exists(IndexData_GetArchive()) ? Archive_Open(IndexData_GetArchive(), heapId) : nullptr;
    if (archive == nullptr) {
        return;
    }
    const u32 *members = kMembers[playerFemale != 0 ? 1 : 0];
    for (u32 t = 0; t < kTableCount; ++t) {
        holder->tables[t] = LoadTable(archive, t, members[t], heapId);
    }
    // The tables are copies on the heap, so the archive need not stay open for lookups.
    Archive_Close(archive);
}

u32 IndexData_GetPlayerFemale(const IndexData *holder)
{
    return holder != nullptr ? holder->playerFemale : 0;
}

void IndexData_Unload(IndexData *holder)
{
    if (holder == nullptr) {
        return;
    }
    for (TableData &table : holder->tables) {
        if (table.bytes != nullptr) {
            Heap_Free(table.bytes);
        }
        // Clearing the pointer and count lets the holder be loaded again and makes a second unload
        // harmless.
        table = {};
    }
}

void IndexData_Free(IndexData *holder)
{
    if (holder == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The tables go first, since their pointers live in the holder that is freed next.
    IndexData_Unload(holder);
    Heap_Free(holder);
}

u32 IndexData_GetHeight(const IndexData *holder, u32 species)
{
    return Entry(holder, kHeights, species);
}

u32 IndexData_GetWeight(const IndexData *holder, u32 species)
{
    return Entry(holder, kWeights, species);
}

u32 IndexData_GetTrainerOffset(const IndexData *holder, u32 species)
{
    return Entry(holder, kTrainerOffsets, species);
}

u32 IndexData_GetCreatureOffset(const IndexData *holder, u32 species)
{
    return Entry(holder, kCreatureOffsets, species);
}

u32 IndexData_GetTrainerScale(const IndexData *holder, u32 species)
{
    return Entry(holder, kTrainerScales, species);
}

u32 IndexData_GetCreatureScale(const IndexData *holder, u32 species)
{
    return Entry(holder, kCreatureScales, species);
}

void IndexData_SetVariant(u32 variant)
{
    // Shared by all holders: it affects the next load and the archive and bank getters at once, so
    // set it before loading.
    sVariant = variant != 0 ? 1 : 0;
}

u32 IndexData_GetArchive()
{
    return sVariant != 0 ? kArchiveVariant1 : kArchiveVariant0;
}

u32 IndexData_GetBankA()
{
    return sVariant != 0 ? kBankAVariant1 : kBankAVariant0;
}

u32 IndexData_GetBankB()
{
    return sVariant != 0 ? kBankBVariant1 : kBankBVariant0;
}

u32 IndexData_ReadHeight(u32 species, u32 heapId)
{
    return ReadOne(kHeights, species, heapId);
}

u32 IndexData_ReadWeight(u32 species, u32 heapId)
{
    return ReadOne(kWeights, species, heapId);
}

u32 IndexLanguage_ToBit(u32 language)
{
    for (u32 bit = 0; bit < std::size(kLanguages); ++bit) {
        if (kLanguages[bit] == language) {
            return bit;
        }
    }
    return INDEX_LANGUAGE_NONE;
}

u32 IndexLanguage_FromBit(u32 bit)
{
    if (bit >= std::size(kLanguages)) {
        Debug_AssertFailed();
        return 0;
    }
    return kLanguages[bit];
}
