// What the two dress-up photo screens share (recorder_photo.h): their work
// block, the way in and the way back to the menu, the bar, the photo
// window, the caption and the display object's frame.
#include "game/recorder/recorder_photo.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/link/wireless_icon.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_window_regs.h"

#include <cstring>

namespace {

// Gives the photo screens one work block and the steps they share, from opening to the return to
// the menu. PhotoScreen_Open hangs the block on app->screenWork, PhotoScreen_Enter tints the menu
// away, swaps the screens and makes the bar, and then the screen's own handlers run. Leaving has a
// fixed order: Strip, FadeOut until it returns true, Rebuild, then Finish until it returns true,
// which frees the block. PhotoScreen_Abandon is the short way out. Flags and null pointers in the
// block record what exists and still has to be freed.
constexpr s32 kOverlay = 0;
constexpr u32 kBackEntry = 3;
constexpr u32 kSendEntry = 53;
constexpr u32 kCaptionEntry = 56;
constexpr u32 kCaptionLength = 160;
// Three palette indices, one byte each: 15, 13 and 0 pack to 0x0F0D00. The 0 matches the fill
// colour of the caption window.
constexpr u32 kLabelColours = 15u << 16 | 13u << 8 | 0u;
// Indexed by layer, 0 to 3 on the main screen and 4 to 7 on the sub screen; a lower number is
// drawn in front. Layer 2, which carries the caption, has 0 here and 2 in the menu's table.
constexpr u8 kPhotoPriorities[8] = { 0, 3, 0, 2, 0, 3, 1, 2 };
constexpr u8 kMenuPriorities[8] = { 1, 3, 2, 1, 1, 3, 2, 1 };
constexpr s16 kBarY = 168;

// Touch rectangles {top, bottom, left, right}.
constexpr TouchShape kButtonA { { 152, 184, 32, 128 } };
constexpr TouchShape kButtonB { { 152, 184, 128, 224 } };
// As wide as each button of the pair (96) and centred on the 256-pixel screen: (256 - 96) / 2 =
// 80, the x PhotoScreen_LayoutButtons gives the lone button.
constexpr TouchShape kButtonAAlone { { 152, 184, 80, 176 } };

void LoadLayoutTiles(RecorderAppContext *app)
{
    RecorderApp_LoadLayoutTiles(app);
}

void SetPriorities(RecorderAppContext *app, const u8 (&priorities)[8])
{
    if (app->bgConfig == nullptr) {
        return;
    }
    for (u32 layer = 0; layer < 8; ++layer) {
        Bg_SetPriority(layer, priorities[layer]);
    }
}

// Nulls what it frees, because both PhotoScreen_Strip and PhotoScreen_Finish call it on the same
// block.
void FreeBuffers(PhotoWork *w)
{
    if (w->photo != nullptr) {
        Heap_Free(w->photo);
        w->photo = nullptr;
    }
    if (w->profile != nullptr) {
        ShareProfile_Free(w->profile);
        w->profile = nullptr;
    }
}

// Fills the pattern's slot 0 with the owner's name and slot 1 with the title word, then prints
// line by line. Text appears only if all five objects could be made; whichever were made are freed
// at the end either way.
void PrintCaption(RecorderAppContext *app, PhotoWork *w, const DressUpPhoto *photo)
{
    if (app->messages == nullptr || kCaptionEntry >= MessageLoader_GetCount(app->messages)) {
        return;
    }
    String *pattern = MessageLoader_GetNewString(app->messages, kCaptionEntry);
    String *text = String_New(kCaptionLength, RECORDER_HEAP);
    String *line = String_New(kCaptionLength, RECORDER_HEAP);
    String *name = String_New(PHOTO_OWNER_NAME_LENGTH + 1, RECORDER_HEAP);
    StringTemplate *words = StringTemplate_New(RECORDER_HEAP);
    if (pattern != nullptr && text != nullptr && line != nullptr && name != nullptr && words != nullptr) {
        // The stored name may fill its eight characters without an end.
        u16 owner[PHOTO_OWNER_NAME_LENGTH + 1];
        DressUpPhoto_GetTrainerName(photo, owner);
        owner[PHOTO_OWNER_NAME_LENGTH] = 0xFFFF;
        String_CopyCharsN(name, owner, PHOTO_OWNER_NAME_LENGTH);
        RecorderApp_FixName(app, name);
        StringTemplate_SetStringWithAttributes(words, 0, name, 0, 1, 0);
        StringTemplate_SetPhraseWord(words, 1, DressUpPhoto_GetTitleWord(photo));
        StringTemplate_Format(words, text, pattern);
        const u32 lines = String_CountLines(text);
        // Lines are 16 pixels apart and centred in 128, the width of the 16-tile window. Its 4
        // tiles of height hold two lines, at y 0 and y 16.
        for (u32 n = 0; n < lines; ++n) {
            String_CopyLine(line, text, n);
            const u32 x = Font_GetCenteredX(0, line, 0, 128);
            TextPrinter_AddWithColors(&w->caption, 0, line, x, 16 * n, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours,
                nullptr);
        }
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
    for (String *s : { pattern, text, line, name }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
}

} // namespace

void PhotoScreen_Abandon(RecorderAppContext *app)
{
    PhotoWork *w = PhotoScreen_Work(app);
    if (w == nullptr) {
        return;
    }
    // The plain callback goes in first, so that no V-blank asks for an upload from the display
    // while it is being deleted.
    VBlank_SetCallback(RecorderApp_VBlank, app);
    if (w->display != nullptr) {
        DressUpDisplay_Delete(w->display);
        w->display = nullptr;
    }
    PhotoScreen_DisableWindow();
    PhotoBrowse_FreeSpeciesList(w);
    if (w->overlayLoaded) {
        Overlay_Unload(kOverlay);
        w->overlayLoaded = false;
    }
}

PhotoWork *PhotoScreen_Work(RecorderAppContext *app)
{
    return static_cast<PhotoWork *>(app->screenWork);
}

// Sub-state 0. Without room for the block the app is told and the sub-state is not advanced here.
// A failed photo buffer, profile or overlay load does not stop the screen; it is only recorded as
// null or false.
s32 PhotoScreen_Open(RecorderAppContext *app)
{
    auto *w = static_cast<PhotoWork *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(PhotoWork)));
    if (w == nullptr) {
        RecorderApp_NoRoomForScreen(app);
        return 0;
    }
    // The zeroes matter: later steps read the pointers and flags to decide what to make and what
    // to free, and the fade starts from 0.
    std::memset(w, 0, sizeof(*w));
    app->screenWork = w;
    app->abandonScreen = PhotoScreen_Abandon;
    w->overlayLoaded = Overlay_Load(kOverlay, OVERLAY_LOAD_ASYNC) != 0;
    // 72, 16 is also the top left corner of the rectangle set in PhotoScreen_EnableWindow; the two
    // must move together.
    w->displayTemplate = DressUpDisplayTemplate { app->bgConfig, 72, 16, RECORDER_HEAP };
    w->photo = static_cast<DressUpPhoto *>(Heap_AllocFromHead(RECORDER_HEAP, sizeof(DressUpPhoto)));
    if (w->photo != nullptr) {
        DressUpPhoto_Clear(w->photo);
    }
    w->profile = ShareProfile_New(RECORDER_HEAP);
    RecorderApp_ClearTilemaps(app, { 2, 3, 6, 7 });
    AlphaFade_Init(&w->blend, 0);
    RecorderApp_SetSubState(app, 1);
    return 0;
}

// Sub-state 1, one step per call. The menu stays until the swap is done; only then is it hidden
// and replaced by the bar, and sub-state 2 hands over to the screen's own handlers.
s32 PhotoScreen_Enter(RecorderAppContext *app)
{
    PhotoWork *w = PhotoScreen_Work(app);
    switch (app->step) {
    case 0:
        if (RecorderApp_TintMenuAway(app, &w->fade)) {
            RecorderApp_SetStep(app, 1);
        }
        break;
    case 1:
        SetPriorities(app, kPhotoPriorities);
        RecorderCursor_SetVisible(app->cursorRingMain, 0);
        RecorderApp_SetStep(app, 2);
        break;
    case 2:
        RecorderApp_RequestScreenSwap(app, 0);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        if (!RecorderApp_IsScreenSwapDone(app)) {
            break;
        }
        app->spritesBusy = 1;
        RecorderMenu_Hide(app);
        PhotoScreen_CreateButtons(app, w);
        app->spritesBusy = 0;
        LoadLayoutTiles(app);
        RecorderApp_SetSubState(app, 2);
        break;
    }
    return 0;
}

void PhotoScreen_CreateButtons(RecorderAppContext *app, PhotoWork *w)
{
    RecorderApp_LoadButtonSetA(app, RECORDER_SCREEN_SUB);
    RecorderApp_NewLabelButton(app, &w->barA, RECORDER_SCREEN_SUB, kBackEntry, 32, kBarY, 36, -8, 0, true);
    RecorderApp_NewLabelButton(app, &w->barB, RECORDER_SCREEN_SUB, kSendEntry, 128, kBarY, 36, -8, 4, true);
    // Must be set before the layout call, which leaves the buttons alone while the flag is false.
    w->barMade = true;
    PhotoScreen_LayoutButtons(w, false);
}

void PhotoScreen_FreeButtons(RecorderAppContext *app, PhotoWork *w)
{
    if (!w->barMade) {
        return;
    }
    app->spritesBusy = 1;
    LabelButton_Free(&w->barA);
    LabelButton_Free(&w->barB);
    RecorderApp_UnloadButtonSet(app);
    app->spritesBusy = 0;
    w->barMade = false;
}

// Chooses between the pair and button A alone in the middle. The choice is stored even when there
// is no bar, since the touch tests read it to pick their rectangle.
void PhotoScreen_LayoutButtons(PhotoWork *w, bool oneButton)
{
    w->oneButton = oneButton;
    if (!w->barMade) {
        return;
    }
    LabelButton_Place(&w->barA, oneButton ? 80 : 32, kBarY, 36, -8);
    LabelButton_Place(&w->barB, 128, kBarY, 36, -8);
    LabelButton_Show(&w->barB, !oneButton, !oneButton);
}

bool PhotoScreen_IsButtonATouched(const PhotoWork *w)
{
    return Touch_IsShapePressed(w->oneButton ? &kButtonAAlone : &kButtonA) != 0;
}

bool PhotoScreen_IsButtonBTouched(const PhotoWork *w)
{
    return !w->oneButton && Touch_IsShapePressed(&kButtonB) != 0;
}

// Confines layer 0, which carries the 3D picture on the main screen, to a rectangle of 184 - 72 =
// 112 by 144 - 16 = 128 pixels. The other layers and the sprites show on both sides of its edge.
void PhotoScreen_EnableWindow()
{
    constexpr u32 kAll = DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ;
    GX_SetVisibleWindows(1);
    GX_SetWindow0InsidePlanes(kAll, 1);
    GX_SetWindowOutsidePlanes(kAll & ~DISPLAY_LAYER_BG0, 1);
    GX_SetWindow0Rect(72, 16, 184, 144);
}

void PhotoScreen_DisableWindow()
{
    GX_SetVisibleWindows(0);
}

// Installed while a photo is shown, because the display's graphics must reach video memory during
// V-blank. It copes with a missing block or display, so it may stay installed while those are
// taken down.
void PhotoScreen_VBlank(void *data)
{
    auto *app = static_cast<RecorderAppContext *>(data);
    const PhotoWork *w = PhotoScreen_Work(app);
    if (w != nullptr && w->display != nullptr) {
        DressUpDisplay_UploadToVram(w->display);
    }
    RecorderApp_VBlank(app);
}

// Draws once: while captionAdded is set further calls do nothing, and PhotoScreen_FreeCaption must
// run before another photo can be captioned.
void PhotoScreen_DrawCaption(RecorderAppContext *app, PhotoWork *w, const DressUpPhoto *photo)
{
    if (w->captionAdded || app->bgConfig == nullptr || photo == nullptr) {
        return;
    }
    Window_Add(app->bgConfig, &w->caption, 2, 16, 19, 16, 4, 14, 300);
    w->captionAdded = true;
    Window_FillColor(&w->caption, 0);
    PrintCaption(app, w, photo);
    Window_PutAndCopy(&w->caption);
}

void PhotoScreen_FreeCaption(PhotoWork *w)
{
    if (!w->captionAdded) {
        return;
    }
    Window_ClearAndCopyToVram(&w->caption);
    Window_Remove(&w->caption);
    w->captionAdded = false;
}

// Makes the display only if there is none yet, and leaves it standing still; a caller that wants
// movement turns it on afterwards.
void PhotoScreen_NewDisplay(RecorderAppContext *app, PhotoWork *w, const DressUpPhoto *photo)
{
    if (w->display != nullptr || photo == nullptr || app->bgConfig == nullptr) {
        return;
    }
    app->spritesBusy = 1;
    w->display = DressUpDisplay_NewFromPhoto(&w->displayTemplate, photo);
    app->spritesBusy = 0;
    if (w->display != nullptr) {
        DressUpDisplay_SetAnimating(w->display, 0);
        // The backdrop's colours went to the hardware, which the palette
        // buffers overwrite at every V-blank: the buffers take them now.
        PhotoScreen_CopyMainColours(app);
    }
}

void PhotoScreen_DeleteDisplay(RecorderAppContext *app, PhotoWork *w)
{
    if (w->display != nullptr) {
        app->spritesBusy = 1;
        DressUpDisplay_Delete(w->display);
        app->spritesBusy = 0;
        w->display = nullptr;
        RecorderApp_ResetLayer2(app);
        Bg_SetPriority(2, 0);
    }
    // Done even without a display, since the window is switched on separately and would otherwise
    // go on clipping layer 0.
    PhotoScreen_DisableWindow();
}

// To be called on every frame the photo is visible: it redraws the 3D scene and requests the
// buffer swap for that frame.
void PhotoScreen_UpdateDisplay(RecorderAppContext *app, PhotoWork *w)
{
    if (w->display == nullptr || app->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    DressUpDisplay_Update(w->display);
    Render3D_RequestSwapBuffers(0, 0);
    app->screenDraws3D = true;
}

// Direction 0 counts the tint down towards 0, direction 1 up. Returns true once the counter
// reports its end.
bool PhotoScreen_FadeStep(RecorderAppContext *app, PhotoWork *w, u32 direction)
{
    const s32 done = FadeCounter_Step(&w->fade, direction);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
    return done != 0;
}

bool PhotoScreen_Blend(PhotoWork *w, u32 direction, u32 screens)
{
    return AlphaFade_Step(&w->blend, direction, screens) != 0;
}

void PhotoScreen_CopyMainColours(RecorderAppContext *app)
{
    if (app->paletteData != nullptr) {
        // 512 bytes are the whole main background palette: 256 colours of 2 bytes.
        PaletteData_CopyFromHardware(app->paletteData, PALETTE_KIND_MAIN_BG, 0, 512);
    }
}

// First leaving step. It takes the caption and layers 2 and 6 away at once, but keeps the bar and
// the frames on layers 3 and 7, which PhotoScreen_FadeOut removes after fading.
void PhotoScreen_Strip(RecorderAppContext *app, PhotoWork *w)
{
    SetPriorities(app, kMenuPriorities);
    FreeBuffers(w);
    RecorderApp_ClearTilemaps(app, { 2, 6 });
    PhotoScreen_FreeCaption(w);
}

bool PhotoScreen_FadeOut(RecorderAppContext *app, PhotoWork *w)
{
    const bool faded = PhotoScreen_FadeStep(app, w, 1);
    // The blend stands on the left of && and the tint has already been stepped, so both advance on
    // each call. With the operands exchanged the blend would wait for the tint.
    if (!(PhotoScreen_Blend(w, 1, 0) && faded)) {
        return false;
    }
    PhotoScreen_FreeButtons(app, w);
    RecorderApp_ClearTilemaps(app, { 3, 7 });
    return true;
}

void PhotoScreen_Rebuild(RecorderAppContext *app, PhotoWork *w)
{
    // Full tint: the menu is rebuilt dark, and PhotoScreen_Finish counts this down to 0 once the
    // swap is done.
    w->fade = 16;
    app->spritesBusy = 1;
    RecorderMenu_Rebuild(app);
    app->spritesBusy = 0;
    RecorderApp_ClearTilemaps(app, { 2, 6, 3, 7 });
    WirelessIcon_ReloadGraphics(1, RECORDER_HEAP);
    RecorderApp_RequestScreenSwap(app, 1);
}

// Call until it returns true. From then on w is freed and must not be touched, not even by the
// caller.
bool PhotoScreen_Finish(RecorderAppContext *app, PhotoWork *w)
{
    if (!RecorderApp_IsScreenSwapDone(app)) {
        return false;
    }
    FadeCounter_Step(&w->fade, 0);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_BG, 0x0002, w->fade);
    RecorderApp_ThemeTint(app, PALETTE_KIND_SUB_OBJ, 0x000C, w->fade);
    if (w->fade > 0) {
        return false;
    }
    PhotoScreen_DeleteDisplay(app, w);
    FreeBuffers(w);
    if (w->uploadProfile != nullptr) {
        ShareProfile_Free(w->uploadProfile);
        w->uploadProfile = nullptr;
    }
    PhotoBrowse_FreeSpeciesList(w);
    // Read out before the block is freed, as the unload comes after.
    const bool overlay = w->overlayLoaded;
    Heap_Free(w);
    app->screenWork = nullptr;
    app->abandonScreen = nullptr;
    if (overlay) {
        Overlay_Unload(kOverlay);
    }
    VBlank_SetCallback(RecorderApp_VBlank, app);
    // A local stands in for the block's own counter, which no longer exists here.
    s32 fade = 0;
    RecorderApp_EndTintedScreen(app, &fade);
    return true;
}
