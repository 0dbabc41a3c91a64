/*
 * Moves and fills memory for callers that pass byte sizes. The sized operations first ask
 * MIi_CheckSize and touch no memory when it refuses. Those that copy then share one
 * overlap-tolerant helper, whatever unit their name carries, and the two clears share a template
 * that counts whole units. The fixed-size forms skip the check, since their constants lie far
 * under the limit.
 */
#include "mi/mi_memory.h"

#include "mi/mi_size_guard.h"

#include <cstring>

namespace {

constexpr const char *kMemoryFile = "../subprojects/libzul/libraries/mi/src/mi_memory";

// Copies overlap in callers that shift buffers in place.
void Copy(const void *source, void *destination, u32 size)
{
    // memmove may not be given null pointers even for zero bytes, so an empty copy does not reach
    // it.
    if (size != 0) {
        std::memmove(destination, source, size);
    }
}

template <typename Unit>
u32 Fill(Unit value, void *destination, u32 size)
{
    // The division drops the tail: 7 bytes in u16 units give 3, so 6 bytes are written and 3 is
    // returned.
    u32 units = size / sizeof(Unit);
    u8 *out = static_cast<u8 *>(destination);
    for (u32 i = 0; i < units; i++) {
        // Going through memcpy lets the destination have any alignment.
        std::memcpy(out + i * sizeof(Unit), &value, sizeof(Unit));
    }
    return units;
}

} // namespace

void MI_CpuCopy8(const void *source, void *destination, u32 size)
{
    if (MIi_CheckSize(kMemoryFile, 62, "MI_CpuCopy8", size)) {
        Copy(source, destination, size);
    }
}

void MI_CpuFill8(void *destination, u32 value, u32 size)
{
    if (MIi_CheckSize(kMemoryFile, 68, "MI_CpuFill8", size) && size != 0) {
        std::memset(destination, static_cast<u8>(value), size);
    }
}

u32 MIi_CpuClear16(u16 value, void *destination, u32 size)
{
    // A refused size returns 0, the same as a size below 2.
    if (!MIi_CheckSize(kMemoryFile, 76, "MIi_CpuClear16", size)) {
        return 0;
    }
    return Fill<u16>(value, destination, size);
}

void MIi_CpuCopy16(const void *source, void *destination, u32 size)
{
    if (MIi_CheckSize(kMemoryFile, 89, "MIi_CpuCopy16", size)) {
        Copy(source, destination, size);
    }
}

void MIi_CpuClear32(u32 value, void *destination, u32 size)
{
    if (MIi_CheckSize(kMemoryFile, 100, "MIi_CpuClear32", size)) {
        Fill<u32>(value, destination, size);
    }
}

void MIi_CpuCopy32(const void *source, void *destination, u32 size)
{
    if (MIi_CheckSize(kMemoryFile, 106, "MIi_CpuCopy32", size)) {
        Copy(source, destination, size);
    }
}

void MIi_CpuSend32(const void *source, volatile void *destination, u32 size)
{
    if (!MIi_CheckSize(kMemoryFile, 122, "MIi_CpuSend32", size)) {
        return;
    }
    const u8 *in = static_cast<const u8 *>(source);
    // volatile keeps every store, although they all land on the same address.
    volatile u32 *port = static_cast<volatile u32 *>(destination);
    // The index advances only the source: 10 bytes make 2 writes and the last 2 bytes are not
    // sent.
    for (u32 i = 0; i < size / 4; i++) {
        u32 unit;
        std::memcpy(&unit, in + i * 4, sizeof unit);
        *port = unit;
    }
}

void MIi_CpuCopyFast(const void *source, void *destination, u32 size)
{
    if (MIi_CheckSize(kMemoryFile, 128, "MIi_CpuCopyFast", size)) {
        Copy(source, destination, size);
    }
}

void MI_Copy32B(const void *source, void *destination)
{
    Copy(source, destination, 32);
}

void MI_Copy36B(const void *source, void *destination)
{
    Copy(source, destination, 36);
}

void MI_Copy48B(const void *source, void *destination)
{
    Copy(source, destination, 48);
}

void MI_Copy64B(const void *source, void *destination)
{
    Copy(source, destination, 64);
}

void MI_Copy128B(const void *source, void *destination)
{
    Copy(source, destination, 128);
}

void MI_Zero36B(void *destination)
{
    std::memset(destination, 0, 36);
}

void MI_CopyBuffer(const MiBuffer *source, MiBuffer *destination)
{
    *destination = *source;
}
