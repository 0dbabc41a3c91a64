#pragma once
// The sound layer's one state record, shared by its sources: the nine
// handles and what each plays, the scenes, the music and its fades, the
// fanfare, the delayed cry and the switches callers set.
#include "game/sound/sound.h"
#include "snd/snd_player.h"

// A music change in progress: the fade-out runs, then the held frames,
// then the next music fades in.
struct SoundMusicChange {
    bool active;
    bool changeScene;
    u32 scene;
    u32 music;
    s32 fadeInFrames;
    s32 heldFrames;
    s32 volume;
};

struct SoundDelayedCry {
    bool active;
    u32 species;
    u32 form;
    s32 delay;
};

struct SoundDelayedRecordedCry {
    bool active;
    const void *voice;
    s32 pan;
    s32 volume;
    s32 delay;
};

struct SoundState {
    SndHandle handles[SOUND_HANDLE_COUNT];
    u32 handleSequences[SOUND_HANDLE_COUNT]; // SOUND_NO_SEQUENCE when none
    u32 scene;
    u32 subScene;
    u32 currentBgm;
    u32 nextBgm;
    u32 fieldBgm;
    u32 fadeCounter;
    SoundMusicChange change;
    bool fanfarePlaying;
    bool keepPreviousCry;
    bool standardCryOnly;
    SoundDelayedCry delayedCry;
    SoundDelayedRecordedCry delayedRecordedCry;
    const void *ownVoice; // the saved recording given at start-up
    bool recordedCryHeld;  // its wave channel is locked for it
    u32 recordedCryList;   // the command list that started it
    u8 fieldMusicLock;
    u8 playbackFlag;
    u32 soundMode;
    bool (*isVoiceChatOn)();
};

SoundState &Sound_State();

// Starts the sequence on the handle (what played there stops) with the
// archive player and volume given (-1: the record's) and records it. An id
// without a record starts nothing and stops nothing.
bool Sound_StartOnHandle(u32 handle, u32 sequence, s32 player, s32 volume);
// The handle index, or handle 0 (asserting) past the last.
u32 Sound_CheckHandle(u32 handle);
bool Sound_IsVoiceChatOn();
// Steps of the music and cry sources, run by Sound_Update.
void Sound_UpdateMusic();
void Sound_UpdateCries();
void Sound_ResetMusic();
// Forgets the kept cry wave (its archive is being replaced).
void Sound_ForgetCryWave();
// The recorded cry's wave channel (sound_voice.cpp): whether it (or its
// delay) runs, and its stop, which gives the channel back.
bool Sound_IsRecordedCryPlaying();
void Sound_StopRecordedCry();
void Sound_UpdateRecordedCry();
// The reverb's volume fades (sound_capture.cpp).
void Sound_UpdateCapture();
