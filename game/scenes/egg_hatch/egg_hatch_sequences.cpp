// The two hatching sequences: the ordinary egg cracks in four stages and
// hatches behind a white flash as the panels part; the special egg skips
// the egg and plays four bursts and three sounds for 160 frames before the
// same reveal. Both announce the creature, ask the nickname question and
// free what their first state made.
#include "game/scenes/egg_hatch/egg_hatch_screen.h"

#include "game/data/creature/creature.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/text/text_printer.h"

namespace {

// Lies outside the -3 to 3 that real steps use, so it can't be mistaken for a move. Move turns it
// into 0, and EggShake_Step reads it in both directions as part of a row's end mark.
constexpr u8 kNoMove = 255;
constexpr u16 kWhite = 0xFFFF;
constexpr u8 kNoPrinter = 0xFF;
// PartPanels tests these limits before it moves, so a panel stops one step beyond them. From the
// header's -16 the upper panel moves 8 times to -48; from 144 the lower one moves 12 times to 192
// and so sets the length of the parting.
constexpr s16 kUpperPanelGone = -47;
constexpr s16 kLowerPanelGone = 191;
constexpr s16 kPanelStep = 4;
constexpr s32 kFlashWait = 10;
constexpr s32 kRevealWait = 25;
constexpr s32 kCrackWait = 25;
// Pairs of frame count and sound number, matched exactly against app->counter in SpecialHatch. A
// frame has to lie between 1 and EGG_HATCH_SPECIAL_FRAMES, since the counter is raised before the
// comparison and the counting ends at 160.
constexpr s32 kSpecialSounds[][2] = { { 26, 2054 }, { 81, 1962 }, { 143, 2069 } };

// One frame of a shake: a relative move and an optional scale. A scaleX of 0 skips the whole scale
// call, so the scaleY beside it has no effect, as in the last steps of rows 2 and 3.
struct ShakeStep {
    s16 dx;   // kNoMove: none
    s16 dy;
    float scaleX; // 0: the scale stays
    float scaleY;
};

constexpr s16 N = kNoMove;
// The moves of each row add up to zero in both directions and the scale ends at 1.0, so the next
// row starts from the same place. In row 1, dx is -2+2+2-2-2+2+2-2 = 0 and dy is 1+1-1-1 = 0. An
// edited row has to keep this balance, or the egg drifts.
constexpr ShakeStep kShakes[EGG_HATCH_SHAKE_ROWS][EGG_HATCH_SHAKE_STEPS] = {
    { { -1, 0, 1.0f, 1.0f }, { 1, N, 0, 0 }, { 1, 0, 0, 0 }, { -1, 0, 0, 0 }, { -1, 0, 0, 0 }, { 1, 0, 0, 0 },
        { 1, 0, 0, 0 }, { -1, 0, 0, 0 }, { N, 0, 0, 0 }, { N, 0, 0, 0 } },
    { { -2, 0, 1.0f, 1.0f }, { 2, 0, 1.0f, 1.0f }, { 2, 1, 1.1f, 0.9f }, { -2, 1, 1.1f, 0.9f }, { -2, 0, 1.1f, 0.9f },
        { 2, -1, 1.1f, 0.9f }, { 2, -1, 1.1f, 0.9f }, { -2, 0, 1.0f, 1.0f }, { N, 0, 1.0f, 1.0f }, { N, N, 0, 0 } },
    { { -3, 0, 1.0f, 1.0f }, { 3, 0, 1.1f, 1.0f }, { 3, 1, 1.1f, 0.9f }, { -3, 1, 1.2f, 0.8f }, { -3, 1, 1.2f, 0.7f },
        { 3, -1, 1.2f, 0.7f }, { N, -1, 1.1f, 0.8f }, { N, -1, 1.1f, 0.9f }, { 0, 0, 1.0f, 1.0f }, { 0, 0, 0, 1.0f } },
    { { -3, 0, 1.0f, 1.0f }, { 3, 0, 1.1f, 1.0f }, { 3, 1, 1.1f, 0.9f }, { -3, 1, 1.2f, 0.8f }, { -3, 1, 1.2f, 0.7f },
        { 3, -1, 1.2f, 0.7f }, { N, -1, 1.1f, 0.8f }, { N, -1, 1.1f, 0.9f }, { 0, 0, 1.0f, 1.0f }, { 0, 0, 0, 1.0f } },
};

s16 Move(s16 d)
{
    return d == N ? 0 : d;
}

// A frame the egg's resource does not have is ignored, and the egg keeps the animation it shows.
void EggFrame(EggHatchApp *app, u32 frame)
{
    if (app->egg != nullptr && frame < SpriteHandle_GetAnimationCount(app->egg)) {
        SpriteHandle_SetAnimation(app->egg, frame);
    }
}

void Show(SpriteHandle *handle, bool shown)
{
    if (handle != nullptr) {
        SpriteHandle_SetDrawFlag(handle, shown ? 1 : 0);
    }
}

void Emit(EggHatchApp *app, u32 emitter)
{
    EggHatchEffect_Emit(app->effect, emitter);
}

bool EmittersDone(const EggHatchApp *app)
{
    return EggHatchEffect_IsRunning(app->effect) == 0;
}

// Missing palette data counts as a finished fade; otherwise PartPanels and Reveal would wait for
// ever.
bool NoPaletteFade(const EggHatchApp *app)
{
    return app->paletteData == nullptr || PaletteData_GetFadingKinds(app->paletteData) == 0;
}

bool PictureFading(const EggHatchApp *app)
{
    return app->picture != nullptr && CreatureSprite_IsFading(app->picture);
}

// kNoPrinter counts as finished, so a message that could not be made does not hold up RunEnding.
bool Printing(const EggHatchApp *app)
{
    return app->printer != kNoPrinter && TextPrinter_IsActive(app->printer) != 0;
}

bool PictureAnimationDone(const EggHatchApp *app)
{
    // A slot never started (no animation record) has nothing to wait for.
    if (app->animPlayer != nullptr && app->animPlayer->slots[0].task != nullptr
        && !CreatureSpriteAnim_IsFinished(app->animPlayer, 0)) {
        return false;
    }
    // The picture's own animation has to end as well as the player's slot 0; a missing picture
    // counts as finished.
    return app->picture == nullptr || CreatureSprite_IsAnimating(app->picture) == 0;
}

// The white flash: everything but the upper panel (which covers the reveal)
// and the picture.
void StartWhiteFades(EggHatchApp *app)
{
    if (app->paletteData != nullptr) {
        u16 objPalettes = 0xFFFF;
        if (app->upperPanel != nullptr) {
            const s32 panel = SpriteHandle_GetPaletteOffset(app->upperPanel);
            // Only offsets 0 to 15 have a bit in the 16-bit mask. Offset 3 turns 0xFFFF into
            // 0xFFF7; with an offset out of range all 16 palettes fade.
            if (panel >= 0 && panel < 16) {
                objPalettes = static_cast<u16>(objPalettes & ~(1u << panel));
            }
        }
        PaletteData_StartFade(app->paletteData, 1u << PALETTE_KIND_MAIN_BG, 0xFFFF, 0, 0, 16, kWhite);
        PaletteData_StartFade(app->paletteData, 1u << PALETTE_KIND_MAIN_OBJ, objPalettes, 0, 0, 16, kWhite);
    }
    if (app->picture != nullptr) {
        CreatureSprite_StartFade(app->picture, 0, 16, 0, kWhite);
    }
}

void StartFadesBack(EggHatchApp *app)
{
    if (app->picture != nullptr) {
        CreatureSprite_StartFade(app->picture, 16, 0, 0, kWhite);
    }
    if (app->paletteData != nullptr) {
        // Takes in the upper panel's palette although it was left out of the fade to white:
        // PartPanels has hidden the panel by now.
        PaletteData_StartFade(app->paletteData, 1u << PALETTE_KIND_MAIN_BG | 1u << PALETTE_KIND_MAIN_OBJ, 0xFFFF, 0,
            16, 0, kWhite);
    }
}

// True once the counter has reached n (it is then 0 again).
bool Wait(EggHatchApp *app, s32 n)
{
    // The counter is raised first, so from 0 with n = 10 nine calls return false and the tenth
    // true. It has to be 0 on entry, as a leftover count shortens the wait.
    if (++app->counter < n) {
        return false;
    }
    app->counter = 0;
    return true;
}

// The panels part; true when both have gone and the flash has settled.
bool PartPanels(EggHatchApp *app)
{
    bool moved = false;
    s16 x = 0;
    s16 y = 0;
    if (app->upperPanel != nullptr) {
        SpriteHandle_GetPosition(app->upperPanel, &x, &y);
        if (y >= kUpperPanelGone) {
            SpriteHandle_Move(app->upperPanel, 0, -kPanelStep);
            moved = true;
        }
    }
    if (app->lowerPanel != nullptr) {
        SpriteHandle_GetPosition(app->lowerPanel, &x, &y);
        if (y <= kLowerPanelGone) {
            SpriteHandle_Move(app->lowerPanel, 0, kPanelStep);
            moved = true;
        }
    }
    // A frame that still moved a panel is never the last one. Both fades must also be over,
    // because the layer, the picture and the sprites are swapped below under cover of the full
    // white. A missing panel leaves moved alone and holds nothing up.
    if (moved || !NoPaletteFade(app) || PictureFading(app)) {
        return false;
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 1);
    EggHatch_SetCreatureHidden(app, 0);
    Show(app->egg, false);
    Show(app->upperPanel, false);
    Show(app->lowerPanel, false);
    return true;
}

// The reveal shared by both sequences from the flash on; true when done.
bool Reveal(EggHatchApp *app, s32 step)
{
    // The step is the caller's subStep less its own offset, and progress is made by raising
    // app->subStep here. Hatch passes its 3 to 5 as 0 to 2 and lands on 6, its default; both
    // callers ignore the returned value.
    switch (step) {
    case 0:
        if (PartPanels(app)) {
            app->subStep++;
        }
        return false;
    case 1:
        if (Wait(app, kRevealWait)) {
            StartFadesBack(app);
            app->subStep++;
        }
        return false;
    default:
        if (NoPaletteFade(app) && !PictureFading(app)) {
            app->subStep++;
            return true;
        }
        return false;
    }
}

// Hands over to RunEnding by setting state 8, which the special sequence reaches straight from 3.
// The message starts printing while the cry plays; its printer is waited for in state 10.
void Announce(EggHatchApp *app)
{
    EggHatch_StartCreatureAnimation(app);
    CreatureRecord *creature = app->task->creature;
    Sound_PlayCreatureCry(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
        Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
    app->printer = EggHatch_PrintMessage(app, 0);
    app->state = 8;
}

// Variant 0 is the ordinary hatch and 1 the special one; it picks the effect and hides the egg.
// The egg sprite has to be made before it can be hidden, and the picture stays hidden until
// PartPanels shows it.
void LoadScreen(EggHatchApp *app, u32 variant)
{
    EggHatch_LoadEggBg(app);
    EggHatch_LoadSubBg(app);
    EggHatch_LoadWindowGraphics(app, static_cast<u32>(app->frameStyle));
    EggHatch_AddMessageWindow(app);
    EggHatch_LoadSpriteResources(app);
    EggHatch_AddSprites(app);
    if (variant == 1) {
        Show(app->egg, false);
    }
    EggHatch_AddCreaturePicture(app);
    EggHatch_SetCreatureHidden(app, 1);
    app->effect = EggHatchEffect_New(EGG_HATCH_HEAP, variant);
}

void Cleanup(EggHatchApp *app)
{
    // Runs a second time here, since state 13 has already closed the question.
    EggHatch_CloseNicknameQuestion(app);
    EggHatch_DeleteCreaturePicture(app);
    EggHatch_DeleteSprites(app);
    EggHatch_RemoveMessageWindow(app);
    EggHatchEffect_FreeSystem(app->effect);
    EggHatchEffect_Free(app->effect);
    app->effect = nullptr;
}

// The ordinary hatch (state 7); true when it has finished.
bool Hatch(EggHatchApp *app)
{
    switch (app->subStep) {
    case 0:
        // Emitter 1, started in state 6, has to finish before the last shake begins.
        if (EmittersDone(app)) {
            EggFrame(app, 4);
            // BG1 stays off from here until PartPanels turns it on again behind the white.
            Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 0);
            app->subStep = 1;
        }
        return false;
    case 1: {
        const s32 r = EggShake_StepWithSignal(app, 3);
        if (r == 1) {
            EggFrame(app, 5);
            Sound_PlayEffect(EGG_HATCH_BURST_SOUND);
            Emit(app, 2);
            Emit(app, 3);
        } else if (r == 2) {
            Show(app->egg, false);
            // Wait in the next step counts from 0.
            app->counter = 0;
            app->subStep = 2;
        }
        return false;
    }
    case 2:
        if (Wait(app, kFlashWait)) {
            StartWhiteFades(app);
            app->subStep = 3;
        }
        return false;
    case 3:
    case 4:
    case 5:
        Reveal(app, app->subStep - 3);
        return false;
    default:
        // The bursts of emitters 2 and 3 may outlast the reveal, and the announcement waits for
        // them.
        if (EmittersDone(app)) {
            app->subStep = 0;
            app->counter = 0;
            return true;
        }
        return false;
    }
}

// Runs on a frame count where Hatch follows shake steps and emitters. It doesn't wait for the
// bursts at its end, so they may still be playing when the creature is announced.
bool SpecialHatch(EggHatchApp *app)
{
    switch (app->subStep) {
    case 0:
        for (u32 n = 0; n < 4; ++n) {
            Emit(app, n);
        }
        Display_ToggleMainLayers(DISPLAY_LAYER_BG1, 0);
        app->subStep = 1;
        return false;
    case 1:
        ++app->counter;
        for (const auto &[frame, sound] : kSpecialSounds) {
            if (app->counter == frame) {
                Sound_PlayEffect(static_cast<u32>(sound));
            }
        }
        if (app->counter >= static_cast<s32>(EGG_HATCH_SPECIAL_FRAMES)) {
            // Reveal's Wait uses the same counter; with 160 left in it, the pause of 25 frames
            // would end on its first call.
            app->counter = 0;
            StartWhiteFades(app);
            app->subStep = 2;
        }
        return false;
    case 2:
    case 3:
    case 4:
        Reveal(app, app->subStep - 2);
        return false;
    default:
        app->subStep = 0;
        app->counter = 0;
        return true;
    }
}

// States 8 to 17, shared; 0 once everything is freed.
s32 RunEnding(EggHatchApp *app)
{
    // The fallthroughs let a state whose wait is already over pass on in the same frame. The
    // return value is 1 while the ending goes on.
    switch (app->state) {
    case 8:
        if (Sound_IsCreatureCryPlaying()) {
            return 1;
        }
        Sound_PlayFanfare(EGG_HATCH_FANFARE);
        app->state = 9;
        [[fallthrough]];
    case 9:
        if (Sound_IsFanfarePlaying() != 0) {
            return 1;
        }
        app->state = 10;
        [[fallthrough]];
    case 10:
        if (Printing(app)) {
            return 1;
        }
        app->printer = EggHatch_PrintMessage(app, 1);
        app->state = 11;
        [[fallthrough]];
    case 11:
        // Tested again because message 1 may have been started just above, in this same frame.
        if (Printing(app) || !PictureAnimationDone(app)) {
            return 1;
        }
        if (EggHatch_OpenNicknameQuestion(app)) {
            app->state = 12;
        } else {
            // Nothing to ask with: no nickname, and the hatch goes on.
            app->task->nicknameAnswer = 0;
            app->state = 13;
        }
        return 1;
    case 12: {
        // A missing menu counts as cancelled and gives the answer 0, so this state cannot hang.
        const intptr_t choice = app->menu != nullptr ? ChoiceMenu_ProcessInput(app->menu) : MENU_CANCELLED;
        if (choice == MENU_NOTHING_CHOSEN) {
            return 1;
        }
        app->task->nicknameAnswer = choice == 0 ? 1 : 0;
        app->state = 13;
        return 1;
    }
    case 13:
        EggHatch_CloseNicknameQuestion(app);
        app->state = 14;
        return 1;
    // One idle frame between closing the question and starting the fade.
    case 14:
        app->state = 15;
        return 1;
    case 15:
        EggHatch_FadeOut();
        app->state = 16;
        [[fallthrough]];
    case 16:
        if (ScreenWipe_IsDone()) {
            app->state = 17;
        }
        return 1;
    default:
        // Reached the frame after the wipe is done, so nothing is freed while the picture is still
        // fading out.
        Cleanup(app);
        return 0;
    }
}

// The argument is worked out before this body runs, so the sprites are updated with the frame's
// changes already made, and in the last frame after Cleanup.
s32 Finish(EggHatchApp *app, s32 result)
{
    if (app->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(app->spriteManager);
    }
    return result;
}

} // namespace

// Returns 1 while the row goes on and 0 at its end, with the index back at 0 so that any row can
// follow. Rows 0, 2 and 3 have no end mark and end through the range check on the 11th call; row 1
// ends on its 10th.
s32 EggShake_Step(EggHatchApp *app, u32 row)
{
    if (row >= EGG_HATCH_SHAKE_ROWS || app->shakeIndex < 0 || app->shakeIndex >= static_cast<s32>(EGG_HATCH_SHAKE_STEPS)) {
        app->shakeIndex = 0;
        return 0;
    }
    const ShakeStep &step = kShakes[row][app->shakeIndex];
    // Only the drawing depends on the egg. The index advances without it, so the sounds and bursts
    // keep their timing.
    if (app->egg != nullptr) {
        SpriteHandle_Move(app->egg, Move(step.dx), Move(step.dy));
        if (step.scaleX != 0) {
            SpriteHandle_SetAffineScale(app->egg, step.scaleX, step.scaleY);
        }
    }
    // All three parts are needed: row 0 closes with { N, 0, 0, 0 }, which is a pause and not an
    // end, because its dy is 0.
    if (step.dx == N && step.dy == N && step.scaleX == 0) {
        app->shakeIndex = 0;
        return 0;
    }
    app->shakeIndex++;
    return 1;
}

// Gives 1 once per row, when the sixth step has just been applied and the index has become 6. The
// callers put the crack there, in mid-shake, and take 2 as the end of the row.
s32 EggShake_StepWithSignal(EggHatchApp *app, u32 row)
{
    if (EggShake_Step(app, row) == 0) {
        return 2;
    }
    return app->shakeIndex == 6 ? 1 : 0;
}

s32 EggHatch_RunNormal(EggHatchApp *app)
{
    switch (app->state) {
    case 0:
        LoadScreen(app, 0);
        app->state = 1;
        return Finish(app, 1);
    case 1:
        EggHatch_FadeIn();
        app->state = 2;
        [[fallthrough]];
    case 2:
        if (ScreenWipe_IsDone()) {
            Sound_StopAll();
            Sound_SetSceneAndPlayBgm(EGG_HATCH_MUSIC_SCENE, EGG_HATCH_MUSIC, 1);
            app->state = 3;
        }
        return Finish(app, 1);
    case 3:
        if (app->subStep == 0) {
            EggFrame(app, 0);
            app->subStep = 1;
        } else if (app->subStep == 1) {
            // The crack sounds on the 25th frame; the branch below clears the counter one frame
            // later.
            if (++app->counter >= kCrackWait) {
                Sound_PlayEffect(EGG_HATCH_CRACK_SOUND);
                app->subStep = 2;
            }
        } else {
            app->counter = 0;
            app->subStep = 0;
            app->state = 4;
        }
        return Finish(app, 1);
    case 4:
        if (app->subStep == 0) {
            if (EmittersDone(app)) {
                EggFrame(app, 1);
                app->subStep = 1;
            }
        } else if (app->subStep == 1) {
            if (EggShake_Step(app, 0) == 0) {
                Sound_PlayEffect(EGG_HATCH_CRACK_SOUND);
                EggFrame(app, 2);
                app->counter = 0;
                app->subStep = 2;
            }
        } else if (EggShake_Step(app, 0) == 0) {
            EggFrame(app, 2);
            app->subStep = 0;
            app->state = 5;
        }
        return Finish(app, 1);
    case 5:
    case 6: {
        // The second and third cracks: rows 1 and 2, emitters 0 and 1.
        const u32 n = static_cast<u32>(app->state) - 5;
        if (app->subStep == 0) {
            // State 5 starts the first emitter of this sequence, so it has none to wait for; state
            // 6 waits for emitter 0.
            if (n == 0 || EmittersDone(app)) {
                app->subStep = 1;
            }
        } else if (app->subStep == 1) {
            const s32 r = EggShake_StepWithSignal(app, 1 + n);
            if (r == 1) {
                Sound_PlayEffect(EGG_HATCH_CRACK_SOUND);
                EggFrame(app, 3 + n);
                Emit(app, n);
            } else if (r == 2) {
                app->counter = 0;
                app->subStep = 2;
            }
        } else {
            app->subStep = 0;
            app->state++;
        }
        return Finish(app, 1);
    }
    case 7:
        if (Hatch(app)) {
            Announce(app);
        }
        return Finish(app, 1);
    default:
        return Finish(app, RunEnding(app));
    }
}

s32 EggHatch_RunSpecial(EggHatchApp *app)
{
    switch (app->state) {
    case 0:
        LoadScreen(app, 1);
        app->state = 1;
        return Finish(app, 1);
    case 1:
        EggHatch_FadeIn();
        app->state = 2;
        [[fallthrough]];
    case 2:
        if (ScreenWipe_IsDone()) {
            Sound_SetSceneAndPlayBgm(EGG_HATCH_MUSIC_SCENE, EGG_HATCH_MUSIC, 1);
            app->state = 3;
        }
        return Finish(app, 1);
    case 3:
        // Announce moves the state from 3 to 8, past the egg states of the ordinary sequence.
        if (SpecialHatch(app)) {
            Announce(app);
        }
        return Finish(app, 1);
    case 4:
    case 5:
    case 6:
    case 7:
        // Not part of this sequence: go on to the announcement's end.
        Debug_AssertFailed();
        app->state = 8;
        return Finish(app, 1);
    default:
        return Finish(app, RunEnding(app));
    }
}

s32 EggHatch_RunSequence(EggHatchApp *app)
{
    return app->special != 0 ? EggHatch_RunSpecial(app) : EggHatch_RunNormal(app);
}
