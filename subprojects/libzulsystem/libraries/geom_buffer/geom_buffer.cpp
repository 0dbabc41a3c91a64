/*
 * Passes geometry commands on in call order, either posting each one at once or collecting it in a
 * caller-supplied buffer while a list send is marked as running. The matrix, texture-coordinate
 * and position-test helpers just pack their arguments and end in GeomBuffer_AppendCommand, which
 * picks the route. Long display lists bypass it and go to the asynchronous send after a flush. The
 * installed buffer, the busy flag and the fast-send flag are plain statics shared by these
 * functions, with no locking.
 */
#include "geom_buffer/geom_buffer.h"

#include "g3/g3_params.h"
#include "gx/gx_display.h"
#include "mi/mi_command_list.h"
#include "sim/g3/sim_geometry_command.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// In bytes. With a DMA channel set, a 252-byte list goes through GeomBuffer_AppendCommand and a
// 256-byte one to the asynchronous send.
constexpr u32 kAsyncSendMinimum = 256;

// Borrowed from the caller of GeomBuffer_Set and not freed here; null means commands cannot be
// collected.
GeomBuffer *sBuffer;
bool sSendBusy;
bool sFastSend;

// The platform's send completes and calls back before it returns, so the
// busy flag is clear again whenever other code runs.
void WaitForSend()
{
}

void OnSendDone(void *)
{
    sSendBusy = false;
}

// Commands go out through the platform's command-list send, as whole lists do.
void Post(u32 opcode, const u32 *parameters, u32 count)
{
    // Opcode and parameters are joined in one contiguous block so that a single send carries the
    // whole command.
    std::vector<u32> list(count + 1);
    list[0] = opcode;
    if (count != 0) {
        std::memcpy(list.data() + 1, parameters, 4ull * count);
    }
    GX_SendCommandList(GX_GetDmaChannel(), list.data(), 4 * (count + 1));
}

// The signed values keep their bit patterns. count may be at most 16, the size of the local array
// and of the largest caller's matrix.
void Send(u32 opcode, const s32 *parameters, u32 count)
{
    u32 words[16];
    for (u32 i = 0; i < count; ++i) {
        words[i] = static_cast<u32>(parameters[i]);
    }
    GeomBuffer_AppendCommand(opcode, words, count);
}

} // namespace

GeomBuffer *GeomBuffer_Set(GeomBuffer *buffer)
{
    if (sBuffer != nullptr) {
        return sBuffer;
    }
    // The caller's memory may hold any count, so it is reset before anything can append to the
    // buffer or flush it.
    if (buffer != nullptr) {
        buffer->count = 0;
    }
    sBuffer = buffer;
    return buffer;
}

GeomBuffer *GeomBuffer_Release()
{
    // Has to run while sBuffer is still set, or the collected words would not be sent.
    GeomBuffer_Flush();
    GeomBuffer *buffer = sBuffer;
    sBuffer = nullptr;
    return buffer;
}

u32 GeomBuffer_IsSet()
{
    return sBuffer != nullptr;
}

u32 GeomBuffer_IsSendBusy()
{
    return sSendBusy;
}

u32 GeomBuffer_IsIdle()
{
    return (sBuffer == nullptr || sBuffer->count == 0) && !sSendBusy;
}

// words must include the opcode word: a command with 3 parameters needs 4. The 64-bit sum keeps a
// huge request from wrapping round to a small total.
u32 GeomBuffer_HasRoom(u32 words)
{
    return sBuffer != nullptr && static_cast<u64>(sBuffer->count) + words <= GEOM_BUFFER_WORDS;
}

void GeomBuffer_SetFastSend(u32 flag)
{
    sFastSend = flag != 0;
}

void GeomBuffer_SetSendBusy(u32 busy)
{
    sSendBusy = busy != 0;
}

void GeomBuffer_Flush()
{
    if (sSendBusy) {
        WaitForSend();
    }
    if (sBuffer != nullptr && sBuffer->count != 0) {
        // A count beyond the words is never stored, but the buffer is the
        // caller's memory: post no more than it holds.
        u32 count = sBuffer->count <= GEOM_BUFFER_WORDS ? sBuffer->count : GEOM_BUFFER_WORDS;
        GX_SendCommandList(GX_GetDmaChannel(), sBuffer->words, 4 * count);
        sBuffer->count = 0;
    }
}

void GeomBuffer_AppendCommand(u32 opcode, const u32 *parameters, u32 count)
{
    // The extra 1 is the opcode word. With 190 words stored, a one-parameter command still fits
    // (190 + 1 + 1 = 192); with 191 stored it does not, and is posted below instead.
    if (sBuffer != nullptr && sSendBusy && static_cast<u64>(sBuffer->count) + count + 1 <= GEOM_BUFFER_WORDS) {
        sBuffer->words[sBuffer->count] = opcode;
        if (count != 0) {
            std::memcpy(sBuffer->words + sBuffer->count + 1, parameters, 4ull * count);
        }
        sBuffer->count += count + 1;
        return;
    }
    // Words collected earlier have to leave first, or this command would overtake them.
    if (sBuffer != nullptr && sBuffer->count != 0) {
        GeomBuffer_Flush();
    } else if (sSendBusy) {
        WaitForSend();
    }
    Post(opcode, parameters, count);
}

void GeomBuffer_SendDisplayList(const void *list, u32 size)
{
    if (list == nullptr || size < 4) {
        return;
    }
    u32 channel = GX_GetDmaChannel();
    if (size < kAsyncSendMinimum || channel == GX_DMA_NOT_USE) {
        // A list inside a loaded file need not be word-aligned: such a
        // list's words are copied out rather than read in place.
        const auto *words = static_cast<const u32 *>(list);
        std::vector<u32> aligned;
        if (reinterpret_cast<uintptr_t>(list) % alignof(u32) != 0) {
            aligned.resize(size / 4);
            std::memcpy(aligned.data(), list, 4ull * aligned.size());
            words = aligned.data();
        }
        // The first word holds the opcodes and the rest are parameters: 16 bytes give one opcode
        // word and 3 parameters, 4 bytes give no parameters.
        GeomBuffer_AppendCommand(words[0], words + 1, size / 4 - 1);
        return;
    }
    // Commands collected earlier must go out ahead of this list.
    GeomBuffer_Flush();
    // Set before the call because OnSendDone clears it, and may do so before the call returns;
    // setting it afterwards would leave it stuck on.
    sSendBusy = true;
    if (sFastSend) {
        GX_SendCommandListAsyncFast(channel, list, size, OnSendDone, nullptr);
    } else {
        GX_SendCommandListAsync(channel, list, size, OnSendDone, nullptr);
    }
}

void GeomBuffer_SetMatrixMode(u32 mode)
{
    GeomBuffer_AppendCommand(GEOMETRY_OP_MTX_MODE, &mode, 1);
}

void GeomBuffer_StoreMatrix(u32 slot)
{
    GeomBuffer_AppendCommand(GEOMETRY_OP_MTX_STORE, &slot, 1);
}

void GeomBuffer_RestoreMatrix(u32 slot)
{
    GeomBuffer_AppendCommand(GEOMETRY_OP_MTX_RESTORE, &slot, 1);
}

void GeomBuffer_Identity()
{
    GeomBuffer_AppendCommand(GEOMETRY_OP_MTX_IDENTITY, nullptr, 0);
}

void GeomBuffer_LoadMatrix44(const FixedMtx44 *m)
{
    Send(GEOMETRY_OP_MTX_LOAD_44, &m->m[0][0], 16);
}

void GeomBuffer_LoadMatrix43(const FixedMtx43 *m)
{
    Send(GEOMETRY_OP_MTX_LOAD_43, &m->m[0][0], 12);
}

void GeomBuffer_MultMatrix44(const FixedMtx44 *m)
{
    Send(GEOMETRY_OP_MTX_MULT_44, &m->m[0][0], 16);
}

void GeomBuffer_MultMatrix43(const FixedMtx43 *m)
{
    Send(GEOMETRY_OP_MTX_MULT_43, &m->m[0][0], 12);
}

void GeomBuffer_MultMatrix33(const FixedMtx33 *m)
{
    Send(GEOMETRY_OP_MTX_MULT_33, &m->m[0][0], 9);
}

void GeomBuffer_Scale(s32 x, s32 y, s32 z)
{
    const s32 words[3] = { x, y, z };
    Send(GEOMETRY_OP_MTX_SCALE, words, 3);
}

void GeomBuffer_Translate(s32 x, s32 y, s32 z)
{
    const s32 words[3] = { x, y, z };
    Send(GEOMETRY_OP_MTX_TRANSLATE, words, 3);
}

void GeomBuffer_TexCoord(s32 s, s32 t)
{
    u32 word = GX_PackTexCoord(s, t);
    GeomBuffer_AppendCommand(GEOMETRY_OP_TEXCOORD, &word, 1);
}

void GeomBuffer_PositionTest(s16 x, s16 y, s16 z)
{
    // z goes through u16 so that a negative value does not fill the upper half: -1 becomes
    // 0x0000FFFF.
    const u32 words[2] = { GX_PackVertexPair(x, y), static_cast<u16>(z) };
    GeomBuffer_AppendCommand(GEOMETRY_OP_POS_TEST, words, 2);
}

void GeomBuffer_SendPackedCommand(const u32 *words, u32 count)
{
    if (words == nullptr || count == 0) {
        return;
    }
    GeomBuffer_AppendCommand(words[0], words + 1, count - 1);
}
