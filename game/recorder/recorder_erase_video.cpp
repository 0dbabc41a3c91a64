// Top state 17: erasing one stored battle video after two questions; the
// erase changes the save in memory, and save.bin follows with the next
// save of the game (recorder_internal.h).
#include "game/recorder/recorder_internal.h"

#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kFirstQuestion = 282;
constexpr u32 kSecondQuestion = 283;
constexpr u32 kErased = 285;
constexpr u32 kQuestionTilemap = 84;
constexpr u32 kAnswerColours = 15u << 16 | 13u << 8 | 0u;
constexpr u8 kPriorities[8] = { 0, 3, 0, 2, 0, 3, 1, 2 };

// The touch areas follow the answer windows made by CreateYesNo. The left window covers x 32 to
// 112 and y 48 to 64, and its area adds 8 pixels above, below and to the right.
const TouchShape kAnswerLeft { { 40, 72, 32, 120 } };
const TouchShape kAnswerRight { { 40, 72, 144, 232 } };

struct AnswerWindow {
    u8 x;
    u16 baseTile;
    u32 entry;
};
// Each window takes 10 by 2 tiles. The first starts at tile 1 and uses 20, so the second starts at
// 21; making the windows larger means moving this number too.
const AnswerWindow kAnswers[2] = { { 4, 1, 130 }, { 18, 21, 131 } };

// Lives in app->screenWork from Open to Close. Zeroing it in Open is what marks both windows as
// not yet added.
struct EraseWork {
    AlphaFade blend;
    s32 fade;
    s32 cancelled;
    Window answers[2];
    bool answerAdded[2];
};

// Adds the two answer windows on layer 6. A missing message leaves a window blank, but it is still
// added and drawn, so the touch areas match something on screen.
void CreateYesNo(RecorderAppContext *app, EraseWork *w)
{
    if (app->bgConfig == nullptr) {
        return;
    }
    for (u32 k = 0; k < 2; ++k) {
        // Skips a window that is already there, so a repeated call doesn't add it a second time.
        if (w->answerAdded[k]) {
            continue;
        }
        Window_Add(app->bgConfig, &w->answers[k], 6, kAnswers[k].x, 6, 10, 2, 14, kAnswers[k].baseTile);
        w->answerAdded[k] = true;
        Window_FillColor(&w->answers[k], 0);
        if (app->messages != nullptr && kAnswers[k].entry < MessageLoader_GetCount(app->messages)) {
            String *text = MessageLoader_GetNewString(app->messages, kAnswers[k].entry);
            if (text != nullptr) {
                // Centred over 80 pixels, the full width of the 10-tile window.
                const u32 x = Font_GetCenteredX(0, text, 0, 10 * 8);
                TextPrinter_AddWithColors(&w->answers[k], 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY,
                    kAnswerColours, nullptr);
                String_Free(text);
            }
        }
        Window_PutAndCopy(&w->answers[k]);
    }
}

void FreeYesNo(EraseWork *w)
{
    for (u32 k = 0; k < 2; ++k) {
        if (w->answerAdded[k]) {
            // The picture is cleared while the window still exists, since Window_Remove gives up
            // the pixels that the clear works on.
            Window_ClearAndCopyToVram(&w->answers[k]);
            Window_Remove(&w->answers[k]);
            w->answerAdded[k] = false;
        }
    }
}

// Entry 282 names the video's owner, made printable first.
void PrintFirstQuestion(RecorderAppContext *app)
{
    const s32 slot = app->chosenParam;
    // Only slots 0 to 3 are looked up. For any other slot, or an empty one, the question is
    // printed without an owner's name put in.
    const u8 *profile = slot >= 0 && slot <= 3 ? app->storedProfiles[slot] : nullptr;
    String *name = profile != nullptr ? ShareProfile_GetName(profile, RECORDER_HEAP) : nullptr;
    StringTemplate *t = StringTemplate_NewEx(4, 64, RECORDER_HEAP);
    String *text = nullptr;
    if (t != nullptr && app->messages != nullptr && kFirstQuestion < MessageLoader_GetCount(app->messages)) {
        if (name != nullptr) {
            RecorderApp_FixName(app, name);
            StringTemplate_SetSlot(t, 0, name, nullptr);
        }
        text = MessageLoader_GetNewFormattedString(t, app->messages, kFirstQuestion, RECORDER_HEAP);
    }
    // text is null when the template or the message is unavailable, and the call is made all the
    // same. Both strings are released only after it returns.
    RecorderApp_ReprintMessageText(app, kFirstQuestion, text);
    for (String *s : { text, name }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
}

s32 Open(RecorderAppContext *app)
{
    auto *w = static_cast<EraseWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(EraseWork)));
    if (w == nullptr) {
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    // Clears the cancelled flag, the tint level and the window flags before any sub-state reads
    // them.
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    AlphaFade_Init(&w->blend, 0);
    RecorderApp_SetSubState(app, 1);
    return 0;
}

// Sub-state 1: tints the menu away, then hides it and loads the tiles, then asks for the screen
// swap. Each call handles one step, so the work is spread over several frames.
s32 Enter(RecorderAppContext *app, EraseWork *w)
{
    switch (app->step) {
    case 0:
        if (RecorderApp_TintMenuAway(app, &w->fade)) {
            RecorderApp_SetStep(app, 1);
        }
        break;
    case 1:
        if (app->bgConfig != nullptr) {
            for (u32 layer = 0; layer < 8; ++layer) {
                Bg_SetPriority(layer, kPriorities[layer]);
            }
            RecorderApp_LoadLayoutTiles(app);
        }
        // spritesBusy is raised around the change to the menu's sprites and lowered straight
        // after, as Close does around the rebuild.
        app->spritesBusy = 1;
        RecorderMenu_Hide(app);
        app->spritesBusy = 0;
        RecorderApp_SetStep(app, 2);
        break;
    default:
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderApp_SetSubState(app, 2);
        break;
    }
    return 0;
}

// Sub-state 2, the dialogue itself. Steps 0 and 1 bring it in, 2 and 3 ask the two questions, 4
// and 5 take it away, and 6 and 7 erase and report. Both questions must get the left answer before
// step 6 can be reached.
s32 Confirm(RecorderAppContext *app, EraseWork *w)
{
    switch (app->step) {
    case 0:
        CreateYesNo(app, w);
        RecorderApp_ShowMessage(app, RECORDER_NO_MESSAGE);
        RecorderApp_LoadTilemap(app, kQuestionTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        // The message layer is hidden while the blend runs. Step 1 prints the question first and
        // then shows the layer, so no half-ready text appears.
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, false);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        FadeCounter_Step(&w->fade, 0);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
        if (AlphaFade_Step(&w->blend, 0, 2) != 0) {
            PrintFirstQuestion(app);
            RecorderApp_ShowLayers(DISPLAY_LAYER_BG2, true);
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        if (Touch_IsShapePressed(&kAnswerLeft) != 0) {
            RecorderApp_TouchFeedback(app);
            RecorderApp_ReprintMessage(app, kSecondQuestion);
            RecorderApp_SetStep(app, 3);
        } else if (Touch_IsShapePressed(&kAnswerRight) != 0) {
            RecorderApp_TouchFeedback(app);
            // Refusing the first question skips the second. The flag is read only in step 5, after
            // the windows are gone.
            w->cancelled = 1;
            RecorderApp_HideMessage(app);
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 3:
        if (Touch_IsShapePressed(&kAnswerLeft) != 0) {
            RecorderApp_TouchFeedback(app);
            // The message stays up here, because step 6 prints its result over it. The refusing
            // branches hide it instead.
            w->cancelled = 0;
            RecorderApp_SetStep(app, 4);
        } else if (Touch_IsShapePressed(&kAnswerRight) != 0) {
            RecorderApp_TouchFeedback(app);
            RecorderApp_HideMessage(app);
            w->cancelled = 1;
            RecorderApp_SetStep(app, 4);
        }
        break;
    case 4:
        FreeYesNo(w);
        RecorderApp_SetStep(app, 5);
        break;
    case 5:
        FadeCounter_Step(&w->fade, 1);
        RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
        if (AlphaFade_Step(&w->blend, 1, 0) != 0) {
            // The branch that protects the save: a cancelled run goes straight to Close and never
            // enters the erasing step.
            if (w->cancelled != 0) {
                RecorderApp_SetSubState(app, 3);
            } else {
                RecorderApp_SetStep(app, 6);
            }
        }
        break;
    case 6:
        RecorderApp_EraseStoredVideo(app);
        // The loaded videos still describe the state before the erase, so they are dropped and
        // read again.
        RecorderApp_FreeStoredVideos(app);
        RecorderApp_LoadStoredVideos(app);
        RecorderApp_ReprintMessage(app, kErased);
        RecorderApp_SetStep(app, 7);
        break;
    default:
        // The result stays on screen until the player touches it.
        if (Touch_IsPressed() != 0) {
            RecorderApp_HideMessage(app);
            RecorderApp_SetSubState(app, 3);
        }
        break;
    }
    return 0;
}

// Sub-state 3. Step 0 puts the menu back and asks for the swap once; the later calls wait for the
// swap and then for the tint to finish.
s32 Close(RecorderAppContext *app, EraseWork *w)
{
    if (app->step == 0) {
        app->spritesBusy = 1;
        RecorderMenu_Rebuild(app);
        app->spritesBusy = 0;
        RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
        RecorderApp_RequestScreenSwap(app, 1);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    if (!RecorderApp_IsScreenSwapDone(app)) {
        return 0;
    }
    if (!RecorderApp_TintScreenBack(app, &w->fade)) {
        return 0;
    }
    // Uses w->fade, which lies inside the work block, so it must run before the block is freed.
    RecorderApp_EndTintedScreen(app, &w->fade);
    Heap_Free(app->screenWork);
    app->screenWork = nullptr;
    return 0;
}

} // namespace

s32 EraseVideo_Run(RecorderAppContext *app)
{
    // Handled before the work pointer is fetched, because Open is what creates it. In the other
    // sub-states a missing block makes the call do nothing.
    if (app->subState == 0) {
        return Open(app);
    }
    auto *w = static_cast<EraseWork *>(app->screenWork);
    if (w == nullptr) {
        return 0;
    }
    switch (app->subState) {
    case 1:
        return Enter(app, w);
    case 2:
        return Confirm(app, w);
    default:
        return Close(app, w);
    }
}
