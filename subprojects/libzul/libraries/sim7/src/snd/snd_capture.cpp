/*
 * Records a mix handed in sample by sample into a caller's buffer, and works out which channels
 * each side hears. A unit has to be set up with a buffer before it will start; it then writes
 * until stopped, looping over the buffer or ending after one pass. The routing masks hold one bit
 * per channel.
 */
#include "sim7/src/snd/snd_driver_internal.h"

namespace {

// Lengths past this many words would not count in 32 bits of bytes.
constexpr u32 kMaxWords = 0x3FFFFFFF;

u16 Source(u32 select, u16 mixed)
{
    constexpr u16 kChannel1 = 1u << SndCaptureUnit_Channel(0);
    constexpr u16 kChannel3 = 1u << SndCaptureUnit_Channel(1);
    switch (select & 3) {
    case 1:
        return kChannel1;
    case 2:
        return kChannel3;
    case 3:
        return kChannel1 | kChannel3;
    default:
        return mixed;
    }
}

} // namespace

void SndCaptureUnit_Reset(SndDriverState &state)
{
    for (SndCaptureUnit &unit : state.captures) {
        unit = {};
    }
    state.heard[0] = state.heard[1] = 0xFFFF;
    state.emittedHeard[0] = state.emittedHeard[1] = 0xFFFF;
    state.mixed = 0xFFFF;
}

// Leaves the unit stopped. Without a buffer, or with length 0, it is not ready and a later start
// does nothing.
void SndCaptureUnit_Setup(SndCaptureUnit &unit, u32 format, void *buffer, u32 length, u32 once)
{
    unit = {};
    u32 words = length > kMaxWords ? kMaxWords : length;
    unit.buffer = static_cast<u8 *>(buffer);
    unit.length = words * 4;
    unit.pcm8 = format == 1;
    unit.once = once != 0;
    unit.ready = unit.buffer != nullptr && unit.length != 0;
}

void SndCaptureUnit_Start(SndCaptureUnit &unit)
{
    if (!unit.ready) {
        return;
    }
    unit.running = true;
    unit.position = 0;
    unit.written = 0;
    unit.until = 0;
}

void SndCaptureUnit_Stop(SndCaptureUnit &unit)
{
    unit.running = false;
}

void SndCaptureUnit_Write(SndCaptureUnit &unit, s32 mix)
{
    if (!unit.running) {
        return;
    }
    s32 value = mix < -32768 ? -32768 : mix > 32767 ? 32767 : mix;
    u32 size = unit.pcm8 ? 1 : 2;
    // Whole words, so a 16-bit sample never straddles the end.
    u8 *at = unit.buffer + unit.position;
    if (unit.pcm8) {
        // The high byte is kept, so a mix of 0x1234 is stored as 0x12.
        at[0] = static_cast<u8>(value >> 8);
    } else {
        at[0] = static_cast<u8>(value);
        at[1] = static_cast<u8>(value >> 8);
    }
    unit.position += size;
    // Unlike the position, this goes on counting when the buffer loops.
    unit.written += size;
    if (unit.position >= unit.length) {
        unit.position = 0;
        if (unit.once) {
            unit.running = false;
        }
    }
}

// Keeping a channel out of the mix does not mute it on a side that selects it directly: with left
// 1 and keepOut1 set, the left side still hears that channel.
void SndCaptureUnit_SetRouting(SndDriverState &state, u32 left, u32 right, u32 keepOut1, u32 keepOut3)
{
    u16 mixed = 0xFFFF;
    if (keepOut1 != 0) {
        mixed &= static_cast<u16>(~(1u << SndCaptureUnit_Channel(0)));
    }
    if (keepOut3 != 0) {
        mixed &= static_cast<u16>(~(1u << SndCaptureUnit_Channel(1)));
    }
    state.mixed = mixed;
    state.heard[0] = Source(left, mixed);
    state.heard[1] = Source(right, mixed);
}
