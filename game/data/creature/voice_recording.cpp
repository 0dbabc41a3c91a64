/*
 * Manages the voice recording as a save block and as a separate heap object, both in the same
 * layout. The size and initialisation functions describe the block, and the heap constructor
 * reuses the same initialisation.
 */
#include "game/data/creature/voice_recording.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/memory/heap.h"
#include "game/system/records/cry_recording.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockVoiceRecording = 22;

} // namespace

u32 VoiceRecording_GetSize()
{
    return sizeof(VoiceRecording);
}

void VoiceRecording_Init(void *block)
{
    // Zeroed nibbles unpack to -128 rather than silence, so the recorded word is what tells an
    // empty recording.
    std::memset(block, 0, sizeof(VoiceRecording));
}

VoiceRecording *SaveData_GetVoiceRecording(SaveData *save)
{
    return static_cast<VoiceRecording *>(SaveData_GetBlock(save, kSaveBlockVoiceRecording));
}

VoiceRecording *VoiceRecording_New(u32 heapId)
{
    auto *recording = static_cast<VoiceRecording *>(Heap_AllocFromHead(heapId, sizeof(VoiceRecording)));
    if (recording != nullptr) {
        VoiceRecording_Init(recording);
    }
    return recording;
}

void VoiceRecording_Clear(VoiceRecording *recording)
{
    recording->recorded = 0;
}

void VoiceRecording_Copy(VoiceRecording *destination, const VoiceRecording *source)
{
    // memmove allows the two recordings to overlap or be the same object.
    std::memmove(destination, source, sizeof(VoiceRecording));
}

u32 VoiceRecording_GetLevel(const VoiceRecording *recording)
{
    return Cry_GetRecordingPitchClass(recording);
}
