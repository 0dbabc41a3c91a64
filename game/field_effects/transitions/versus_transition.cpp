/*
 * Runs the versus transition as a state machine that advances one step per frame. Each Versus task
 * entry passes a constant record to EncounterEffect_VersusPortrait, which runs the step for
 * effect->state, updates the sprites and, from state 5 on, draws the particle screen. The motions
 * and the brightness ramp in VersusWork carry values between frames; the place functions turn them
 * into fixed-point positions and PlaceSprites hands those to the sprites. Later phases reuse the
 * same motions, so each phase initialises them before stepping. The last state releases everything
 * and returns 1, which finishes the task.
 */
#include "game/field_effects/transitions/versus_transition.h"

#include "fx/fx_types.h"
#include "game/field_effects/transitions/effect_sprite_ops.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/encounter_sprites.h"
#include "game/field_effects/transitions/particle_screen.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <initializer_list>

namespace {

using effect_sprite::kFx;
constexpr u32 kNameLayer = ENCOUNTER_NAME_LAYER;
constexpr u32 kFirstParticles = 107;
constexpr u32 kSecondParticles = 108;
constexpr u32 kSprites = 10;
constexpr u32 kCollectionEntries = 4;
constexpr s32 kEmblemOffset = 16;
constexpr u32 kEmblemPalettes = 12;
constexpr EffectSpriteGraphic kEmblem = { 0, 40, 41, 42 };
// The player's portrait by gender.
constexpr u32 kPlayerFirstMember[2] = { 147, 151 };
constexpr s32 kEmblemAnimSpeed = 0x2000;

enum Resource : u32 { kPlayerRes, kOpponentRes, kEmblemRes, kShineRes, kResources };
enum SpriteSlot : u32 { kPlayer, kOpponent, kPlayerEmblem, kOpponentEmblem, kSlots };

// Each row holds the opponent's first archive member, the emblem palette member, the shake length
// in frames, the trainer class and the name entry. First members lie 4 apart because LoadPortrait
// takes four in a row: record 0 uses 87 to 90, record 1 starts at 91. Record 4 shakes for 9 frames
// instead of 32.
constexpr VersusPortraitParams kRecords[VERSUS_PORTRAIT_RECORDS] = {
    { 87, 39, 32, 65, 261 }, { 91, 43, 32, 66, 262 }, { 95, 44, 32, 67, 263 },
    { 99, 45, 32, 68, 264 }, { 103, 46, 9, 69, 267 },
};

struct Position {
    s32 x;
    s32 y;
    s32 z;
};

// State kept between frames in the block from EncounterEffect_GetPortraitWork. The two bases are
// the places that the shake and the fly-apart offset from; player and opponent are the current
// places, read by PlaceSprites and by EncounterEffect_GetVersusPositions.
struct VersusWork {
    AccelMotion playerX;  // also the shake's and the fly-apart's x
    AccelMotion shakeY;   // the shake's and the fly-apart's y
    AccelMotion opponentX;
    LinearRamp brightness;
    Position playerBase;
    Position opponentBase;
    Position player;
    Position opponent;
    EffectSprites set;
    EffectSpriteResources resources[kResources];
    Sprite *sprites[kSlots];
    ShineGroup shine;
    Window *name;
    u32 gender;
};

// Set in each frame that has a work block and cleared when the last state is done, so that
// EncounterEffect_GetVersusPositions then answers false instead of reading a finished transition.
const VersusWork *sRunning;

// A portrait is four consecutive members: palette, characters, cells and animations. With first
// 147 it loads 147 to 150.
void LoadPortrait(EncounterEffect *effect, VersusWork *work, Resource which, u32 first, s32 id)
{
    EffectSprites_LoadResources(effect->archive, &work->set, &work->resources[which], first, 1, first + 1, first + 2,
                                first + 3, id);
}

void LoadResources(EncounterEffect *effect, VersusWork *work, const VersusPortraitParams *params)
{
    EffectSprites_Init(&work->set, kSprites, kCollectionEntries);
    // Indexes the two-entry kPlayerFirstMember, so it has to be 0 or 1. It is kept because the
    // palette loads in states 1 and 8 use it as the player's trainer class.
    work->gender = FieldSystem_GetPlayerGender(effect->fieldSystem);
    LoadPortrait(effect, work, kPlayerRes, kPlayerFirstMember[work->gender], EFFECT_SPRITE_RESOURCE_ID);
    LoadPortrait(effect, work, kOpponentRes, params->opponentFirstMember, EFFECT_SPRITE_RESOURCE_ID + 1);
    // Only the palette member depends on the record; kEmblem supplies the other three for every
    // opponent. Each of the four resource sets has its own id, from the base id to base + 3.
    EffectSprites_LoadResources(effect->archive, &work->set, &work->resources[kEmblemRes], params->emblemPalette,
                                kEmblemPalettes, kEmblem.chars, kEmblem.cells, kEmblem.anims,
                                EFFECT_SPRITE_RESOURCE_ID + 2);
    EffectSprites_LoadGraphic(effect->archive, &work->set, &work->resources[kShineRes], EFFECT_GRAPHIC_SHINE,
                              EFFECT_SPRITE_RESOURCE_ID + 3);
}

void AddSprites(VersusWork *work, const VersusPortraitParams *params, u32 heapId)
{
    // Indexed by SpriteSlot, so the order must follow that enum. Both emblems share one resource
    // and are told apart by their animation, 0 for the player and 1 for the opponent.
    constexpr Resource kFrom[kSlots] = { kPlayerRes, kOpponentRes, kEmblemRes, kEmblemRes };
    for (u32 i = 0; i < kSlots; i++) {
        Sprite *sprite = EffectSprites_Add(&work->set, &work->resources[kFrom[i]], 0, 0, 0, 0);
        work->sprites[i] = sprite;
        // Stays hidden until state 5 has placed it; until then its position is still 0, 0.
        effect_sprite::Show(sprite, false);
        effect_sprite::OamPriority(sprite, 1);
    }
    effect_sprite::Animate(work->sprites[kPlayerEmblem], 0);
    effect_sprite::Animate(work->sprites[kOpponentEmblem], 1);
    // The portraits start as silhouettes. State 8 loads the same palettes again with fraction 0 to
    // reveal them.
    EffectSprites_LoadTrainerPalette(work->sprites[kPlayer], heapId, work->gender, TRAINER_SILHOUETTE_FRACTION, 0);
    EffectSprites_LoadTrainerPalette(work->sprites[kOpponent], heapId, params->trainerClass,
                                     TRAINER_SILHOUETTE_FRACTION, 0);
}

// Undoes the loading in reverse: the sprites, then the resources they were made from, then the
// set, which EffectSprites_ReleaseResources still needs.
void ReleaseSprites(VersusWork *work)
{
    for (Sprite *&sprite : work->sprites) {
        effect_sprite::Remove(sprite);
    }
    for (EffectSpriteResources &resources : work->resources) {
        EffectSprites_ReleaseResources(&work->set, &resources);
    }
    EffectSprites_Free(&work->set);
}

// Portraits at their positions, emblems beside them 4 pixels lower.
void PlaceSprites(VersusWork *work)
{
    constexpr s32 kDrop = 4 * kFx;
    Sprite **sprites = work->sprites;
    effect_sprite::PlaceFx(sprites[kPlayer], work->player.x, work->player.y);
    effect_sprite::PlaceFx(sprites[kOpponent], work->opponent.x, work->opponent.y);
    // Each emblem sits on the inner side of its portrait: with the player at x 56 it is at 72, and
    // with the opponent at x 200 it is at 184.
    effect_sprite::PlaceFx(sprites[kPlayerEmblem], work->player.x + kEmblemOffset * kFx, work->player.y + kDrop);
    effect_sprite::PlaceFx(sprites[kOpponentEmblem], work->opponent.x - kEmblemOffset * kFx,
                           work->opponent.y + kDrop);
}

// The opponent mirrors the player around x 128.
void PlaceSliding(VersusWork *work)
{
    // The mirroring comes from the motions' start and end values, not from this function: -128 and
    // 384, like 56 and 200, add up to 256.
    work->player = { work->playerX.value, 92 * kFx, 0 };
    work->opponent = { work->opponentX.value, 92 * kFx, 0 };
    // The bases follow the slide in every frame, so after the last one they hold the places the
    // shake starts from.
    work->playerBase = work->player;
    work->opponentBase = work->opponent;
}

// The shake: base plus (dx, dy) on even pairs of frames, minus on odd, the
// opponent the other way.
void PlaceShaking(VersusWork *work, s32 frame)
{
    // State 12 raises the counter before the call, so frame 1 gives plus, 2 and 3 minus, 4 and 5
    // plus. With both motions at -2 pixels and a plus sign, a player at 56, 92 is drawn at 54, 90
    // and an opponent at 200, 92 at 202, 94.
    const s32 sign = (frame / 2) % 2 == 0 ? 1 : -1;
    const s32 dx = sign * work->playerX.value;
    const s32 dy = sign * work->shakeY.value;
    // Offsets apply to the base, not to the last position; otherwise they would add up from frame
    // to frame and the portraits would drift.
    work->player = { work->playerBase.x + dx, work->playerBase.y + dy, 0 };
    work->opponent = { work->opponentBase.x - dx, work->opponentBase.y - dy, 0 };
}

// Sends the player up and left and the opponent down and right by the same distance. The motions
// start at 0, so the first offsets continue from the bases that state 12 stored.
void PlaceFlying(VersusWork *work)
{
    work->player = { work->playerBase.x - work->playerX.value, work->playerBase.y - work->shakeY.value, 0 };
    work->opponent = { work->opponentBase.x + work->playerX.value, work->opponentBase.y + work->shakeY.value, 0 };
}

// Changes state at most once per call, so a new state first runs in the next frame. Returns 1 only
// from the last state, after the release. params is read in states 0, 1, 5, 8 and 11, so the
// caller must pass the same record throughout. flashDone is the flash's done flag at first, then a
// countdown in states 5, 6, 10 and 11, and a frame counter in state 12.
u32 StepState(EncounterEffect *effect, VersusWork *work, const VersusPortraitParams *params, u32 heapId)
{
    switch (effect->state) {
    case 0:
        LoadResources(effect, work, params);
        effect->state = 1;
        break;
    case 1:
        AddSprites(work, params, heapId);
        DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON;
        ShineGroup_Init(&work->shine, &work->set, &work->resources[kShineRes], 128, 96, heapId);
        ParticleScreen_Init(effect->fieldSystem);
        effect->state = 2;
        break;
    case 2:
        // The flash reports through flashDone, and state 3 waits for it to become 1, so the field
        // must not be put to another use before then.
        EncounterFlash_Start(1, 16, 16, &effect->flashDone, 1);
        effect->counter = 0;
        effect->state = 3;
        break;
    case 3:
        // The counter equals 8 in just one frame, so ParticleScreen_Go runs once, in the eighth
        // frame of this state. The flash has to last at least that long for it to be reached.
        if (++effect->counter == 8) {
            ParticleScreen_Go();
        }
        if (effect->flashDone == 1) {
            effect->state = 4;
        }
        break;
    case 4:
        // Without an instance (no heap room) there is nothing to wait for.
        if (ParticleScreen_Get() == nullptr || ParticleScreen_IsReady()) {
            if (ParticleScreen_Get() != nullptr) {
                ParticleScreen_LoadParticles(effect->archive, kFirstParticles);
            }
            // Blending stays set up until the last state calls GX_BlendNone.
            GX_SetMainBlendAlpha(1, 30, 0, 8);
            effect->state = 5;
        }
        break;
    case 5:
        // Both portraits slide in from beyond the 256-pixel screen over 6 frames, the player from
        // -128 to 56 and the opponent from 384 to 200.
        AccelMotion_Init(&work->playerX, -128 * kFx, 56 * kFx, 80 * kFx, 6);
        AccelMotion_Init(&work->opponentX, 384 * kFx, 200 * kFx, -80 * kFx, 6);
        // The positions are written before the sprites are shown, so they first appear beyond the
        // screen edges and not at 0, 0.
        PlaceSliding(work);
        PlaceSprites(work);
        for (Sprite *sprite : work->sprites) {
            effect_sprite::Show(sprite, true);
        }
        work->name = EncounterEffect_OpenNameWindow(effect, params->nameEntry, 21, 13, 11);
        // From here flashDone is a countdown: it reaches 0 in the third frame of state 6, which
        // emits the particles and turns on layer 0 and the name layer.
        effect->flashDone = 3;
        effect->state = 6;
        break;
    case 6: {
        // The first test keeps the count at 0 once it is there, so the emission and the layer
        // switches happen a single time.
        if (effect->flashDone > 0 && --effect->flashDone == 0) {
            if (ParticleScreen_Get() != nullptr) {
                ParticleScreen_Emit(3);
            }
            Bg_ToggleLayer(0, 1);
            Bg_ToggleLayer(kNameLayer, 1);
        }
        if (effect->flashDone == 0) {
            ShineGroup_Step(&work->shine);
        }
        AccelMotion_Step(&work->playerX);
        // Both slides were given the same number of frames, so the opponent's end stands for both.
        const u32 ended = AccelMotion_Step(&work->opponentX);
        PlaceSliding(work);
        PlaceSprites(work);
        if (ended == 1) {
            effect->state = 7;
        }
        break;
    }
    case 7:
        // The shine is stepped on the left of the && so that it advances in every frame of this
        // state; with the operands swapped it would stand still while particles are alive.
        if (ShineGroup_Step(&work->shine) == 1 && ParticleScreen_IsIdle()) {
            LinearRamp_Init(&work->brightness, 0, 16, 3);
            // Gives up the first particle file but keeps the particle screen, which state 8 loads
            // with the second file.
            if (ParticleScreen_Get() != nullptr && ParticleScreen_Get()->particles != nullptr) {
                ParticleScreen_FreeParticles();
            }
            effect->state = 8;
        }
        break;
    case 8: {
        const u32 ended = LinearRamp_Step(&work->brightness);
        EncounterEffect_SetMainBrightnessAtVBlank(&work->brightness.value);
        // The ramp has reached 16, full white, and hides the swap from silhouettes to full
        // colours, the start of the emblem animation and the second particle load.
        if (ended == 1) {
            EffectSprites_LoadTrainerPalette(work->sprites[kPlayer], heapId, work->gender, 0, 0);
            EffectSprites_LoadTrainerPalette(work->sprites[kOpponent], heapId, params->trainerClass, 0, 0);
            for (Sprite *emblem : { work->sprites[kPlayerEmblem], work->sprites[kOpponentEmblem] }) {
                // These two calls take the sprite directly, and a sprite may have been dropped
                // because its archive members were missing.
                if (emblem != nullptr) {
                    Sprite_SetAutoAnimate(emblem, 1);
                    Sprite_SetAnimSpeed(emblem, kEmblemAnimSpeed);
                }
            }
            if (ParticleScreen_Get() != nullptr) {
                ParticleScreen_LoadParticles(effect->archive, kSecondParticles);
            }
            effect->state = 9;
        }
        break;
    }
    case 9:
        LinearRamp_Init(&work->brightness, 16, 0, 6);
        if (ParticleScreen_Get() != nullptr) {
            ParticleScreen_Emit(4);
        }
        // Gives layer 0 the same priority as the sprites. At equal priority the hardware draws
        // sprites over backgrounds, so the portraits stay in front of that layer.
        Bg_SetPriority(0, 1);
        effect->state = 10;
        break;
    case 10: {
        const u32 ended = LinearRamp_Step(&work->brightness);
        EncounterEffect_SetMainBrightnessAtVBlank(&work->brightness.value);
        if (ended == 1) {
            effect->flashDone = 8;
            effect->state = 11;
        }
        break;
    }
    case 11:
        // Holds the revealed portraits for 8 frames; the ninth sets up the shake.
        if (effect->flashDone >= 1) {
            --effect->flashDone;
            break;
        }
        // The shake's size grows from 0 to 2 pixels over the record's frame count; PlaceShaking
        // supplies the change of direction.
        AccelMotion_Init(&work->playerX, 0, -2 * kFx, 0, params->shakeFrames);
        AccelMotion_Init(&work->shakeY, 0, -2 * kFx, 0, params->shakeFrames);
        effect->flashDone = 0;
        effect->state = 12;
        break;
    case 12: {
        ++effect->flashDone;
        AccelMotion_Step(&work->playerX);
        const u32 ended = AccelMotion_Step(&work->shakeY);
        PlaceShaking(work, effect->flashDone);
        PlaceSprites(work);
        if (ended == 1) {
            // The last shaken place becomes the new base, so the fly-apart begins without a jump.
            work->playerBase = work->player;
            work->opponentBase = work->opponent;
            Bg_ToggleLayer(kNameLayer, 0);
            AccelMotion_Init(&work->playerX, 0, 192 * kFx, 24 * kFx, 16);
            AccelMotion_Init(&work->shakeY, 0, 192 * kFx, 24 * kFx, 16);
            // State 13 ends when this wipe is done, whatever the two motions report.
            ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 0, 0, SCREEN_WIPE_WHITE, 8, 1, ENCOUNTER_HEAP);
            effect->state = 13;
        }
        break;
    }
    case 13:
        AccelMotion_Step(&work->playerX);
        AccelMotion_Step(&work->shakeY);
        PlaceFlying(work);
        PlaceSprites(work);
        if (ScreenWipe_IsDone()) {
            effect->state = 14;
        }
        break;
    default:
        // The wipe covered the main screen only, so the sub screen is set to the same white here.
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_WHITE);
        EncounterEffect_SetDone(effect);
        // The shine group was built on the sprite set, so it goes before ReleaseSprites frees that
        // set.
        ShineGroup_Free(&work->shine);
        EncounterEffect_CloseNameWindow(&work->name);
        ReleaseSprites(work);
        if (ParticleScreen_Get() != nullptr) {
            if (ParticleScreen_Get()->particles != nullptr) {
                ParticleScreen_FreeParticles();
            }
            ParticleScreen_Free();
        }
        GX_BlendNone();
        return 1;
    }
    return 0;
}

void RunRecord(SysTask *task, void *data, u32 record)
{
    auto *effect = static_cast<EncounterEffect *>(data);
    // The task ends on 1, whether the last state is done or there was no work block to run with.
    if (EncounterEffect_VersusPortrait(effect, ENCOUNTER_HEAP, &kRecords[record]) == 1) {
        EncounterEffect_Finish(task, effect);
    }
}

} // namespace

const VersusPortraitParams *EncounterEffect_GetVersusParams(u32 record)
{
    return record < VERSUS_PORTRAIT_RECORDS ? &kRecords[record] : nullptr;
}

u32 EncounterEffect_VersusPortrait(EncounterEffect *effect, u32 heapId, const VersusPortraitParams *params)
{
    auto *work = static_cast<VersusWork *>(EncounterEffect_GetPortraitWork(effect, sizeof(VersusWork)));
    if (work == nullptr) {
        return 1;
    }
    // The state is taken before the step, so the frame that moves from 4 to 5 draws no particles
    // yet; drawing starts with the frame that runs state 5.
    const u32 state = effect->state;
    sRunning = work;
    if (StepState(effect, work, params, heapId) == 1) {
        // Returning here also skips the update below, which would use the sprite set that the last
        // state has just freed.
        sRunning = nullptr;
        return 1;
    }
    effect_sprite::Update(&work->set);
    if (state >= 5) {
        Render3D_ResetGeometry();
        ParticleScreen_Update();
        ParticleScreen_Draw();
        Render3D_RequestSwapBuffers(0, 0);
    }
    return 0;
}

bool EncounterEffect_GetVersusPositions(s32 *playerX, s32 *playerY, s32 *opponentX, s32 *opponentY)
{
    // On false the four outputs are left unwritten.
    if (sRunning == nullptr) {
        return false;
    }
    *playerX = sRunning->player.x;
    *playerY = sRunning->player.y;
    *opponentX = sRunning->opponent.x;
    *opponentY = sRunning->opponent.y;
    return true;
}

void EncounterEffect_Versus0(SysTask *task, void *data)
{
    RunRecord(task, data, 0);
}

void EncounterEffect_Versus1(SysTask *task, void *data)
{
    RunRecord(task, data, 1);
}

void EncounterEffect_Versus2(SysTask *task, void *data)
{
    RunRecord(task, data, 2);
}

void EncounterEffect_Versus3(SysTask *task, void *data)
{
    RunRecord(task, data, 3);
}

void EncounterEffect_Versus4(SysTask *task, void *data)
{
    RunRecord(task, data, 4);
}
