// Creature cries on handles 1 and 8: variants, the chorus, delayed cries.
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"

#include <algorithm>

namespace {

constexpr u32 CRY_VARIANT_COUNT = 13;
constexpr s32 CRY_FULL_VOLUME = 127;

u32 sCryRequests = 0;
u32 sLastCrySpecies = 0;

// The track pitch (1/64 semitone) of each variant; the variant's only
// parameter. Variants outside the table cry as variant 0.
constexpr s32 kVariantPitches[CRY_VARIANT_COUNT] = { 0, 60, -44, -96, -128, -224, 0, 0, 0, 0, 0, 0, 0 };

u32 CrySpecies(u32 species)
{
    return species >= SOUND_SPECIES_FIRST && species <= SOUND_SPECIES_LAST ? species : SOUND_SPECIES_FIRST;
}

s32 VoiceChatVolume(s32 volume)
{
    return Sound_IsVoiceChatOn() ? volume / 5 : volume;
}

SndHandle *Handle(u32 index)
{
    return &Sound_State().handles[index];
}

// Where a new cry goes: handle 1 after stopping any cry, or while the
// previous one is kept and still plays, handle 8 beside it.
u32 TakeCryHandle()
{
    SoundState &s = Sound_State();
    if (!s.keepPreviousCry) {
        Sound_StopRecordedCry();
        SndPlayer_StopSequence(Handle(SOUND_HANDLE_CRY));
        SndPlayer_StopSequence(Handle(SOUND_HANDLE_CRY_COPY));
        return SOUND_HANDLE_CRY;
    }
    return SndPlayer_IsPlaying(Handle(SOUND_HANDLE_CRY)) ? SOUND_HANDLE_CRY_COPY : SOUND_HANDLE_CRY;
}

bool PlayChorus(u32 sequence, s32 pan, s32 volume)
{
    bool started = Sound_StartOnHandle(SOUND_HANDLE_CRY, sequence, -1, VoiceChatVolume(CRY_FULL_VOLUME));
    if (Sound_StartOnHandle(SOUND_HANDLE_CRY_COPY, sequence, -1, std::clamp(volume, 0, 127))) {
        SndPlayer_SetTrackPitch(Handle(SOUND_HANDLE_CRY_COPY), SOUND_ALL_TRACKS, SOUND_CRY_CHORUS_PITCH);
        SndPlayer_SetTrackPan(Handle(SOUND_HANDLE_CRY_COPY), SOUND_ALL_TRACKS, pan);
    }
    return started;
}

} // namespace

void Sound_UpdateCries()
{
    Sound_UpdateRecordedCry();
    SoundDelayedCry &cry = Sound_State().delayedCry;
    if (!cry.active || --cry.delay > 0) {
        return;
    }
    cry.active = false;
    Sound_PlayCreatureCry(cry.species, cry.form);
}

u32 Sound_GetCrySequence(u32 species, u32 form)
{
    // Cries lie at their species' number in the sequence table, one for
    // every form.
    (void)form;
    return CrySpecies(species);
}

s32 Sound_PlayCreatureCryEx(u32 variant, u32 species, s32 pan, s32 volume, u32 heapId, u32 form)
{
    // Sequence data stays loaded in the sound library; no heap is needed.
    (void)heapId;
    SoundState &s = Sound_State();
    s.standardCryOnly = false;
    sCryRequests++;
    sLastCrySpecies = species;
    u32 sequence = Sound_GetCrySequence(CrySpecies(species), form);
    if (variant == SOUND_CRY_VARIANT_PLAIN) {
        // The plain cry ignores the caller's pan and volume.
        pan = 0;
        volume = CRY_FULL_VOLUME;
    }
    if (variant == SOUND_CRY_VARIANT_CHORUS) {
        return PlayChorus(sequence, pan, volume) ? 1 : 0;
    }
    s32 pitch = variant < CRY_VARIANT_COUNT ? kVariantPitches[variant] : kVariantPitches[0];
    u32 handle = TakeCryHandle();
    if (!Sound_StartOnHandle(handle, sequence, -1, VoiceChatVolume(std::clamp(volume, 0, 127)))) {
        return 0;
    }
    SndPlayer_SetTrackPan(Handle(handle), SOUND_ALL_TRACKS, pan);
    if (pitch != 0) {
        SndPlayer_SetTrackPitch(Handle(handle), SOUND_ALL_TRACKS, pitch);
    }
    return 1;
}

s32 Sound_PlayCreatureCry(u32 species, u32 form)
{
    return Sound_PlayCreatureCryEx(0, species, 0, CRY_FULL_VOLUME, 0, form);
}

s32 Sound_PlayCreatureCryDelayed(u32 species, s32 delayFrames, u32 form)
{
    if (delayFrames <= 0) {
        Sound_PlayCreatureCry(species, form);
        return 1;
    }
    Sound_State().delayedCry = { true, species, form, delayFrames };
    return 1;
}

s32 Sound_PlayCryWithAnimation(u32 species, u32 animationKind, u32 form)
{
    // The face animation keeps its own time; the cry starts with it, now.
    (void)animationKind;
    return Sound_PlayCreatureCry(species, form);
}

void Sound_StopCreatureCry(s32 fadeFrames)
{
    SoundState &s = Sound_State();
    s.delayedCry = {};
    Sound_StopRecordedCry();
    SndPlayer_StopSequenceFade(Handle(SOUND_HANDLE_CRY), fadeFrames);
    SndPlayer_StopSequenceFade(Handle(SOUND_HANDLE_CRY_COPY), fadeFrames);
}

bool Sound_IsCreatureCryPlaying()
{
    SoundState &s = Sound_State();
    bool first = SndPlayer_IsPlaying(Handle(SOUND_HANDLE_CRY));
    bool second = SndPlayer_IsPlaying(Handle(SOUND_HANDLE_CRY_COPY));
    return s.delayedCry.active || first || second || Sound_IsRecordedCryPlaying();
}

void Sound_SetKeepPreviousCry(bool keep)
{
    Sound_State().keepPreviousCry = keep;
}

void Sound_SetStandardCryOnly(bool standardOnly)
{
    Sound_State().standardCryOnly = standardOnly;
}

bool Sound_IsStandardCryOnly()
{
    return Sound_State().standardCryOnly;
}

u32 Sound_CountCryRequests()
{
    return sCryRequests;
}

u32 Sound_GetLastCrySpecies()
{
    return sLastCrySpecies;
}
