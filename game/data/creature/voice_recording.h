#pragma once
// The saved voice recording (save block 22, 1,004 bytes): the voice record
// of voice_record.h kept with the game, its present flag 0 until something
// is recorded.
// Sources: voice_recording.cpp.
#include "game/data/creature/voice_record.h"

struct SaveData;

using VoiceRecording = VoiceRecord;

VoiceRecording *SaveData_GetVoiceRecording(SaveData *save);

u32 VoiceRecording_GetSize();
// An empty recording from the heap's head; null when the heap has no room.
VoiceRecording *VoiceRecording_New(u32 heapId);
// Marks the recording absent; the samples stay.
void VoiceRecording_Clear(VoiceRecording *recording);
void VoiceRecording_Copy(VoiceRecording *destination, const VoiceRecording *source);
// 0 for an absent recording; else from its 16th sample byte read as
// signed: 1 below -30, 2 from 30 on, 0 between.
u32 VoiceRecording_GetLevel(const VoiceRecording *recording);
