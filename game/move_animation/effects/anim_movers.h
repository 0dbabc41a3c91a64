#pragma once
// Per-frame movers and value steppers that effect tasks embed in their
// work records: each update returns 1 while it advanced a step (its
// outputs are fresh) and 0 once its frames are spent. Divisors of 0 (no
// frames, equal angles, speed 0, scale base 0) give a mover without
// steps: its first update returns 0. Beside them: the blend-weight fade
// and palette blend tasks, grey-scaling and restoring the battle
// background palette, small geometry, the battlers' home positions, the
// direction signs and the ground anchoring of scaled creature pictures.
//
// Sources: anim_movers.cpp, anim_mover_tasks.cpp, anim_hblank_effects.cpp.
#include "zul/types.h"

struct CreatureSprite;
struct MoveAnimSystem;
struct PaletteData;
struct SpriteHandle;
struct SysTask;

// w0 is the frames left in every family but the shake.
struct AnimMover {
    s16 x;
    s16 y;
    s32 w[8];
};

struct AnimValue {
    s32 value;
    s32 framesLeft;
    s32 step;
};

struct AnimValueFx {
    s32 value;
    s32 framesLeft;
    s32 step;
    s32 accumulator;
};

struct AnimWave {
    s32 value;
    s32 framesLeft;
    s32 angle;
    s32 amplitude;
    s32 angleStep;
};

using AnimMoverUpdate = s32 (*)(AnimMover *mover);

struct AnimMoverGroup {
    s16 baseX;
    s16 baseY;
    AnimMover movers[4];
    AnimMoverUpdate update;
    SpriteHandle *sprites[4];
    u16 delay;
    u16 timer;
    u8 count;
    u8 started;
    u8 mode; // 0 position, else affine scale
};

struct BlendWeightFade {
    AnimMover mover;
    s32 done;
    SysTask *task;
};

struct PaletteBlendTask {
    s32 active;
    SysTask *task;
    u32 kind;
    u16 firstColor;
    u16 count;
    u16 targetColor;
    u8 startLevel;
    u8 endLevel;
    u8 currentLevel;
    s8 step;
    u8 delay;
    u8 delayCounter;
    PaletteData *paletteData;
};

s32 AnimMath_StepFx(s32 from, s32 to, s32 frames);
s32 AnimMath_CountSteps(s32 from, s32 to, s32 step);

void AnimMover_InitLinear(AnimMover *mover, s16 x0, s16 x1, s16 y0, s16 y1, u16 frames);
s32 AnimMover_UpdateLinear(AnimMover *mover);
s32 AnimMover_UpdateLinearSpriteHandle(AnimMover *mover, SpriteHandle *handle);
s32 AnimMover_UpdateLinearCreatureSprite(AnimMover *mover, CreatureSprite *sprite);

void AnimMover_InitCircle(AnimMover *mover, u16 xFrom, u16 xTo, u16 yFrom, u16 yTo, s32 xRadius, s32 yRadius, u32 frames);
void AnimMover_InitCircleBySpeed(AnimMover *mover, u16 xFrom, u16 xTo, u16 yFrom, u16 yTo, s32 xRadius, s32 yRadius, u16 speed);
void AnimMover_InitOrbit(AnimMover *mover, u32 turns, u32 framesPerTurn);
s32 AnimMover_UpdateCircle(AnimMover *mover);
s32 AnimMover_UpdateCircleSpriteHandle(AnimMover *mover, s16 centreX, s16 centreY, SpriteHandle *handle);
s32 AnimMover_UpdateCircleCreatureSprite(AnimMover *mover, s16 centreX, s16 centreY, CreatureSprite *sprite);

void AnimMover_InitArc(AnimMover *line, AnimMover *arc, s16 x0, s16 x1, s16 y0, s16 y1, u16 frames, s32 height);
s32 AnimMover_UpdateArc(AnimMover *line, AnimMover *arc);
s32 AnimMover_UpdateArcSpriteHandle(AnimMover *line, AnimMover *arc, SpriteHandle *handle);

void AnimValue_Init(AnimValue *value, s32 from, s32 to, s32 frames);
s32 AnimValue_Update(AnimValue *value);
void AnimValueFx_Init(AnimValueFx *value, s16 from, s16 to, s32 frames);
s32 AnimValueFx_Update(AnimValueFx *value);
void AnimWave_Init(AnimWave *wave, u16 angleFrom, u16 angleTo, s32 amplitude, u32 frames);
s32 AnimWave_Update(AnimWave *wave);

void AnimMover_InitScale(AnimMover *mover, s16 from, s16 base, s16 to, u32 frames);
s32 AnimMover_UpdateScale(AnimMover *mover);
s32 AnimMover_UpdateScaleSpriteHandle(AnimMover *mover, SpriteHandle *handle);
s32 AnimMover_UpdateScaleCreatureSprite(AnimMover *mover, CreatureSprite *sprite);
void AnimMover_InitScaleXY(AnimMover *mover, s16 xFrom, s16 xTo, s16 yFrom, s16 yTo, s16 base, u32 frames);
s32 AnimMover_UpdateScaleXY(AnimMover *mover);
s32 AnimMover_UpdateScaleXYCreatureSprite(AnimMover *mover, CreatureSprite *sprite);
void AnimMover_GetScaleFloat(const AnimMover *mover, float *x, float *y);

void AnimMover_InitShake(AnimMover *mover, s16 xAmplitude, s16 yAmplitude, u32 interval, u32 cycles);
s32 AnimMover_UpdateShake(AnimMover *mover);
s32 AnimMover_UpdateShakeCreatureSprite(AnimMover *mover, s16 baseX, s16 baseY, CreatureSprite *sprite);

// A delay of 0 counts as 1; count is at most 4.
void AnimMoverGroup_Init(AnimMoverGroup *group, const AnimMover *mover, AnimMoverUpdate update, s16 baseX, s16 baseY,
    u16 delay, u8 count, u8 mode, SpriteHandle *s0, SpriteHandle *s1, SpriteHandle *s2, SpriteHandle *s3);
s32 AnimMoverGroup_Update(AnimMoverGroup *group);

s16 MoveAnim_ScaleGroundOffset(s32 y, s32 heightOffset, s32 yScale);
void MoveAnim_AnchorCreatureSpriteY(CreatureSprite *sprite, s32 y, s32 heightOffset, s32 yScale, u32 flip);
void MoveAnim_AnchorSpriteHandleY(SpriteHandle *handle, s32 y, s32 heightOffset, s32 yScale, u32 flip);

// The fade's task ends itself when done; MoveAnim_StopBlendFade removes it
// earlier (an owner that ends first must).
void MoveAnim_StartBlendFade(BlendWeightFade *fade, s16 evaFrom, s16 evaTo, s16 evbFrom, s16 evbTo, u16 frames);
s32 MoveAnim_IsBlendFadeDone(const BlendWeightFade *fade);
void MoveAnim_StopBlendFade(BlendWeightFade *fade);

// Null when the heap has no room.
PaletteBlendTask *PaletteBlendTask_Start(PaletteData *data, u32 heapId, u32 kind, u16 firstColor, u16 count, u8 delay,
    u8 step, u8 startLevel, u8 endLevel, u16 targetColor, u32 priority);
s32 PaletteBlendTask_IsRunning(const PaletteBlendTask *task);
void PaletteBlendTask_Free(PaletteBlendTask *task);

u16 Palette_MakeGrayscale(u16 *colors, u16 count);
void MoveAnim_GrayscaleBgPalettes(MoveAnimSystem *system);
void MoveAnim_RestoreBgPalettes(MoveAnimSystem *system);

void AnimMath_Midpoint(s16 x0, s16 y0, s16 x1, s16 y1, s16 *x, s16 *y);
void AnimMath_Distance(s16 x0, s16 y0, s16 x1, s16 y1, s32 *out);
void AnimMath_Angle(s16 x0, s16 y0, s16 x1, s16 y1, u16 *out);
s32 AnimMath_StepToward(s32 *value, s32 target, s32 step);

void BattlerHomePos_Get(u32 row, u32 column, s16 *x, s16 *y);
// 0 for an absent battler or a which outside 0-3.
s16 MoveAnim_GetHomeCoord(const MoveAnimSystem *system, u32 battler, u32 which);
void MoveAnim_GetHomePos(const MoveAnimSystem *system, u32 battler, s16 *x, s16 *y);
s32 MoveAnim_GetFacingSign(const MoveAnimSystem *system, u32 battler);
s32 MoveAnim_GetSideSign(const MoveAnimSystem *system, u32 battler);
// The main-screen palette number of the sprite's palette; -1 without a
// sprite or a palette there.
s32 MoveAnim_GetSpritePaletteIndex(SpriteHandle *handle);

u32 MoveAnim_PackOffsets(s32 x, s32 y);
void MoveAnim_FillWords(void *destination, u32 value, u32 size);

// H-blank effects: a per-line table (two buffers of 192 words, swapped at
// each frame's end and sent line by line to a register) and the sine wave
// of the scanline layer. Each runs a frame-end task and an interrupt task;
// stopping clears the enabled flag (the next frame-end stops the
// transfer), freeing removes both tasks. The owner frees them before it
// ends. Null when the heap has no room.
struct ScanlineBuffer;
struct ScanlineWave;

struct HBlankEffect {
    SysTask *irqTask;
    SysTask *frameEndTask;
    s32 enabled;
    s32 pending;
    void (*startTransfer)(HBlankEffect *effect);
    void (*restartTransfer)(HBlankEffect *effect);
    void *user;
    void *object; // the ScanlineBuffer or the ScanlineWave
};

struct HBlankBufferEffect {
    HBlankEffect head;
    u32 buffers[2][192];
    u32 *destination;
};

struct ScanlineWaveEffect {
    HBlankEffect head;
};

HBlankBufferEffect *MoveAnim_NewHBlankBuffer(u32 *destination, u32 fill, u32 heapId);
u32 *MoveAnim_GetHBlankBuffer(HBlankBufferEffect *effect);
void MoveAnim_StopHBlankBuffer(HBlankBufferEffect *effect);
void MoveAnim_FreeHBlankBuffer(HBlankBufferEffect *effect);
ScanlineWaveEffect *MoveAnim_StartScanlineWave(u8 firstLine, u8 lastLine, u16 angleStep, s32 amplitude, s16 speed,
    u32 layer, u32 priority, u32 baseWord, u32 heapId);
u32 *MoveAnim_GetScanlineWaveBuffer(ScanlineWaveEffect *effect);
void MoveAnim_StopScanlineWave(ScanlineWaveEffect *effect);
void MoveAnim_FreeScanlineWave(ScanlineWaveEffect *effect);
// The main screen's scroll register of a BG layer; null outside 0-3.
u32 *MoveAnim_GetBgOffsetRegister(u32 layer);
