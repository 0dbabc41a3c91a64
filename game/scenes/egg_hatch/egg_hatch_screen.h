#pragma once
// Inside the egg hatch application: the screen the sequences work on (3D
// engine, layers, sprites, the egg and panels, the creature picture, the
// particle bursts, the message box and the nickname question) and the two
// sequences. Every routine takes a safe path when a resource is missing:
// what cannot be made stays blank and the sequence still runs to its end.
#include "game/scenes/egg_hatch/egg_hatch_scene.h"

struct Render3DState;

inline constexpr u32 EGG_HATCH_GRAPHICS_ARCHIVE = 118;
inline constexpr u32 EGG_HATCH_PARTICLE_ARCHIVE = 119;
inline constexpr u32 EGG_HATCH_SUB_ARCHIVE = 12;
inline constexpr u32 EGG_HATCH_MUSIC_SCENE = 13;
inline constexpr u32 EGG_HATCH_MUSIC = 1141;
inline constexpr u32 EGG_HATCH_FANFARE = 1156;
inline constexpr u32 EGG_HATCH_CRACK_SOUND = 1812;
inline constexpr u32 EGG_HATCH_BURST_SOUND = 1799;
inline constexpr s16 EGG_HATCH_EGG_X = 128;
inline constexpr s16 EGG_HATCH_EGG_Y = 120;
inline constexpr s16 EGG_HATCH_UPPER_PANEL_Y = -16;
inline constexpr s16 EGG_HATCH_LOWER_PANEL_Y = 144;
inline constexpr u32 EGG_HATCH_SHAKE_ROWS = 4;
inline constexpr u32 EGG_HATCH_SHAKE_STEPS = 10;
inline constexpr u32 EGG_HATCH_SPECIAL_FRAMES = 160;

Render3DState *EggHatch_New3D(u32 heapId);
void EggHatch_ResetDisplay();
void EggHatch_SetBlends();
void EggHatch_ReserveVram();
void EggHatch_SetupBg(EggHatchApp *app);
void EggHatch_SetupSprites(EggHatchApp *app);
void EggHatch_VBlank(void *app);
void EggHatch_Draw3D();
void EggHatch_FreeSprites(EggHatchApp *app);

void EggHatch_FadeIn();
void EggHatch_FadeOut();
void EggHatch_LoadEggBg(EggHatchApp *app);
void EggHatch_LoadSubBg(EggHatchApp *app);
void EggHatch_LoadWindowGraphics(EggHatchApp *app, u32 style);
void EggHatch_AddMessageWindow(EggHatchApp *app);
void EggHatch_LoadSpriteResources(EggHatchApp *app);
void EggHatch_AddSprites(EggHatchApp *app);
void EggHatch_AddCreaturePicture(EggHatchApp *app);
void EggHatch_SetCreatureHidden(EggHatchApp *app, s32 hidden);
void EggHatch_DeleteCreaturePicture(EggHatchApp *app);
void EggHatch_DeleteSprites(EggHatchApp *app);
void EggHatch_StartCreatureAnimation(EggHatchApp *app);
// 0xFF (no printer) when the text or the window is missing.
u8 EggHatch_PrintMessage(EggHatchApp *app, u32 entry);
// False when the question could not be made.
bool EggHatch_OpenNicknameQuestion(EggHatchApp *app);
void EggHatch_CloseNicknameQuestion(EggHatchApp *app);
void EggHatch_RemoveMessageWindow(EggHatchApp *app);

// Null when the heap has no room or the resource is missing: no bursts.
EggHatchEffect *EggHatchEffect_New(u32 heapId, u32 variant);
void EggHatchEffect_Emit(EggHatchEffect *effect, u32 emitter);
s32 EggHatchEffect_IsRunning(const EggHatchEffect *effect);
void EggHatchEffect_FreeSystem(EggHatchEffect *effect);
void EggHatchEffect_Free(EggHatchEffect *effect);

// One step of the egg's shake row; see egg_hatch_sequences.cpp.
s32 EggShake_Step(EggHatchApp *app, u32 row);
s32 EggShake_StepWithSignal(EggHatchApp *app, u32 row);
s32 EggHatch_RunNormal(EggHatchApp *app);
s32 EggHatch_RunSpecial(EggHatchApp *app);
s32 EggHatch_RunSequence(EggHatchApp *app);
