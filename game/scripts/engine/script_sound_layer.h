#pragma once
// The sound layer as the sound commands see it: one table of the layer's
// calls, the game's own unless a test hands in one that records them and
// answers the waits itself. Every call must be safe with no sound driver
// running: the commands run in headless fields too.
// Sources: script_commands_sound.cpp.
#include "zul/types.h"

struct ScriptSoundLayer {
    s32 (*playEffect)(u32 effect);
    void (*stopEffect)(u32 effect, s32 fadeFrames);
    u32 (*countPlayingOnPlayerOf)(u32 sequence);
    s32 (*playCreatureCry)(u32 species, u32 form);
    bool (*isCreatureCryPlaying)();
    void (*playFanfare)(u32 fanfare);
    s32 (*isFanfarePlaying)();
    s32 (*playBgm)(u32 music);
    void (*stopSequence)(u32 sequence, s32 fadeFrames);
    u32 (*getCurrentBgm)();
    void (*startBgmFade)(s32 volume, s32 frames, s32 keepVolume);
    void (*startBgmFadeOut)(s32 volume, s32 frames);
    u32 (*getFadeCounter)();
    void (*pausePlayer)(u32 player, s32 pause);
    s32 (*playSequenceOnPlayer7)(u32 handle, u32 sequence);
    void (*setFieldMusicLock)(u8 lock);
    u32 (*isVoiceRecordingUsable)(const void *voiceRecord);
    s32 (*startVoiceCapture)();
    void (*stopVoiceCapture)();
    void (*storeVoiceCapture)(void *voiceRecord);
    s32 (*setSceneAndPlayBgm)(u32 scene, u32 music, s32 flag);
    void (*setSequenceVolume)(u32 sequence, s32 volume);
};

// The game's sound layer.
const ScriptSoundLayer *ScriptSound_GetGameLayer();
// Null gives the game's back. The table must outlive its use.
void ScriptSound_SetLayer(const ScriptSoundLayer *layer);
const ScriptSoundLayer *ScriptSound_GetLayer();
