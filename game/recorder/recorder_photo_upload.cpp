// Top state 4: the player's photo 0 framed with its caption, then sent with
// a profile of the player to the data station (recorder_photo.h).
#include "game/recorder/recorder_photo.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/share_profile.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"

namespace {

// Shows the player's own photo and, if asked, uploads it. PhotoUpload_Run sends sub-states 0 and 1
// to the shared opening steps and the rest through kHandlers: Show fades the photo in, Idle waits
// for a button, and Send or Cancel leaves. Both leave through the same shared steps, but Send puts
// the request between the fade and the rebuilding of the menu. Each handler keeps its place in
// app->step and does one step per call.
constexpr u32 kSendingEntry = 286;
constexpr u32 kUploadScore = 47;
constexpr u32 kPhotoTilemap = 35;
constexpr u32 kUploadSubTilemap = 37;

// Null without save data, so each user has to allow for a missing photo.
const DressUpPhoto *OwnPhoto(RecorderAppContext *app)
{
    return app->saveData != nullptr ? DressUpData_GetPhoto(SaveData_GetDressUpData(app->saveData), 0) : nullptr;
}

// The ring sits at 128, 96, the middle of the 256 by 192 screen, for as long as the request takes.
void WaitRing(RecorderAppContext *app, bool shown)
{
    RecorderCursor *ring = app->cursorRingMain;
    if (shown) {
        RecorderApp_PlaceCursorRing(app, ring, 128, 96);
        RecorderCursor_SetVisible(ring, 1);
        RecorderCursor_SetRadius(ring, 24, 24);
    } else {
        RecorderCursor_SetVisible(ring, 0);
        RecorderCursor_SetRadius(ring, 0, 0);
    }
}

// Layers 2 and 0 stay hidden until tint and blend have both ended; only then is the caption drawn.
// The scene is updated on every step, so the photo already moves when it appears.
s32 Show(RecorderAppContext *app, PhotoWork *w)
{
    switch (app->step) {
    case 0:
        PhotoScreen_EnableWindow();
        RecorderApp_LoadTilemap(app, kPhotoTilemap, 3);
        RecorderApp_LoadTilemap(app, kUploadSubTilemap, 7);
        RecorderApp_ShowLayers(DISPLAY_LAYER_BG3, true);
        PhotoScreen_NewDisplay(app, w, OwnPhoto(app));
        if (w->display != nullptr) {
            DressUpDisplay_SetAnimating(w->display, 1);
        }
        Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG0, 0);
        // Installed after the display is made, as this callback uploads from it.
        VBlank_SetCallback(PhotoScreen_VBlank, app);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        // Runs even if no display could be made, in which case PhotoScreen_NewDisplay has copied
        // nothing.
        PhotoScreen_CopyMainColours(app);
        RecorderApp_SetStep(app, 2);
        break;
    case 2: {
        // Stepped into a local first, so that tint and blend both advance on each frame.
        const bool faded = PhotoScreen_FadeStep(app, w, 0);
        if (PhotoScreen_Blend(w, 0, 0) && faded) {
            Display_ShowMainLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG0, 1);
            PhotoScreen_DrawCaption(app, w, OwnPhoto(app));
            RecorderApp_SetStep(app, 3);
        }
        break;
    }
    default:
        RecorderApp_SetSubState(app, 3);
        break;
    }
    PhotoScreen_UpdateDisplay(app, w);
    return 0;
}

// Button A goes back through Cancel, button B goes on to Send. A is tested first, so one touch
// starts one way out only.
s32 Idle(RecorderAppContext *app, PhotoWork *w)
{
    if (PhotoScreen_IsButtonATouched(w)) {
        RecorderApp_TouchFeedback(app);
        RecorderApp_SetSubState(app, 5);
    } else if (PhotoScreen_IsButtonBTouched(w)) {
        RecorderApp_TouchFeedback(app);
        RecorderApp_SetSubState(app, 4);
    }
    PhotoScreen_UpdateDisplay(app, w);
    return 0;
}

// Success and failure both go on at step 5; the score and the closing sound are for success alone.
void TakeResult(RecorderAppContext *app)
{
    DataStationResult r {};
    RecorderStation_GetResult(app, &r);
    Sound_StopEffect(PHOTO_SE_WAIT, 0);
    // The error screen comes back to the step after this one.
    RecorderApp_SetStep(app, 5);
    if (r.error != 0) {
        RecorderApp_ShowError(app, 0, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
        return;
    }
    RecorderApp_AddScore(app, kUploadScore);
    Sound_PlayEffect(PHOTO_SE_DONE);
}

s32 Send(RecorderAppContext *app, PhotoWork *w)
{
    // The request protocol: nothing moves while the client is busy.
    if (RecorderStation_IsIdle(app) == 0) {
        return 0;
    }
    switch (app->step) {
    case 0:
        PhotoScreen_Strip(app, w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (PhotoScreen_FadeOut(app, w)) {
            if (app->bgConfig != nullptr) {
                Bg_SetOffset(app->bgConfig, 2, BG_OP_SET_X, 0);
                Bg_SetPriority(2, 0);
            }
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        WaitRing(app, true);
        RecorderApp_ShowMessage(app, kSendingEntry);
        // Without save data the profile stays unfilled, but it is never sent: OwnPhoto is null
        // then too and step 3 refuses.
        w->uploadProfile = ShareProfile_New(RECORDER_HEAP);
        if (w->uploadProfile != nullptr && app->saveData != nullptr) {
            ShareProfile_FillFromSave(w->uploadProfile, app->saveData);
        }
        Sound_PlayEffect(PHOTO_SE_WAIT);
        RecorderApp_SetStep(app, 3);
        break;
    case 3: {
        const DressUpPhoto *photo = OwnPhoto(app);
        if (w->uploadProfile == nullptr || photo == nullptr) {
            // Nothing to send: the outcome is the station's refusal.
            Sound_StopEffect(PHOTO_SE_WAIT, 0);
            RecorderApp_HideMessage(app);
            RecorderApp_SetStep(app, 5);
            RecorderApp_ShowError(app, 0, 0, DATA_STATION_ERROR_REJECTED);
            break;
        }
        // Any answer but 1 leaves the step at 3, so the request is tried again on the next call.
        // Once accepted, the profile is freed and nulled, or PhotoScreen_Finish would free it a
        // second time.
        if (DataStation_UploadPhoto(RecorderStation_Get(app), w->uploadProfile, photo) == 1) {
            ShareProfile_Free(w->uploadProfile);
            w->uploadProfile = nullptr;
            RecorderApp_SetStep(app, 4);
        }
        break;
    }
    // The idle test above holds this step back while the request runs, so the outcome is ready to
    // read.
    case 4:
        RecorderApp_HideMessage(app);
        TakeResult(app);
        break;
    case 5:
        WaitRing(app, false);
        RecorderApp_SetStep(app, 6);
        break;
    case 6:
        PhotoScreen_Rebuild(app, w);
        RecorderApp_SetStep(app, 7);
        break;
    default:
        PhotoScreen_Finish(app, w);
        break;
    }
    return 0;
}

// The leaving steps of Send without the request: strip, fade, rebuild, finish.
s32 Cancel(RecorderAppContext *app, PhotoWork *w)
{
    switch (app->step) {
    case 0:
        PhotoScreen_Strip(app, w);
        RecorderApp_SetStep(app, 1);
        break;
    case 1:
        if (PhotoScreen_FadeOut(app, w)) {
            RecorderApp_SetStep(app, 2);
        }
        break;
    case 2:
        PhotoScreen_Rebuild(app, w);
        RecorderApp_SetStep(app, 3);
        break;
    default:
        PhotoScreen_Finish(app, w);
        break;
    }
    return 0;
}

using Handler = s32 (*)(RecorderAppContext *app, PhotoWork *w);
// Indexed by sub-state. The first two are null because PhotoUpload_Run deals with 0 and 1 before
// it looks here.
const Handler kHandlers[] = { nullptr, nullptr, Show, Idle, Send, Cancel };

} // namespace

s32 PhotoUpload_Run(RecorderAppContext *app)
{
    switch (app->subState) {
    case 0:
        return PhotoScreen_Open(app);
    case 1:
        return PhotoScreen_Enter(app);
    default:
        break;
    }
    PhotoWork *w = PhotoScreen_Work(app);
    // As unsigned, a negative sub-state becomes huge (-1 is 4294967295) and fails the same bound
    // test as one that is too large.
    const u32 sub = static_cast<u32>(app->subState);
    if (w == nullptr || sub >= sizeof(kHandlers) / sizeof(kHandlers[0])) {
        return 0;
    }
    return kHandlers[sub](app, w);
}

// The station's answer needs no keeping: the send step reads the outcome.
void PhotoUpload_OnResult(void *, const DataStationResult *)
{
}
