// Scenes, the music on handle 7, its fades and changes, and the fanfare.
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"

#include <algorithm>

namespace {

constexpr u32 MUSIC_KIND_BGM = 1;
constexpr u32 MUSIC_KIND_BGM_2 = 7;

SndHandle *MusicHandle()
{
    return &Sound_State().handles[SOUND_HANDLE_MUSIC];
}

// Replaces any change still waiting, whose music and scene are then never applied. The fade starts
// from the present volume, and its counter is what StepChange waits for.
void BeginChange(const SoundMusicChange &change, s32 fadeOutFrames)
{
    SoundState &s = Sound_State();
    s.change = change;
    s.change.active = true;
    s.nextBgm = change.music;
    Sound_StartBgmFade(0, fadeOutFrames, 1);
}

} // namespace

// Clears the bookkeeping only: the handle plays on unless the caller stops it, and the scenes,
// field music and lock stay.
void Sound_ResetMusic()
{
    SoundState &s = Sound_State();
    s.currentBgm = 0;
    s.nextBgm = 0;
    s.fadeCounter = 0;
    s.change = {};
}

namespace {

// Once the fade-out is over: the old music stops, the held frames pass, then
// the next music starts from silence.
void StepChange()
{
    SoundState &s = Sound_State();
    SoundMusicChange &change = s.change;
    if (!change.active || s.fadeCounter != 0) {
        return;
    }
    // Marking the handle empty makes the stop happen once, though this step runs again in each
    // held frame.
    if (s.handleSequences[SOUND_HANDLE_MUSIC] != SOUND_NO_SEQUENCE) {
        SndPlayer_StopSequence(MusicHandle());
        s.handleSequences[SOUND_HANDLE_MUSIC] = SOUND_NO_SEQUENCE;
        s.currentBgm = 0;
    }
    // With 2 held frames, the update that stops the music and the next one each use up a frame,
    // and the third starts the new music. With 0, stop and start share one update.
    if (change.heldFrames > 0) {
        change.heldFrames--;
        return;
    }
    change.active = false;
    if (change.changeScene) {
        Sound_StoreScene(change.scene);
    }
    s.nextBgm = 0;
    Sound_PlayBgm(change.music);
    // The fade has to follow the start, since it silences and then raises whatever the music
    // handle plays.
    Sound_StartBgmFade(change.volume, change.fadeInFrames, 0);
}

} // namespace

// The counter falls after the change step, so that a fade begun there ends
// in the frame its volume arrives, as one begun between frames does.
void Sound_UpdateMusic()
{
    StepChange();
    SoundState &s = Sound_State();
    // A fade-out of 4 frames begun between updates reaches 0 at the end of the fourth, so its
    // change acts in the fifth.
    if (s.fadeCounter > 0) {
        s.fadeCounter--;
    }
}

// A sub-scene leaves the main scene in place, while a main scene ends the sub-scene: 51 and then
// 10 leaves scene 10 and sub-scene 0.
void Sound_StoreScene(u32 scene)
{
    SoundState &s = Sound_State();
    if (scene >= SOUND_SCENE_SUB_FIRST) {
        s.subScene = scene;
        return;
    }
    s.scene = scene;
    s.subScene = 0;
}

s32 Sound_SetSceneAndPlayBgm(u32 scene, u32 music, s32 flag)
{
    // The flag only says that the scene comes with music; the music id does.
    (void)flag;
    SoundState &s = Sound_State();
    // Each sort of scene is compared with its own field, so asking for the main scene while a
    // sub-scene lies over it returns 0 and keeps the sub-scene.
    u32 current = scene >= SOUND_SCENE_SUB_FIRST ? s.subScene : s.scene;
    if (scene == current) {
        return 0;
    }
    // Every sequence's data stays loaded once used, so the scene's heap
    // needs no rearranging here.
    Sound_StoreScene(scene);
    if (music != 0) {
        Sound_PlayBgm(music);
    }
    return 1;
}

u32 Sound_GetScene()
{
    return Sound_State().scene;
}

u32 Sound_GetSubScene()
{
    return Sound_State().subScene;
}

s32 Sound_PlayBgm(u32 music)
{
    SoundState &s = Sound_State();
    // A failed start leaves the current music id as it was. A waiting change is not cancelled by
    // either outcome.
    if (!Sound_StartOnHandle(SOUND_HANDLE_MUSIC, music, -1, -1)) {
        return 0;
    }
    s.currentBgm = music;
    return 1;
}

void Sound_PlayBgmAfterStop(u32 music)
{
    SoundState &s = Sound_State();
    SndPlayer_StopSequence(MusicHandle());
    s.handleSequences[SOUND_HANDLE_MUSIC] = SOUND_NO_SEQUENCE;
    // Drops any waiting change, which would otherwise replace this music later. It must come
    // before the start, because it also zeroes the current music.
    Sound_ResetMusic();
    Sound_PlayBgm(music);
}

u32 Sound_GetCurrentBgm()
{
    return Sound_State().currentBgm;
}

u32 Sound_GetNextBgm()
{
    return Sound_State().nextBgm;
}

void Sound_SetFieldBgm(u32 music)
{
    Sound_State().fieldBgm = music;
}

u32 Sound_GetFieldBgm()
{
    return Sound_State().fieldBgm;
}

void Sound_PausePlayer(u32 kind, s32 pause)
{
    if (kind != MUSIC_KIND_BGM && kind != MUSIC_KIND_BGM_2) {
        return;
    }
    SoundState &s = Sound_State();
    SndPlayer_PauseSequence(MusicHandle(), pause != 0);
    if (pause == 0) {
        u32 sequence = s.handleSequences[SOUND_HANDLE_MUSIC];
        s.currentBgm = sequence != SOUND_NO_SEQUENCE ? sequence : 0;
    }
}

void Sound_StartBgmFade(s32 volume, s32 frames, s32 keepVolume)
{
    SoundState &s = Sound_State();
    // A move over 0 frames sets silence at once, so the move below rises from 0 instead of the
    // present volume.
    if (keepVolume == 0) {
        SndPlayer_MoveVolume(MusicHandle(), 0, 0);
    }
    SndPlayer_MoveVolume(MusicHandle(), volume, frames);
    // Negative frames become 0; cast unclamped, they would give a huge count and hold up any music
    // change.
    s.fadeCounter = static_cast<u32>(std::max(frames, 0));
}

void Sound_StartBgmFadeOut(s32 volume, s32 frames)
{
    if (Sound_State().fadeCounter != 0) {
        return;
    }
    Sound_StartBgmFade(volume, frames, 1);
}

u32 Sound_GetFadeCounter()
{
    return Sound_State().fadeCounter;
}

void Sound_FadeToBgm(u32 scene, u32 music, s32 fadeOutFrames, s32 fadeInFrames)
{
    Sound_FadeToBgmHeld(scene, music, fadeOutFrames, fadeInFrames, 0);
}

void Sound_FadeToBgmHeld(u32 scene, u32 music, s32 fadeOutFrames, s32 fadeInFrames, s32 heldFrames)
{
    // The scene is stored only when the new music starts, so until then Sound_GetScene gives the
    // old one.
    BeginChange({ true, true, scene, music, fadeInFrames, heldFrames, 127 }, fadeOutFrames);
}

void Sound_FadeOutThenPlayBgm(u32 kind, u32 music, s32 fadeOutFrames, s32 fadeInFrames, s32 volume)
{
    // Both music kinds play on the music handle.
    (void)kind;
    BeginChange({ true, false, 0, music, fadeInFrames, 0, std::clamp(volume, 0, 127) }, fadeOutFrames);
}

void Sound_SetFieldMusicLock(u8 lock)
{
    Sound_State().fieldMusicLock = lock;
}

bool Sound_IsBgmHeld()
{
    return Sound_State().fieldMusicLock == 1;
}

void Sound_PlayFanfare(u32 fanfare)
{
    SoundState &s = Sound_State();
    Sound_PausePlayer(MUSIC_KIND_BGM, 1);
    Sound_StartOnHandle(SOUND_HANDLE_FANFARE, fanfare, -1, -1);
    // Set even when the fanfare could not start, so that the next query finds it over and resumes
    // the music. Until a caller polls Sound_IsFanfarePlaying, the music stays paused.
    s.fanfarePlaying = true;
}

s32 Sound_IsFanfarePlaying()
{
    SoundState &s = Sound_State();
    if (!s.fanfarePlaying) {
        return 0;
    }
    if (SndPlayer_IsPlaying(&s.handles[SOUND_HANDLE_FANFARE])) {
        return 1;
    }
    // Cleared so that later calls return early and do not undo a pause made by someone else.
    s.fanfarePlaying = false;
    s.handleSequences[SOUND_HANDLE_FANFARE] = SOUND_NO_SEQUENCE;
    Sound_PausePlayer(MUSIC_KIND_BGM, 0);
    return 0;
}
