/*
 * Classifies a saved recording by one of its sample bytes and tells which cry variants use it.
 */
#include "game/system/records/cry_recording.h"

#include <cstring>

u32 Cry_GetRecordingPitchClass(const void *recording)
{
    const auto *bytes = static_cast<const u8 *>(recording);
    u32 present = 0;
    // Copied out bytewise, so the recording need not be aligned.
    std::memcpy(&present, bytes, sizeof present);
    if (present == 0) {
        return 0;
    }
    s8 value = static_cast<s8>(bytes[sizeof present + 15]);
    if (value < -30) {
        return 1;
    }
    return value >= 30 ? 2 : 0;
}

bool Cry_UsesRecording(u32 variant)
{
    return variant <= 12 && (variant <= 1 || variant == 5 || variant > 10);
}
