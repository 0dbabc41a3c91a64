#pragma once
// What the system's sources share inside the module: the frame steps, the
// opcode handlers of each source and the end of live tasks.
#include "fx/fx_types.h"
#include "game/move_animation/move_anim.h"

using MoveAnimOpcode = void (*)(MoveAnimSystem *system);

inline constexpr u32 MOVE_ANIM_OPCODE_SLOTS = 86;

// The opcode loop and the wait countdown (move_anim_script.cpp).
void MoveAnim_RunOpcodes(MoveAnimSystem *system);
void MoveAnim_RunWaitCountdown(MoveAnimSystem *system);
// Removes every counted task still live and frees its block; counts 0.
void MoveAnim_EndLiveTasks(MoveAnimSystem *system);

// A task nothing waits for, still ended by a delete.
SysTask *MoveAnim_StartUncountedTask(MoveAnimSystem *system, void (*function)(SysTask *, void *), void *data, u32 priority);
void MoveAnim_EndUncountedTask(MoveAnimSystem *system, SysTask *task);

// Logs a start (move_anim_effects.cpp).
void MoveAnim_NoteStart(const MoveAnimParams *params, u32 member, const MoveAnimEnvironment *environment);

// Sound opcodes (move_anim_sound.cpp).
void MoveAnimOp_PlaySound(MoveAnimSystem *system);
void MoveAnimOp_PlaySoundPan(MoveAnimSystem *system);
void MoveAnimOp_PanAllSounds(MoveAnimSystem *system);
void MoveAnimOp_PanSweep(MoveAnimSystem *system);
void MoveAnimOp_PanSweepFixed(MoveAnimSystem *system);
void MoveAnimOp_PanSweepMirrored(MoveAnimSystem *system);
void MoveAnimOp_RepeatSound(MoveAnimSystem *system);
void MoveAnimOp_DelayedSound(MoveAnimSystem *system);
void MoveAnimOp_WaitForSounds(MoveAnimSystem *system);
void MoveAnimOp_StopSound(MoveAnimSystem *system);
void MoveAnimOp_PlayCry(MoveAnimSystem *system);
void MoveAnimOp_WaitForCry(MoveAnimSystem *system);

// Effect opcodes (move_anim_effect_tasks.cpp).
void MoveAnimOp_StartEffect(MoveAnimSystem *system);
void MoveAnimOp_StartSpriteEffect(MoveAnimSystem *system);

// Particle opcodes (move_anim_particles.cpp).
void MoveAnimOp_MakeEmitter(MoveAnimSystem *system);
void MoveAnimOp_MakeEmitterInSlot(MoveAnimSystem *system);
void MoveAnimOp_MakeEmitterAcross(MoveAnimSystem *system);
void MoveAnimOp_MakeEmitterAlongside(MoveAnimSystem *system);
void MoveAnimOp_WaitForEmitters(MoveAnimSystem *system);
void MoveAnimOp_LoadParticles(MoveAnimSystem *system);
void MoveAnimOp_LoadDebugParticles(MoveAnimSystem *system);
void MoveAnimOp_FreeParticles(MoveAnimSystem *system);
void MoveAnimOp_SetParticleProjection(MoveAnimSystem *system);
void MoveAnimOp_SetParticleFlip(MoveAnimSystem *system);

// The system an emitter callback works for (emitter_callbacks.cpp).
MoveAnimSystem *MoveEmitter_CallbackSystem();
// Runs a callback on a scratch emitter that has no behaviours, so that an
// emitter that could not be made still reads its lists past.
void MoveEmitter_RunDetached(MoveAnimSystem *system, u32 callback);
// The mirroring sign of a battler: -1 on the opponent's side.
s32 MoveEmitter_SideSign(const MoveAnimSystem *system, u32 battler);
// A 3-word list, zero when its count word is wrong.
void MoveEmitter_ReadVector(MoveAnimSystem *system, s32 out[3]);
// The current slot's projection flag (1 orthographic).
u32 MoveEmitter_CurrentProjection(const MoveAnimSystem *system);

// Picture-change opcodes 68 and 69 (picture_change.cpp).
void MoveAnimOp_ChangePicture(MoveAnimSystem *system);
void MoveAnimOp_RestorePicture(MoveAnimSystem *system);

// Sprite opcodes (move_anim_sprites.cpp).
void MoveAnimOp_NewOwnManager(MoveAnimSystem *system);
void MoveAnimOp_LoadOwnGraphics(MoveAnimSystem *system);
void MoveAnimOp_NewOwnSprite(MoveAnimSystem *system);
void MoveAnimOp_FreeOwnManager(MoveAnimSystem *system);
void MoveAnimOp_DeleteOwnSprite(MoveAnimSystem *system);
void MoveAnimOp_StopFollow(MoveAnimSystem *system);
void MoveAnimOp_NewSpriteManager(MoveAnimSystem *system);
void MoveAnimOp_LoadSpriteChars(MoveAnimSystem *system);
void MoveAnimOp_LoadSpritePalette(MoveAnimSystem *system);
void MoveAnimOp_LoadSpriteCells(MoveAnimSystem *system);
void MoveAnimOp_LoadSpriteAnims(MoveAnimSystem *system);
void MoveAnimOp_NewScriptSprite(MoveAnimSystem *system);
void MoveAnimOp_FreeSpriteManager(MoveAnimSystem *system);
void MoveAnimOp_ShowOwnSprite(MoveAnimSystem *system);
void MoveAnimOp_KeepOwnSpriteUpdated(MoveAnimSystem *system);
void MoveAnimOp_StopOwnSpriteUpdate(MoveAnimSystem *system);
// The end's part: the four managers freed, the follow tasks stopped.
void MoveAnim_EndScriptSprites(MoveAnimSystem *system);
// Opcode 59's work, also a delete's: the own manager with its sprites, the
// follow tasks of its sprites; the update tasks stop drawing it.
void MoveAnim_FreeOwnSprites(MoveAnimSystem *system);

// Blend and background-change opcodes (move_anim_backgrounds.cpp).
void MoveAnimOp_SetSubBlend(MoveAnimSystem *system);
void MoveAnimOp_ResetBlend(MoveAnimSystem *system);
void MoveAnimOp_ChangeBg(MoveAnimSystem *system);
void MoveAnimOp_ChangeScroll(MoveAnimSystem *system);
void MoveAnimOp_ChangeBgBack(MoveAnimSystem *system);
void MoveAnimOp_WaitForNewBg(MoveAnimSystem *system);
void MoveAnimOp_WaitForBgChange(MoveAnimSystem *system);
void MoveAnimOp_LoadBgSetNow(MoveAnimSystem *system);
void MoveAnimOp_ChangeBgBySide(MoveAnimSystem *system);
void MoveAnimOp_ShowPictureBg(MoveAnimSystem *system);
void MoveAnimOp_ClearPictureBg(MoveAnimSystem *system);
