#pragma once
// Cell, animation and multi-cell banks unpacked from files written by the 2D-resource
// builder, for tests of the layers over the banks. Each keeps its file
// alive and releases its record when it goes. Header-only, so that a test
// program links it with the resource module it already uses.
#include "g2d_resource/resource_file.h"
#include "support/g2d_file_builder.h"

#include <initializer_list>
#include <vector>

namespace test {

template <typename Record>
class LoadedBank {
public:
    LoadedBank() = default;
    LoadedBank(const LoadedBank &) = delete;
    LoadedBank &operator=(const LoadedBank &) = delete;
    ~LoadedBank() { ResourceFile_ReleaseHolder(&record_); }

    Record *operator->() const { return record_; }
    Record *get() const { return record_; }

protected:
    std::vector<u8> file_;
    Record *record_ = nullptr;
};

class LoadedAnimBank : public LoadedBank<AnimBank> {
public:
    explicit LoadedAnimBank(const AnimBankDesc &desc)
    {
        file_ = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
        ResourceFile_GetCellAnimBank(file_.data(), static_cast<u32>(file_.size()), &record_);
    }
    const AnimSequence *Sequence(u32 index) const { return AnimBank_GetSequence(record_, index); }
};

class LoadedCellBank : public LoadedBank<CellBank> {
public:
    explicit LoadedCellBank(const CellBankDesc &desc)
    {
        file_ = G2dFile(G2D_BLOCK_CELL_BANK, CellBankBlockData(desc));
        ResourceFile_GetCellBank(file_.data(), static_cast<u32>(file_.size()), &record_);
    }
};

class LoadedMultiCellBank : public LoadedBank<MultiCellBank> {
public:
    explicit LoadedMultiCellBank(const std::vector<MultiCellDesc> &multiCells)
    {
        file_ = G2dFile(G2D_BLOCK_MULTI_CELL_BANK, MultiCellBankBlockData(multiCells));
        ResourceFile_GetMultiCellBank(file_.data(), static_cast<u32>(file_.size()), &record_);
    }
};

// A bank of multi-cell sequences: the frame indexes name multi-cells.
class LoadedMultiCellAnimBank : public LoadedBank<AnimBank> {
public:
    explicit LoadedMultiCellAnimBank(const AnimBankDesc &desc)
    {
        file_ = G2dFile(G2D_BLOCK_ANIM_BANK, AnimBankBlockData(desc));
        ResourceFile_GetMultiCellAnimBank(file_.data(), static_cast<u32>(file_.size()), &record_);
    }
    const AnimSequence *Sequence(u32 index) const { return AnimBank_GetSequence(record_, index); }
};

// Frames of the given durations showing cells 0, 1, 2, ... in turn.
inline AnimSequenceDesc SequenceOfDurations(std::initializer_list<u16> durations, u32 playMode, u16 loopStart = 0)
{
    AnimSequenceDesc sequence;
    sequence.playMode = playMode;
    sequence.loopStart = loopStart;
    u16 index = 0;
    for (u16 duration : durations) {
        AnimFrameDesc frame;
        frame.duration = duration;
        frame.index = index++;
        sequence.frames.push_back(frame);
    }
    return sequence;
}

} // namespace test
