#pragma once
// Register functions for render surfaces that record what the 2D renderer
// hands them (OAM entries with their affine indexes, affine sets), one
// recorder per engine, and cells built in memory from OBJ attributes.
// Header-only, like the other fixtures of the 2D layers.
#include "fx/fx_types.h"
#include "g2d_resource/g2d_records.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

#include <array>
#include <vector>

namespace test {

struct SurfaceRecorder {
    std::vector<OamEntry> entries;
    std::vector<u16> affineIndexes;  // with each entry
    std::vector<FixedMtx22> sets;    // index i = the i-th registered set
    u32 accept = 0xFFFFFFFF;         // entries accepted before refusing

    void Clear() { *this = SurfaceRecorder {}; }
    int Oam(const OamEntry *entry, u16 affineIndex)
    {
        if (entries.size() >= accept) {
            return 0;
        }
        entries.push_back(*entry);
        affineIndexes.push_back(affineIndex);
        return 1;
    }
    u16 Affine(const FixedMtx22 *matrix)
    {
        sets.push_back(*matrix);
        return static_cast<u16>(sets.size() - 1);
    }
};

inline SurfaceRecorder &MainRecorder()
{
    static SurfaceRecorder recorder;
    return recorder;
}

inline SurfaceRecorder &SubRecorder()
{
    static SurfaceRecorder recorder;
    return recorder;
}

inline int RecordMainOam(const OamEntry *entry, u16 affineIndex, u32)
{
    return MainRecorder().Oam(entry, affineIndex);
}

inline u16 RecordMainAffine(const FixedMtx22 *matrix)
{
    return MainRecorder().Affine(matrix);
}

inline int RecordSubOam(const OamEntry *entry, u16 affineIndex, u32)
{
    return SubRecorder().Oam(entry, affineIndex);
}

inline u16 RecordSubAffine(const FixedMtx22 *matrix)
{
    return SubRecorder().Affine(matrix);
}

// A cell whose OBJs are the given attributes (0, 1, 2), kept alive with it.
class MemoryCell {
public:
    explicit MemoryCell(const std::vector<std::array<u16, 3>> &objs)
    {
        for (const auto &obj : objs) {
            attributes_.insert(attributes_.end(), obj.begin(), obj.end());
        }
        cell_ = {};
        cell_.oamCount = static_cast<u16>(objs.size());
        cell_.oam = attributes_.data();
    }
    MemoryCell(const MemoryCell &) = delete;
    MemoryCell &operator=(const MemoryCell &) = delete;
    const Cell *get() const { return &cell_; }

private:
    std::vector<u16> attributes_;
    Cell cell_;
};

} // namespace test
