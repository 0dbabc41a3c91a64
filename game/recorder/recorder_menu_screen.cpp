// Top state 1: the menu screen. Waiting for a touch, the slides that go
// down into a submenu or launch a screen, going back, quitting and the
// colour theme at the screen edges (recorder_internal.h).
#include "game/recorder/recorder_internal.h"

#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Shared state of one transition, kept in app->screenWork across frames. Slides hold pointers into
// it, so it must outlive them. Each slide sets running to 1 on every frame it moves, and the
// handler clears it after reading, so a 0 means that no slide has moved since the last call.
// nearEnd is raised by the slide that carries the ring, and pathStarted keeps the second wave in
// Choose from starting twice.
struct SlideWork {
    s32 fade;
    s32 running;
    s32 pathStarted;
    s32 nearEnd;
};

constexpr u32 kSlidePriority = 8192;
constexpr u16 kBlack = 0;

// Owns its slide: once MenuSlide_Step reports the end, the task frees the block and removes
// itself, so nobody else may keep or free that pointer.
void SlideTask(SysTask *task, void *data)
{
    auto *slide = static_cast<MenuSlide *>(data);
    if (MenuSlide_Step(slide) != 0) {
        Heap_Free(slide);
        SysTask_Remove(task);
    }
}

// Hands one button to a slide task that moves it to the target over the given frames. With
// withRing the cursor ring follows the button and the slide also reports nearEnd, so a transition
// gives it to the one button whose progress it waits for.
void StartSlide(RecorderAppContext *app, SlideWork *work, MenuButtonSprite *button, s32 targetX, s32 targetY,
    u8 frames, bool withRing)
{
    auto *slide = static_cast<MenuSlide *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(MenuSlide)));
    if (slide == nullptr) {
        return;
    }
    // The zeroed phase is what makes the first MenuSlide_Step work out its step sizes.
    std::memset(slide, 0, sizeof(*slide));
    slide->startX = button->x;
    slide->startY = button->y;
    slide->targetX = static_cast<s16>(targetX);
    slide->targetY = static_cast<s16>(targetY);
    slide->framesLeft = frames;
    slide->button = button;
    slide->ring = withRing ? app->cursorRingMain : nullptr;
    slide->running = &work->running;
    slide->nearEnd = &work->nearEnd;
    if (SysTask_Create(SlideTask, slide, kSlidePriority) == nullptr) {
        // No task: the button goes straight to its place.
        button->x = slide->targetX;
        button->y = slide->targetY;
        // Handlers wait for nearEnd, and no task is left to raise it, so it is raised here.
        if (withRing) {
            work->nearEnd = 1;
        }
        Heap_Free(slide);
    }
}

// Overwrites screenWork without freeing it, so an earlier block has to be released with FreeWork
// first. On failure screenWork becomes null, which callers check.
SlideWork *NewWork(RecorderAppContext *app)
{
    auto *work = static_cast<SlideWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(SlideWork)));
    if (work != nullptr) {
        std::memset(work, 0, sizeof(*work));
    }
    app->screenWork = work;
    return work;
}

void FreeWork(RecorderAppContext *app)
{
    if (app->screenWork != nullptr) {
        Heap_Free(app->screenWork);
        app->screenWork = nullptr;
    }
}

// Fades the buttons towards the theme colour, from 0 to 16 in steps of 2, which takes eight calls,
// as long as an eight-frame slide. The test is for exactly 16, so fade has to start at an even
// value.
void TintButtons(RecorderAppContext *app, SlideWork *work)
{
    if (work->fade != 16) {
        work->fade += 2;
        RecorderApp_Tint(app, PALETTE_KIND_MAIN_OBJ, 0x000C, static_cast<u32>(work->fade),
            static_cast<u16>(app->themeColour));
    }
}

void TintEverything(RecorderAppContext *app, u32 fraction, u16 colour)
{
    for (u32 kind : { PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_MAIN_BG, PALETTE_KIND_SUB_OBJ, PALETTE_KIND_SUB_BG }) {
        RecorderApp_Tint(app, kind, 0xFFFF, fraction, colour);
    }
}

s32 Idle(RecorderAppContext *app)
{
    if (Touch_IsPressed() != 0 && app->messageModal == 0) {
        RecorderApp_HideSubMessage(app);
    }
    // The theme edges work only for startKind 0. They are tested before the buttons and return
    // early, so a touch on an edge never reaches RecorderMenu_UpdateTouch in the same call.
    if (app->startKind == 0) {
        const u32 edge = RecorderMenu_GetThemeEdge();
        if (edge != 0) {
            Sound_PlayEffect(RECORDER_SE_ALLOWED);
            RecorderApp_SetSubState(app, edge == 1 ? 7 : 8);
            return 0;
        }
    }
    RecorderMenu_UpdateTouch(app);
    return 0;
}

// Entry 1 of the handler table, where RecorderMenuScreen_Run also sends sub states out of range.
// It asserts, then recovers by going back to Idle.
s32 Reenter(RecorderAppContext *app)
{
    Debug_AssertFailed();
    RecorderApp_SetSubState(app, 0);
    return Idle(app);
}

s32 Quit(RecorderAppContext *app)
{
    switch (app->step) {
    case 0:
        app->themeFade = 0;
        app->subStep = 0;
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderCursor_SetVisible(app->cursorRingSub, 0);
        app->spritesBusy = 1;
        app->step = 1;
        return 0;
    case 1:
        // subStep climbs 2, 4, ... 16 over eight calls. The call that reaches 16 still tints, then
        // falls through to the next step.
        if (app->subStep != 16) {
            app->subStep += 2;
            const u16 colour = RecorderApp_GetThemeHighlight(app);
            RecorderApp_Tint(app, PALETTE_KIND_MAIN_OBJ, 0xFFFE, static_cast<u32>(app->subStep), colour);
            RecorderApp_Tint(app, PALETTE_KIND_MAIN_BG, 0xFFFF, static_cast<u32>(app->subStep), colour);
            RecorderApp_Tint(app, PALETTE_KIND_SUB_OBJ, 0x3FFE, static_cast<u32>(app->subStep), colour);
            RecorderApp_Tint(app, PALETTE_KIND_SUB_BG, 0xFFFF, static_cast<u32>(app->subStep), colour);
            if (app->subStep != 16) {
                return 0;
            }
        }
        app->step = 2;
        return 0;
    case 2:
        // A plain pause: subStep runs down 16, 12, 8, 4, 0 without tinting, and the call after
        // that starts the wipe.
        if (app->subStep != 0) {
            app->subStep -= 4;
            return 0;
        }
        ScreenWipe_Start(0, 0, 0, kBlack, 6, 1, RECORDER_HEAP);
        app->step = 3;
        return 0;
    default:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        app->spritesBusy = 0;
        return 1;
    }
}

// Goes into the chosen entry in two overlapping waves. First the chosen button leaves at the top
// while the others drop; when its slide is nearly over, the path buttons move up and a new one
// joins them. Once all slides have stopped, it opens the submenu or launches the screen.
s32 Choose(RecorderAppContext *app)
{
    auto *work = static_cast<SlideWork *>(app->screenWork);
    switch (app->step) {
    case 0:
        work = NewWork(app);
        if (work == nullptr) {
            RecorderApp_SetSubState(app, 0);
            return 0;
        }
        for (s32 i = 0; i < app->enabledCount && i < static_cast<s32>(RECORDER_MENU_SIZE); ++i) {
            MenuButtonSprite &b = app->menuButtons[i];
            if (i == app->chosenIndex) {
                StartSlide(app, work, &b, b.x, -48, 8, true);
            } else {
                // Up to four buttons aim for y 221. Beyond that the target rises by 16 for each
                // button, for example 205 for five and 189 for six.
                StartSlide(app, work, &b, b.x, std::min(285 - 16 * app->enabledCount, 221), 8, false);
            }
        }
        work->fade = 0;
        app->step = 1;
        return 0;
    case 1: {
        if (work == nullptr) {
            app->step = 2;
            return 0;
        }
        TintButtons(app, work);
        const s32 depth = std::clamp(app->menuDepth, 0, static_cast<s32>(RECORDER_MENU_SIZE) - 1);
        if (work->nearEnd == 1 && work->pathStarted == 0) {
            work->pathStarted = 1;
            for (s32 i = 0; i <= depth; ++i) {
                MenuButtonSprite &p = app->pathButtons[i];
                if (i < depth) {
                    // Path rows are 20 apart and the newest sits at 169. With depth 2, rows 0 and
                    // 1 go to 129 and 149 and the new row 2 to 169, while the older ones also
                    // shift 4 to the left.
                    StartSlide(app, work, &p, p.x - 4, 20 * i - 20 * depth + 169, 4, false);
                } else {
                    // The slot at depth takes over the animation and label of the chosen entry, so
                    // the button that left at the top reappears as the last one of the path.
                    const MenuEntry *entry = app->currentMenu != nullptr ? &app->currentMenu[app->chosenIndex]
                                                                         : nullptr;
                    if (entry != nullptr) {
                        p.animation = entry->animation;
                        RecorderMenu_SetLabel(app, &p, entry);
                    }
                    p.drawn = true;
                    p.labelShown = true;
                    StartSlide(app, work, &p, p.x, 169, 4, false);
                }
            }
            // nearEnd is 1 here, so running is too. This keeps the step from ending in this call,
            // before the new path slides have had a chance to report themselves.
            work->running = work->nearEnd;
            work->nearEnd = 0;
        }
        for (s32 i = 0; i <= depth; ++i) {
            app->pathButtons[i].paletteOffset = i == depth ? 1 : 2;
        }
        if (work->running == 0) {
            app->step = 2;
        }
        // Cleared after the test; slides that are still moving set it again before the next call.
        work->running = 0;
        return 0;
    }
    default: {
        const MenuEntry *entry = app->currentMenu != nullptr ? &app->currentMenu[app->chosenIndex] : nullptr;
        if (entry != nullptr && entry->submenu != nullptr) {
            RecorderApp_SetSubState(app, 5);
        } else {
            RecorderMenu_Launch(app);
        }
        RecorderMenu_Enter(app);
        FreeWork(app);
        return 0;
    }
    }
}

// Reverse of Choose: the last path button slides down with the ring and the older ones return to
// their former rows, then the current menu drops out and the parent menu is loaded. At the top
// level, or without memory, it returns to Idle.
s32 Back(RecorderAppContext *app)
{
    auto *work = static_cast<SlideWork *>(app->screenWork);
    switch (app->step) {
    case 0:
        work = NewWork(app);
        if (work == nullptr || app->menuDepth <= 0) {
            FreeWork(app);
            RecorderApp_SetSubState(app, 0);
            return 0;
        }
        for (s32 i = 0; i < app->menuDepth && i < static_cast<s32>(RECORDER_MENU_SIZE); ++i) {
            MenuButtonSprite &p = app->pathButtons[i];
            if (i == app->menuDepth - 1) {
                StartSlide(app, work, &p, p.x, 217, 4, true);
            } else {
                // Undoes the shift made in Choose. With menuDepth 3, rows 0 and 1 go to 149 and
                // 169, so the parent lands on the row of the current level.
                StartSlide(app, work, &p, p.x + 4, 20 * i - 20 * app->menuDepth + 209, 4, false);
            }
        }
        app->step = 1;
        return 0;
    case 1:
        if (work->nearEnd != 1) {
            return 0;
        }
        for (s32 i = 0; i < app->enabledCount && i < static_cast<s32>(RECORDER_MENU_SIZE); ++i) {
            MenuButtonSprite &b = app->menuButtons[i];
            StartSlide(app, work, &b, b.x, std::min(285 - 16 * app->enabledCount, 221), 8, false);
        }
        work->fade = 0;
        app->step = 2;
        // Lowered only after the path slides were set up with the old depth; the palette loop
        // below needs the new one, so that the parent gets offset 1.
        --app->menuDepth;
        for (s32 i = 0; i < app->menuDepth; ++i) {
            app->pathButtons[i].paletteOffset = i == app->menuDepth - 1 ? 1 : 2;
        }
        return 0;
    case 2:
        TintButtons(app, work);
        if (work->running == 0) {
            app->step = 3;
        }
        work->running = 0;
        return 0;
    default:
        // Reached only when no slide is moving, since slides write to the buttons through
        // pointers.
        RecorderMenu_Reload(app);
        FreeWork(app);
        RecorderApp_SetSubState(app, 5);
        return 0;
    }
}

s32 DropIn(RecorderAppContext *app)
{
    if (RecorderMenu_DropInStep(app) != 0) {
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetSubState(app, 0);
    }
    return 0;
}

s32 Return(RecorderAppContext *app)
{
    RecorderCursor_SetVisible(app->cursorRingMain, 0);
    RecorderApp_SetSubState(app, 0);
    return 0;
}

// Changes theme behind a full tint: fade to the new theme's colour, swap the theme with sprites
// hidden, show them a frame later, then fade back.
s32 Theme(RecorderAppContext *app, bool next)
{
    switch (app->step) {
    case 0:
        app->themeFade = 0;
        // Wraps at both ends: next from the last theme gives 0, previous from 0 gives
        // RECORDER_THEMES - 1.
        app->themeIndex = static_cast<u8>(next ? (app->themeIndex + 1) % RECORDER_THEMES
                                               : (app->themeIndex == 0 ? RECORDER_THEMES - 1 : app->themeIndex - 1));
        app->themeColour = RecorderApp_GetThemeColour(app);
        app->step = 1;
        return 0;
    case 1: {
        const s32 end = FadeCounter_Step(&app->themeFade, 1);
        TintEverything(app, static_cast<u32>(app->themeFade), static_cast<u16>(app->themeColour));
        if (end != 0) {
            app->step = 2;
        }
        return 0;
    }
    case 2:
        Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 0);
        Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 0);
        RecorderApp_ApplyTheme(app);
        // Tints again at the unchanged fade level, so that what ApplyTheme set up is covered
        // before the sprites return.
        TintEverything(app, static_cast<u32>(app->themeFade), static_cast<u16>(app->themeColour));
        app->step = 3;
        return 0;
    case 3:
        Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
        Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
        app->step = 4;
        return 0;
    case 4: {
        const s32 end = FadeCounter_Step(&app->themeFade, 0);
        TintEverything(app, static_cast<u32>(app->themeFade), static_cast<u16>(app->themeColour));
        if (end != 0) {
            app->step = 5;
        }
        return 0;
    }
    default:
        if (next) {
            app->themeFade = 0;
        }
        RecorderApp_SetSubState(app, 0);
        return 0;
    }
}

s32 ThemePrevious(RecorderAppContext *app)
{
    return Theme(app, false);
}

s32 ThemeNext(RecorderAppContext *app)
{
    return Theme(app, true);
}

using Handler = s32 (*)(RecorderAppContext *);
// Indexed by subState, so the order must match the numbers passed to RecorderApp_SetSubState, such
// as 5 for DropIn and 7 and 8 for the themes.
constexpr Handler kHandlers[] = { Idle, Reenter, Quit, Choose, Back, DropIn, Return, ThemePrevious, ThemeNext };

} // namespace

// Runs the handler of the current sub state once. The result is 1 only when Quit has finished its
// wipe, otherwise 0.
s32 RecorderMenuScreen_Run(RecorderAppContext *app)
{
    if (app->subState < 0 || app->subState >= static_cast<s32>(sizeof(kHandlers) / sizeof(kHandlers[0]))) {
        RecorderApp_SetSubState(app, 1);
    }
    return kHandlers[app->subState](app);
}

// Returns 1 for the left strip (x 0 to 7), 2 for the right one (x 248 to 255) and 0 for anything
// else, including no touch or y above 191.
u32 RecorderMenu_GetThemeEdge()
{
    u32 x = 0;
    u32 y = 0;
    if (Touch_GetHeldPosition(&x, &y) == 0 || y > 191) {
        return 0;
    }
    if (x <= 7) {
        return 1;
    }
    if (x >= 248 && x <= 255) {
        return 2;
    }
    return 0;
}

// Moves the button by one frame. The call that reaches the target still returns 0 and marks
// running; only the next one returns 1, without touching the button or the shared flags.
s32 MenuSlide_Step(MenuSlide *slide)
{
    if (slide->phase == 2) {
        return 1;
    }
    if (slide->phase == 0) {
        // A frame count of 0 is taken as 1 to avoid dividing by zero.
        const s32 frames = slide->framesLeft != 0 ? slide->framesLeft : 1;
        slide->stepX = static_cast<s16>((slide->targetX - slide->startX) / frames);
        slide->stepY = static_cast<s16>((slide->targetY - slide->startY) / frames);
        slide->phase = 1;
    }
    MenuButtonSprite *b = slide->button;
    const u8 left = slide->framesLeft;
    slide->framesLeft = left > 0 ? static_cast<u8>(left - 1) : 0;
    // The last frame sets the target directly, which makes up for the truncated division. From y
    // 100 to 221 in 8 frames the step is 15, so seven moves reach 205 and the eighth call sets
    // 221.
    if (left <= 1) {
        b->x = slide->targetX;
        b->y = slide->targetY;
        slide->phase = 2;
    } else {
        b->x = static_cast<s16>(b->x + slide->stepX);
        b->y = static_cast<s16>(b->y + slide->stepY);
    }
    if (slide->ring != nullptr) {
        RecorderCursor_MoveTarget(slide->ring, b->x + 16, b->y);
        // Raised two frames before the end: on the sixth call of an eight-frame slide, the second
        // of a four-frame one. A ring slide therefore needs at least 3 frames.
        if (slide->framesLeft == 2) {
            *slide->nearEnd = 1;
        }
    }
    b->labelX = 36;
    b->labelY = -8;
    *slide->running = 1;
    return 0;
}
