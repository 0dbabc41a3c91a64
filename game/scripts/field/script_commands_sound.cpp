// Music, effects, cries, fanfares, fades, sound scenes and the voice
// recording from scripts. Each command is a thin call into the sound layer;
// the script side decides which commands wait and what is written back.
// Waits keep what they wait for in register 0.
#include "game/data/creature/voice_recording.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_music.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_sound_layer.h"
#include "game/sound/sound.h"

namespace {

constexpr u32 kPlayer7Handle = 4;
constexpr u32 kMusicPlayer = 1;
constexpr u32 kSecondMusicPlayer = 7;
constexpr s32 kFullVolume = 127;
constexpr u32 kSceneQuiet = 63;
constexpr u32 kScene22 = 22;
constexpr u32 kScene22Music = 1218;
constexpr u32 kSceneField = 4;
constexpr s32 kSceneWithMusic = 1;

// The entries are matched to the members of ScriptSoundLayer by position alone, so their order
// must follow the struct. Two neighbours with the same signature could be swapped without a
// compile error, and commands would then call the wrong function.
const ScriptSoundLayer kGameLayer = {
    Sound_PlayEffect,
    Sound_StopEffect,
    Sound_CountPlayingOnPlayerOf,
    Sound_PlayCreatureCry,
    Sound_IsCreatureCryPlaying,
    Sound_PlayFanfare,
    Sound_IsFanfarePlaying,
    Sound_PlayBgm,
    Sound_StopSequence,
    Sound_GetCurrentBgm,
    Sound_StartBgmFade,
    Sound_StartBgmFadeOut,
    Sound_GetFadeCounter,
    Sound_PausePlayer,
    Sound_PlaySequenceOnPlayer7,
    Sound_SetFieldMusicLock,
    Sound_IsVoiceRecordingUsable,
    Sound_StartVoiceCapture,
    Sound_StopVoiceCapture,
    Sound_StoreVoiceCapture,
    Sound_SetSceneAndPlayBgm,
    Sound_SetSequenceVolume,
};

// Never null: it starts at the game's table, and ScriptSound_SetLayer puts that table back when
// handed null. Layer() relies on this and dereferences it without a test.
const ScriptSoundLayer *sLayer = &kGameLayer;

const ScriptSoundLayer &Layer()
{
    return *sLayer;
}

// Asked after a command has read its operands, so that a run which has ended by then makes no
// sound and writes no result.
bool Running(const ScriptContext *context)
{
    return !ScriptContext_HasEnded(context);
}

// Polled with the id that ScriptCmd_WaitSoundEffect left in register 0, so the register must keep
// it until the wait is over. A count of 0 returns 1 and ends the wait; a count of 2 returns 0 and
// the script stays where it is.
s32 WaitForEffect(ScriptContext *context)
{
    return Layer().countPlayingOnPlayerOf(context->registers[0]) == 0 ? 1 : 0;
}

// Takes no id from the context: it waits for whatever cry the layer reports, not for the one a
// particular command started.
s32 WaitForCry(ScriptContext *)
{
    return Layer().isCreatureCryPlaying() ? 0 : 1;
}

// The layer's test gives the music back the first time it finds the
// fanfare over.
s32 WaitForFanfare(ScriptContext *)
{
    // Because this test also has an effect, it matters who makes it: ScriptCmd_PlayFanfare does
    // not, only the wait set up by ScriptCmd_WaitFanfare does.
    return Layer().isFanfarePlaying() == 0 ? 1 : 0;
}

s32 WaitForFade(ScriptContext *)
{
    return Layer().getFadeCounter() == 0 ? 1 : 0;
}

// Commands that switch the scene let the next command run in the next frame.
s32 SetScene(ScriptContext *context, u32 scene, u32 music)
{
    if (!Running(context)) {
        return 0;
    }
    Layer().setSceneAndPlayBgm(scene, music, kSceneWithMusic);
    return 1;
}

} // namespace

const ScriptSoundLayer *ScriptSound_GetGameLayer()
{
    return &kGameLayer;
}

// The pointer is kept and the table is not copied, so the caller's table must live as long as it
// is set. A caller can take the present one from ScriptSound_GetLayer first and put it back
// afterwards.
void ScriptSound_SetLayer(const ScriptSoundLayer *layer)
{
    sLayer = layer != nullptr ? layer : &kGameLayer;
}

const ScriptSoundLayer *ScriptSound_GetLayer()
{
    return sLayer;
}

s32 ScriptCmd_PlaySoundEffect(ScriptContext *context)
{
    const u16 effect = ScriptContext_ReadValue(context);
    if (Running(context)) {
        Layer().playEffect(effect);
    }
    return 0;
}

s32 ScriptCmd_StopSoundEffect(ScriptContext *context)
{
    const u16 effect = ScriptContext_ReadValue(context);
    if (Running(context)) {
        Layer().stopEffect(effect, 0);
    }
    return 0;
}

s32 ScriptCmd_WaitSoundEffect(ScriptContext *context)
{
    const u16 effect = ScriptContext_ReadValue(context);
    if (!Running(context)) {
        return 0;
    }
    // The id has to be in place before the wait is first polled, since WaitForEffect gets nothing
    // but the context.
    context->registers[0] = effect;
    ScriptContext_WaitFor(context, WaitForEffect);
    return 1;
}

s32 ScriptCmd_PlayCry(ScriptContext *context)
{
    const u16 species = ScriptContext_ReadValue(context);
    // The second operand is not used, but it must be read to move the script past it; otherwise
    // the next command would be taken from the middle of this one.
    ScriptContext_ReadValue(context);
    if (Running(context)) {
        Layer().playCreatureCry(species, 0);
    }
    return 0;
}

s32 ScriptCmd_WaitCry(ScriptContext *context)
{
    // The wait is set up without testing first, so the script gives up the frame even when no cry
    // is playing. ScriptCmd_WaitSignBoard does test first and can go on at once.
    ScriptContext_WaitFor(context, WaitForCry);
    return 1;
}

s32 ScriptCmd_PlayFanfare(ScriptContext *context)
{
    const u16 fanfare = ScriptContext_ReadU16(context);
    if (Running(context)) {
        Layer().playFanfare(fanfare);
    }
    return 0;
}

s32 ScriptCmd_WaitFanfare(ScriptContext *context)
{
    ScriptContext_WaitFor(context, WaitForFanfare);
    return 1;
}

s32 ScriptCmd_PlayMusic(ScriptContext *context)
{
    const u16 music = ScriptContext_ReadU16(context);
    if (Running(context)) {
        Layer().playBgm(music);
    }
    return 0;
}

s32 ScriptCmd_StopMusic(ScriptContext *context)
{
    // Read only to step over it: what gets stopped is the music the layer reports as current,
    // whatever number the script names.
    ScriptContext_ReadU16(context);
    if (!Running(context)) {
        return 0;
    }
    // With no music playing there is nothing to stop.
    if (const u32 music = Layer().getCurrentBgm(); music != 0) {
        Layer().stopSequence(music, 0);
    }
    return 0;
}

s32 ScriptCmd_PlayMapMusic(ScriptContext *context)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr || fieldSystem->location == nullptr) {
        return 0;
    }
    // A map default of 0 leaves the present music as it is instead of being passed to playBgm.
    if (const u32 music = FieldMusic_GetMapDefault(fieldSystem, fieldSystem->location->mapId); music != 0) {
        Layer().playBgm(music);
    }
    return 0;
}

s32 ScriptCmd_SetMusicOverride(ScriptContext *context)
{
    const u16 music = ScriptContext_ReadU16(context);
    if (Running(context) && context->fieldSystem != nullptr && context->fieldSystem->saveData != nullptr) {
        // No call to the layer is made here. The number goes on unchanged, 0 included.
        FieldMusic_SetOverride(context->fieldSystem, music);
    }
    return 0;
}

s32 ScriptCmd_FadeOutMusic(ScriptContext *context)
{
    const u16 volume = ScriptContext_ReadU16(context);
    const u16 frames = ScriptContext_ReadU16(context);
    if (!Running(context)) {
        return 0;
    }
    // A running fade is waited for, not replaced.
    if (Layer().getFadeCounter() == 0) {
        Layer().startBgmFadeOut(volume, frames);
    }
    // Reached in both cases. If the counter stands at 12 from an earlier fade, this command's
    // volume and frames are dropped and the script waits for that earlier fade to run out.
    ScriptContext_WaitFor(context, WaitForFade);
    return 1;
}

s32 ScriptCmd_FadeInMusic(ScriptContext *context)
{
    const u16 frames = ScriptContext_ReadU16(context);
    if (!Running(context)) {
        return 0;
    }
    // Unlike the fade out, this starts without looking at the fade counter. The script gives only
    // the length; the volume is fixed at 127.
    Layer().startBgmFade(kFullVolume, frames, 0);
    ScriptContext_WaitFor(context, WaitForFade);
    return 1;
}

s32 ScriptCmd_PauseSoundPlayer(ScriptContext *context)
{
    const u8 player = ScriptContext_ReadByte(context);
    const u8 pause = ScriptContext_ReadByte(context);
    // Only players 1 and 7 are accepted. For a player of 3 both bytes are still consumed, nothing
    // is paused and the script goes on.
    if (Running(context) && (player == kMusicPlayer || player == kSecondMusicPlayer)) {
        Layer().pausePlayer(player, pause);
    }
    return 0;
}

s32 ScriptCmd_PlaySequenceOnPlayer7(ScriptContext *context)
{
    const u16 sequence = ScriptContext_ReadU16(context);
    if (Running(context)) {
        Layer().playSequenceOnPlayer7(kPlayer7Handle, sequence);
    }
    return 0;
}

s32 ScriptCmd_SetFieldMusicLock(ScriptContext *context)
{
    const u8 lock = ScriptContext_ReadByte(context);
    if (Running(context)) {
        Layer().setFieldMusicLock(lock);
    }
    return 0;
}

s32 ScriptCmd_CheckVoiceRecording(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!Running(context)) {
        return 0;
    }
    const VoiceRecording *record = ScriptContext_GetSaveBlock(context, SaveData_GetVoiceRecording);
    // The null test comes first so that the layer is not asked about a missing record; the script
    // then reads 0, the same answer as for an unusable one.
    ScriptVar_Store(result, record != nullptr && Layer().isVoiceRecordingUsable(record) != 0 ? 1 : 0);
    return 0;
}

s32 ScriptCmd_StartVoiceRecording(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (Running(context)) {
        // The sense is turned round for the script: the layer's 0 is stored as 1, and any other
        // answer as 0.
        ScriptVar_Store(result, Layer().startVoiceCapture() == 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_StopVoiceRecording(ScriptContext *)
{
    Layer().stopVoiceCapture();
    // Returning 1 lets the next command run in a later frame, so a store written directly after
    // the stop does not share its frame.
    return 1;
}

s32 ScriptCmd_StoreVoiceRecording(ScriptContext *context)
{
    // Without a save block nothing is stored, and the script is not told; it still continues in
    // the next frame.
    if (VoiceRecording *record = ScriptContext_GetSaveBlock(context, SaveData_GetVoiceRecording)) {
        Layer().storeVoiceCapture(record);
    }
    return 1;
}

s32 ScriptCmd_SetSoundScene63(ScriptContext *context)
{
    return SetScene(context, kSceneQuiet, 0);
}

s32 ScriptCmd_SetSequenceVolume(ScriptContext *context)
{
    const u16 sequence = ScriptContext_ReadValue(context);
    const u16 volume = ScriptContext_ReadValue(context);
    if (Running(context)) {
        Layer().setSequenceVolume(sequence, volume);
    }
    return 0;
}

s32 ScriptCmd_GetPlayingCountOnPlayer(ScriptContext *context)
{
    const u16 sequence = ScriptContext_ReadU16(context);
    u16 *count = ScriptContext_ReadVarPointer(context);
    if (Running(context)) {
        // The same count that WaitForEffect polls, handed to the script at once without waiting.
        ScriptVar_Store(count, Layer().countPlayingOnPlayerOf(sequence));
    }
    return 0;
}

s32 ScriptCmd_SetSoundScene22(ScriptContext *context)
{
    return SetScene(context, kScene22, kScene22Music);
}

s32 ScriptCmd_SetSoundScene4Music(ScriptContext *context)
{
    const u16 music = ScriptContext_ReadValue(context);
    // SetScene tests for an ended run itself, after the read above, so no test is needed here.
    return SetScene(context, kSceneField, music);
}

s32 ScriptCmd_GetCurrentMusic(ScriptContext *context)
{
    u16 *music = ScriptContext_ReadVarPointer(context);
    if (Running(context)) {
        ScriptVar_Store(music, Layer().getCurrentBgm());
    }
    return 0;
}
