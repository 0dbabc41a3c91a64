#pragma once
// The town map's data for tests: block files ("data/tmap_block.dat", a
// u32 count then 24-byte records; the count may be given apart to build
// hostile files) and a world grid the town map reads through its field
// access, with place names that are the map id's digits (the maps named
// are kept in order). Header-only.
#include "game/menu_screens/town_map.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/archive_builder.h"

#include <cstring>
#include <vector>

namespace test {

struct TownMapBlockRecord {
    u16 x = 0;
    u16 y = 0;
    u16 signKind = 2;
    u16 signPicture = 0;
    u16 textA = 0xFFFF;
    u16 textB = 0xFFFF;
    u16 textAX = 0, textAY = 0, textBX = 0, textBY = 0;
    u16 features = 0;
    u16 index = 0x7777; // overwritten on loading
};

inline std::vector<u8> TownMapBlockFile(const std::vector<TownMapBlockRecord> &records, s64 count = -1)
{
    std::vector<u8> bytes(4);
    PutU32(bytes, 0, count < 0 ? static_cast<u32>(records.size()) : static_cast<u32>(count));
    for (const TownMapBlockRecord &r : records) {
        const u16 fields[12] = { r.x, r.y, r.signKind, r.signPicture, r.textA, r.textB, r.textAX, r.textAY, r.textBX,
            r.textBY, r.features, r.index };
        const size_t at = bytes.size();
        bytes.resize(at + 24);
        for (u32 i = 0; i < 12; i++) {
            PutU16(bytes, at + 2 * i, fields[i]);
        }
    }
    return bytes;
}

inline void WriteTownMapBlocks(const std::vector<TownMapBlockRecord> &records)
{
    WriteDataFile(TOWN_MAP_BLOCK_FILE, TownMapBlockFile(records));
}

// Registers itself as the town map's field access while it lives.
class TownMapWorld {
public:
    TownMapWorld() : grid_(900, 0)
    {
        sWorld = this;
        TownMap_RegisterFieldAccess(&kAccess);
    }
    ~TownMapWorld()
    {
        TownMap_RegisterFieldAccess(nullptr);
        sWorld = nullptr;
    }
    TownMapWorld(const TownMapWorld &) = delete;
    TownMapWorld &operator=(const TownMapWorld &) = delete;

    void Set(s32 x, s32 y, u16 mapId) { grid_[static_cast<size_t>(x + 30 * y)] = mapId; }
    void Clear() { std::fill(grid_.begin(), grid_.end(), 0); named_.clear(); }
    const std::vector<u32> &Named() const { return named_; }

private:
    static u16 *LoadGrid(u32 heapId)
    {
        auto *grid = static_cast<u16 *>(Heap_AllocFromHead(heapId, 1800));
        if (grid != nullptr) {
            std::memcpy(grid, sWorld->grid_.data(), 1800);
        }
        return grid;
    }
    static void FreeGrid(u16 *grid) { Heap_Free(grid); }
    static void LoadName(u32 mapId, u32, String *string)
    {
        sWorld->named_.push_back(mapId);
        String_FormatInt(string, static_cast<s32>(mapId), 3, 0, 0);
    }

    static inline TownMapWorld *sWorld = nullptr;
    static constexpr TownMapFieldAccess kAccess { LoadGrid, FreeGrid, LoadName };
    std::vector<u16> grid_;
    std::vector<u32> named_;
};

} // namespace test
