#pragma once
// Helpers of the recorded-cry feature. The saved recording is a u32 present
// flag followed by 4-bit samples.
#include "zul/types.h"

// 0 without a recording; else from the 16th sample byte read as signed:
// 1 below -30, 2 from 30 on, 0 between.
u32 Cry_GetRecordingPitchClass(const void *recording);
// Cry variants 0, 1, 5, 11 and 12 use the recording.
bool Cry_UsesRecording(u32 variant);
