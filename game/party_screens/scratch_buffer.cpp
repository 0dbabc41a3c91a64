/*
 * Keeps one static block whose key alone tells which bytes it holds; storing and loading share one
 * bounds check, and the stored length is not remembered.
 */
#include "game/party_screens/scratch_buffer.h"

#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

struct ScratchBuffer {
    u8 data[SCRATCH_BUFFER_SIZE];
    s32 key = SCRATCH_BUFFER_NO_KEY;
};

ScratchBuffer sBuffer;

bool Fits(const void *data, u32 length)
{
    // A null pointer passes when the length is 0, and a length of 12,287 itself still fits.
    if (length > SCRATCH_BUFFER_SIZE || (data == nullptr && length != 0)) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

void ScratchBuffer_Clear()
{
    // The bytes stay; only their key is forgotten.
    sBuffer.key = SCRATCH_BUFFER_NO_KEY;
}

void ScratchBuffer_Store(s32 key, const void *data, u32 length)
{
    if (!Fits(data, length)) {
        return;
    }
    if (length != 0) {
        std::memcpy(sBuffer.data, data, length);
    }
    sBuffer.key = key;
}

u32 ScratchBuffer_Load(s32 key, void *destination, u32 length)
{
    if (key != sBuffer.key || !Fits(destination, length)) {
        return 0;
    }
    if (length != 0) {
        std::memcpy(destination, sBuffer.data, length);
    }
    return 1;
}
