/*
 * Performs DMA fills, copies and sends on the processor. Each public call describes itself in a
 * Request; the plain forms pass it to Run, and the asynchronous ones to RunAsync, which adds the
 * callback handling around Run. The HBlank forms go straight to Copy, without a size guard.
 * Transfers leave the register images in sChannels alone; here only MI_StopDma changes them.
 */
#include "mi/mi_dma.h"

#include "mi/mi_size_guard.h"
#include "os/os_irq.h"

#include <cstring>

namespace {

constexpr const char *kDmaFile = "../subprojects/libzul/libraries/mi/src/mi_dma";
// Bits 25 and 27-29: repeat, start timing and interrupt request.
constexpr u32 kStopBits = (1u << 25) | (1u << 27) | (1u << 28) | (1u << 29);
constexpr MiDmaImage kChannel0Stopped = { 0, 0, 0x81400001 };

MiDmaImage sChannels[MI_DMA_CHANNEL_COUNT];

enum class Op { Fill, Copy, Send };

// The unit is 4 or 2 bytes. It sets the width of fills and sends, while Copy moves bytes and
// ignores it.
struct Request {
    const char *name;
    int guardLine; // 0: the operation has no guard
    Op op;
    u32 unit;
};

// A null end copies nothing: the host has no memory at address 0 to read
// or write.
void Copy(const void *source, void *destination, u32 size)
{
    if (size != 0 && source != nullptr && destination != nullptr) {
        // The ranges may overlap.
        std::memmove(destination, source, size);
    }
}

// Writes whole units only: a size of 10 with 4-byte units fills 8 bytes and leaves the last 2
// untouched. The destination need not be aligned.
template <typename Unit>
void Fill(Unit value, void *destination, u32 size)
{
    u8 *out = static_cast<u8 *>(destination);
    for (u32 i = 0; i < size / sizeof(Unit); i++) {
        std::memcpy(out + i * sizeof(Unit), &value, sizeof(Unit));
    }
}

// The destination does not advance: each unit is stored to the same address in source order, as a
// port expects, and volatile keeps every store. The source may be unaligned, but the port must be
// aligned for the unit.
template <typename Unit>
void Send(const void *source, volatile void *destination, u32 size)
{
    const u8 *in = static_cast<const u8 *>(source);
    volatile Unit *port = static_cast<volatile Unit *>(destination);
    for (u32 i = 0; i < size / sizeof(Unit); i++) {
        Unit unit;
        std::memcpy(&unit, in + i * sizeof(Unit), sizeof unit);
        *port = unit;
    }
}

// A fill passes its value through source.
void Run(const Request &request, const void *source, volatile void *destination, u32 value, u32 size)
{
    if (request.guardLine != 0 && !MIi_CheckSize(kDmaFile, request.guardLine, request.name, size)) {
        return;
    }
    void *out = const_cast<void *>(destination);
    switch (request.op) {
    case Op::Fill:
        if (request.unit == 4) {
            Fill<u32>(value, out, size);
        } else {
            // Only the low 16 bits of the value are used.
            Fill<u16>(static_cast<u16>(value), out, size);
        }
        break;
    case Op::Copy:
        Copy(source, out, size);
        break;
    case Op::Send:
        if (request.unit == 4) {
            Send<u32>(source, destination, size);
        } else {
            Send<u16>(source, destination, size);
        }
        break;
    }
}

void RunAsync(const Request &request, u32 channel, const void *source, volatile void *destination, u32 value,
    u32 size, MiDmaCallback callback, void *argument)
{
    // Tested before the guard, so size 0 is never refused; it also leaves the channel's registered
    // callback as it was.
    if (size == 0) {
        if (callback != nullptr) {
            callback(argument);
        }
        return;
    }
    // A refused operation still completes, as size 0 does, or a caller
    // waiting for the callback would wait for ever.
    if (request.guardLine != 0 && !MIi_CheckSize(kDmaFile, request.guardLine, request.name, size)) {
        if (callback != nullptr) {
            callback(argument);
        }
        return;
    }
    Run({ request.name, 0, request.op, request.unit }, source, destination, value, size);
    if (callback != nullptr) {
        // Registered before it is called: if the callback starts another transfer on this channel
        // with its own callback, that later registration stays in place. A null callback leaves
        // the earlier registration alone.
        OS_SetDmaIrqCallback(channel, callback, argument);
        callback(argument);
    }
}

} // namespace

// Hands out the live image, so writes through the pointer persist until changed again; a channel
// of 4 or more gives null.
MiDmaImage *MI_GetDmaImage(u32 channel)
{
    return channel < MI_DMA_CHANNEL_COUNT ? &sChannels[channel] : nullptr;
}

void MI_DmaFill32(u32 channel, void *destination, u32 value, u32 size)
{
    Run({ "MI_DmaFill32", 229, Op::Fill, 4 }, nullptr, destination, value, size);
}

void MI_DmaCopy32(u32 channel, const void *source, void *destination, u32 size)
{
    Run({ "MI_DmaCopy32", 273, Op::Copy, 4 }, source, destination, 0, size);
}

void MI_DmaSend32(u32 channel, const void *source, volatile void *destination, u32 size)
{
    Run({ "MI_DmaSend32", 316, Op::Send, 4 }, source, destination, 0, size);
}

// No size is refused here; an odd size such as 5 writes 4 bytes.
void MI_DmaFill16(u32 channel, void *destination, u16 value, u32 size)
{
    Run({ "MI_DmaFill16", 0, Op::Fill, 2 }, nullptr, destination, value, size);
}

void MI_DmaCopy16(u32 channel, const void *source, void *destination, u32 size)
{
    Run({ "MI_DmaCopy16", 403, Op::Copy, 2 }, source, destination, 0, size);
}

void MI_DmaSend16(u32 channel, const void *source, volatile void *destination, u32 size)
{
    Run({ "MI_DmaSend16", 446, Op::Send, 2 }, source, destination, 0, size);
}

// Unlike MI_DmaFill32, this form has no guard, so a size that is not a multiple of 4 is rounded
// down.
void MI_DmaFill32Async(u32 channel, void *destination, u32 value, u32 size, MiDmaCallback callback,
    void *argument)
{
    RunAsync({ "MI_DmaFill32Async", 0, Op::Fill, 4 }, channel, nullptr, destination, value, size, callback,
        argument);
}

void MI_DmaCopy32Async(u32 channel, const void *source, void *destination, u32 size, MiDmaCallback callback,
    void *argument)
{
    RunAsync({ "MI_DmaCopy32Async", 515, Op::Copy, 4 }, channel, source, destination, 0, size, callback,
        argument);
}

void MI_DmaSend32Async(u32 channel, const void *source, volatile void *destination, u32 size,
    MiDmaCallback callback, void *argument)
{
    RunAsync({ "MI_DmaSend32Async", 555, Op::Send, 4 }, channel, source, destination, 0, size, callback,
        argument);
}

void MI_DmaFill16Async(u32 channel, void *destination, u16 value, u32 size, MiDmaCallback callback,
    void *argument)
{
    RunAsync({ "MI_DmaFill16Async", 0, Op::Fill, 2 }, channel, nullptr, destination, value, size, callback,
        argument);
}

void MI_DmaCopy16Async(u32 channel, const void *source, void *destination, u32 size, MiDmaCallback callback,
    void *argument)
{
    RunAsync({ "MI_DmaCopy16Async", 634, Op::Copy, 2 }, channel, source, destination, 0, size, callback,
        argument);
}

void MI_DmaSend16Async(u32 channel, const void *source, volatile void *destination, u32 size,
    MiDmaCallback callback, void *argument)
{
    RunAsync({ "MI_DmaSend16Async", 674, Op::Send, 2 }, channel, source, destination, 0, size, callback,
        argument);
}

// Nothing is registered or called back, and the channel is ignored.
void MI_StartHBlankCopy32(u32 channel, const void *source, void *destination, u32 size)
{
    Copy(source, destination, size);
}

void MI_StartHBlankCopy16(u32 channel, const void *source, void *destination, u32 size)
{
    Copy(source, destination, size);
}

// Transfers run inside the call that starts them, so nothing is pending here.
void MI_WaitDma(u32 channel)
{
}

// Changes only the register image; a callback registered for the channel stays.
void MI_StopDma(u32 channel)
{
    if (channel >= MI_DMA_CHANNEL_COUNT) {
        return;
    }
    MiDmaImage &image = sChannels[channel];
    image.control &= ~kStopBits;
    image.control &= ~MI_DMA_ENABLE;
    // Channel 0 takes a fixed image whatever it held, so the masking above matters only for
    // channels 1 to 3, which keep their addresses and remaining control bits.
    if (channel == 0) {
        image = kChannel0Stopped;
    }
}
