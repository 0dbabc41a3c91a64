#pragma once
// The bounded view of a loaded 2D resource file through which every block
// unpacker reads: each region a record points at is checked against the
// file's length (and against the alignment its readers need) before any
// record is built, so the records can be trusted afterwards.
#include "zul/types.h"

#include <cstring>

namespace g2d {

struct FileView {
    u8 *base;
    u64 size;

    // [offset, offset + length) lies inside the file, and base + offset is a
    // multiple of alignment (a power of two).
    bool Holds(u64 offset, u64 length, u32 alignment = 1) const
    {
        if (offset > size || length > size - offset) {
            return false;
        }
        return ((reinterpret_cast<uintptr_t>(base) + offset) & (alignment - 1)) == 0;
    }
    u8 *At(u64 offset) const { return base + offset; }
    u16 U16(u64 offset) const
    {
        u16 value;
        std::memcpy(&value, base + offset, sizeof value);
        return value;
    }
    u32 U32(u64 offset) const
    {
        u32 value;
        std::memcpy(&value, base + offset, sizeof value);
        return value;
    }
};

// One block found by the walk: its data starts at file offset data, and
// everything it refers to is measured from there.
struct BlockView {
    FileView file;
    u64 data;
    u64 blockSize;

    bool Holds(u64 offset, u64 length, u32 alignment = 1) const { return file.Holds(data + offset, length, alignment); }
    u8 *At(u64 offset) const { return file.At(data + offset); }
    u16 U16(u64 offset) const { return file.U16(data + offset); }
    u32 U32(u64 offset) const { return file.U32(data + offset); }
};

// The first well-formed block of that kind, or false. The walk stops at the
// first block that is not: a header outside the file, a size below 8 or
// past the file's end, or a start that is not a multiple of 4.
bool FindBlock(void *file, u32 fileSize, u32 kind, BlockView *block);

} // namespace g2d
