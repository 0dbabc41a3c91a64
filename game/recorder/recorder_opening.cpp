// Top state 0: the opening (fade in, rings, flashing title, the touch),
// the menu's build and the buttons' drop-in, which the menu screen also
// runs (recorder_internal.h).
#include "game/recorder/recorder_internal.h"

#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"

#include <cstring>
#include <initializer_list>

namespace {

// Plays the opening as four handlers in a table, picked by app->subState and run once per call.
// Each handler is a small state machine: app->step chooses the case, while app->subStep counts
// calls or holds a tint amount. Control passes from the intro to the menu's build, then to the sub
// screen's reveal and the buttons' move into place, whose nonzero result ends the run. That last
// part keeps its state in app->screenWork between calls, so the pointer must be null or its own
// block when it starts.
struct DropButton {
    s32 delay;
    s32 angle;
    s32 targetY;
    s32 startX; // 20.12
};

// Lives on RECORDER_HEAP from step 0 of the drop-in to its last step.
struct DropWork {
    DropButton buttons[RECORDER_MENU_SIZE];
    u8 fade;
};

constexpr u16 kWhite = 0xFFFF;
constexpr u16 kBlack = 0x0000;

// The main background mask is a parameter because the intro passes 0xBFFF, which leaves bit 14
// clear, and the menu's build passes 0xFFFF.
void TintAll(RecorderAppContext *app, u32 fraction, u16 colour, u16 mainBgMask)
{
    RecorderApp_Tint(app, PALETTE_KIND_MAIN_OBJ, 0xFFFE, fraction, colour);
    RecorderApp_Tint(app, PALETTE_KIND_MAIN_BG, mainBgMask, fraction, colour);
    RecorderApp_Tint(app, PALETTE_KIND_SUB_OBJ, 0x3FFE, fraction, colour);
    RecorderApp_Tint(app, PALETTE_KIND_SUB_BG, 0xFFFF, fraction, colour);
}

void MenuTilemap(RecorderAppContext *app)
{
    RecorderApp_LoadTilemap(app, app->startKind != 0 ? 55 : 69, 5);
}

s32 Intro(RecorderAppContext *app)
{
    RecorderCursor *mainRing = app->cursorRingMain;
    RecorderCursor *subRing = app->cursorRingSub;
    switch (app->step) {
    case 0:
        // A resumed recorder skips the rings and title and goes straight to the menu's build,
        // which tests the same flag again.
        if (app->resumeRequested == 1) {
            RecorderApp_SetSubState(app, 1);
            return 0;
        }
        ScreenWipe_Start(0, 1, 1, kBlack, 6, 1, RECORDER_HEAP);
        TintAll(app, 16, RecorderApp_GetThemeHighlight(app), 0xBFFF);
        RecorderCursor_SetAnimation(mainRing, 1);
        RecorderCursor_SetAnimation(subRing, 1);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (!ScreenWipe_IsDone()) {
            break;
        }
        RecorderCursor_Place(subRing, 128, 16);
        RecorderCursor_SetTarget(subRing, 128, 216);
        RecorderCursor_SetVisible(subRing, 1);
        RecorderCursor_SetActive(subRing, 1);
        Sound_PlayEffect(RECORDER_SE_RINGS);
        RecorderApp_SetStep(app, 2);
        break;
    case 2:
        // Counts calls: from 0, the main screen's ring sets off on the 25th.
        if (++app->subStep < 25) {
            break;
        }
        RecorderCursor_Place(mainRing, 128, -16);
        RecorderCursor_SetTarget(mainRing, 128, 96);
        RecorderCursor_SetVisible(mainRing, 1);
        RecorderCursor_SetActive(mainRing, 1);
        RecorderApp_SetStep(app, 3);
        break;
    case 3:
        if (++app->subStep < 18) {
            break;
        }
        RecorderApp_ShowTitle(app);
        RecorderCursor_SetVisible(subRing, 0);
        RecorderApp_SetStep(app, 4);
        break;
    case 4:
        app->subStep += 4;
        RecorderApp_Tint(app, PALETTE_KIND_MAIN_BG, 0xF000, static_cast<u32>(app->subStep), kWhite);
        if (app->subStep > 15) {
            // Assigned directly so that subStep keeps its value. From 0 the flash runs 4, 8, 12,
            // 16, and step 5 then takes it back through 12, 8, 4 and 0.
            app->step = 5;
        }
        break;
    case 5:
        app->subStep -= 4;
        // The amount is unsigned, so a negative subStep is held at 0; cast as it is, it would
        // become a huge number.
        RecorderApp_Tint(app, PALETTE_KIND_MAIN_BG, 0xF000, static_cast<u32>(app->subStep < 0 ? 0 : app->subStep),
            kWhite);
        if (app->subStep < 1) {
            RecorderApp_SetStep(app, 6);
        }
        break;
    default:
        if (Touch_IsHeld() == 0) {
            break;
        }
        RecorderApp_RemoveTitle(app);
        RecorderCursor_SetVisible(mainRing, 0);
        RecorderCursor_SetAnimation(mainRing, 0);
        RecorderCursor_SetAnimation(subRing, 0);
        RecorderApp_SetSubState(app, 1);
        break;
    }
    return 0;
}

s32 BuildMenu(RecorderAppContext *app)
{
    switch (app->step) {
    case 0:
        app->spritesBusy = 1;
        RecorderMenu_LoadButtonGraphics(app);
        RecorderApp_CreateDecorations(app);
        RecorderMenu_LoadPathGraphics(app);
        RecorderMenu_CreateButtons(app);
        RecorderMenu_CreateLabels(app);
        RecorderMenu_UpdateButtons(app);
        RecorderMenu_UpdatePath(app);
        app->spritesBusy = 0;
        if (app->resumeRequested == 1) {
            MenuTilemap(app);
            RecorderCursor_Place(app->cursorRingMain, 128, 224);
            // Position and target are the same point, so the hidden ring has nowhere to travel.
            RecorderCursor_SetTarget(app->cursorRingMain, 128, 224);
            RecorderCursor_SetVisible(app->cursorRingMain, 0);
            RecorderCursor_SetActive(app->cursorRingMain, 1);
            RecorderApp_GotoScreenIfDone(app, app->resumeTopState, 1, app->topState);
            if (app->resumeTopState == 1) {
                // Back on the menu itself: its buttons drop in, as on every
                // return to the menu.
                RecorderApp_SetSubState(app, 5);
            }
            return 0;
        }
        Sound_PlayEffect(RECORDER_SE_BUILD);
        app->step = 1;
        // Step 1 takes 2 off per call: 14, 12 and so on to 0 in eight calls, and the ninth finds 0
        // and moves on.
        app->subStep = 16;
        break;
    case 1:
        if (app->subStep > 0) {
            app->subStep -= 2;
            TintAll(app, static_cast<u32>(app->subStep), RecorderApp_GetThemeHighlight(app), 0xFFFF);
            break;
        }
        // Both palettes go to the full theme colour before the tilemap is loaded. RevealSub later
        // fades the sub background back, and the drop-in does the same for the sprites.
        RecorderApp_Tint(app, PALETTE_KIND_SUB_BG, 0x0002, 16, static_cast<u16>(app->themeColour));
        RecorderApp_Tint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16, static_cast<u16>(app->themeColour));
        RecorderApp_SetStep(app, 2);
        break;
    case 2:
        MenuTilemap(app);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        // Nothing here advances the phase; this step only waits for the first decoration to reach
        // 3.
        if (app->decorations[0].phase >= 3) {
            RecorderApp_SetSubState(app, 2);
        }
        break;
    }
    return 0;
}

// Takes the theme tint off the sub background. With subStep starting at 0, the amounts are 15 and
// 14 in step 0, 15 in step 1, then 14 down to 0 in step 2.
s32 RevealSub(RecorderAppContext *app)
{
    switch (app->step) {
    case 0:
        RecorderCursor_Place(app->cursorRingMain, 128, 96);
        RecorderCursor_SetTarget(app->cursorRingMain, 128, 96);
        RecorderCursor_SetVisible(app->cursorRingMain, 1);
        RecorderCursor_SetActive(app->cursorRingMain, 1);
        ++app->subStep;
        RecorderApp_Tint(app, PALETTE_KIND_SUB_BG, 0x0002, static_cast<u32>(16 - app->subStep),
            static_cast<u16>(app->themeColour));
        if (app->subStep >= 2) {
            app->subStep = 15;
            app->step = 1;
        }
        break;
    case 1:
        RecorderApp_Tint(app, PALETTE_KIND_SUB_BG, 0x0002, static_cast<u32>(app->subStep),
            static_cast<u16>(app->themeColour));
        app->step = 2;
        break;
    case 2:
        --app->subStep;
        RecorderApp_Tint(app, PALETTE_KIND_SUB_BG, 0x0002, static_cast<u32>(app->subStep),
            static_cast<u16>(app->themeColour));
        if (app->subStep <= 0) {
            app->step = 3;
        }
        break;
    default:
        RecorderApp_SetSubState(app, 3);
        break;
    }
    return 0;
}

// While the buttons move, the ring is steered after button 0. The finishing call is left out
// because RecorderMenu_DropInStep has by then put the ring on the chosen button.
s32 DropIn(RecorderAppContext *app)
{
    const s32 done = RecorderMenu_DropInStep(app);
    if (done == 0) {
        const MenuButtonSprite &b = app->menuButtons[0];
        RecorderCursor_MoveTarget(app->cursorRingMain, b.x + 16, b.y);
    }
    return done;
}

using Handler = s32 (*)(RecorderAppContext *);
// Indexed by subState, so the order must match the numbers given to RecorderApp_SetSubState.
constexpr Handler kHandlers[] = { Intro, BuildMenu, RevealSub, DropIn };

} // namespace

s32 RecorderOpening_Run(RecorderAppContext *app)
{
    // A sub-state outside the table restarts the opening instead of reading past the array.
    if (app->subState < 0 || app->subState >= static_cast<s32>(sizeof(kHandlers) / sizeof(kHandlers[0]))) {
        RecorderApp_SetSubState(app, 0);
    }
    return kHandlers[app->subState](app);
}

// Returns 0 while the buttons are still moving and 1 when it is over. A failed allocation also
// gives 1, so the caller does not wait for a move that cannot happen.
s32 RecorderMenu_DropInStep(RecorderAppContext *app)
{
    auto *work = static_cast<DropWork *>(app->screenWork);
    // Bounds the loops over the button arrays; the positions below still use enabledCount itself.
    const s32 shown = app->enabledCount < 0 ? 0
        : app->enabledCount > static_cast<s32>(RECORDER_MENU_SIZE) ? static_cast<s32>(RECORDER_MENU_SIZE)
                                                                     : app->enabledCount;
    switch (app->step) {
    case 0:
        if (work == nullptr) {
            work = static_cast<DropWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(DropWork)));
            if (work == nullptr) {
                return 1;
            }
            app->screenWork = work;
        }
        std::memset(work, 0, sizeof(*work));
        work->fade = 16;
        RecorderApp_Tint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, 16, static_cast<u16>(app->themeColour));
        for (s32 i = 0; i < shown; ++i) {
            DropButton &d = work->buttons[i];
            d.delay = 4 * i;
            d.angle = 90;
            // With enabledCount 3 the targets are 57, 93 and 129 and every button starts at y 201,
            // so they travel up the screen, setting off 4 calls apart.
            d.targetY = 36 * i - 16 * app->enabledCount + 105;
            MenuButtonSprite &b = app->menuButtons[i];
            b.x = 42;
            b.y = static_cast<s16>(249 - 16 * app->enabledCount);
            d.startX = b.x << 12;
            b.labelX = 36;
            b.labelY = -8;
            b.labelShown = true;
        }
        app->step = 1;
        return 0;
    case 1: {
        if (work == nullptr) {
            return 1;
        }
        // The tint loses one unit per call, apart from the movement. It needs 16 calls, and button
        // 0 alone needs 18 moves.
        if (work->fade > 0) {
            --work->fade;
            RecorderApp_Tint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, work->fade, static_cast<u16>(app->themeColour));
        }
        bool all = true;
        for (s32 i = 0; i < shown; ++i) {
            DropButton &d = work->buttons[i];
            MenuButtonSprite &b = app->menuButtons[i];
            if (d.delay > 0) {
                --d.delay;
                all = false;
                continue;
            }
            // A button that has arrived no longer clears the flag, so step 2 follows the first
            // call in which none waits or moves.
            if (b.y == d.targetY) {
                continue;
            }
            all = false;
            // Eight pixels up per call, held at the target. Button 0 covers its 144 pixels in 18
            // moves.
            const s32 y = b.y - 8 < d.targetY ? d.targetY : b.y - 8;
            // The sway: 16 pixels of cosine of the angle, 0 at the start.
            const s32 x = d.startX + 16 * Math_CosDegrees(d.angle);
            // Lowering the angle from 90 makes the cosine grow, so x drifts right. Button 0 uses
            // 22 degrees on its 18th move: 16 times 0.927 is about 14.8, and x ends at 56.
            d.angle -= 4;
            b.x = static_cast<s16>(x >> 12);
            b.y = static_cast<s16>(y);
        }
        if (all) {
            app->step = 2;
        }
        return 0;
    }
    default: {
        // An index outside the menu falls back to the first button.
        const s32 chosen = app->chosenIndex >= 0 && app->chosenIndex < static_cast<s32>(RECORDER_MENU_SIZE)
            ? app->chosenIndex
            : 0;
        const MenuButtonSprite &b = app->menuButtons[chosen];
        RecorderCursor_Place(app->cursorRingMain, b.x + 16, b.y);
        RecorderCursor_SetTarget(app->cursorRingMain, b.x + 16, b.y);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        // The touch areas are updated only now that the buttons stand at their final places.
        RecorderMenu_UpdateTouchRects(app);
        if (work != nullptr) {
            Heap_Free(work);
            // Cleared along with the free, since the next step 0 would otherwise reuse the
            // released block.
            app->screenWork = nullptr;
        }
        return 1;
    }
    }
}
