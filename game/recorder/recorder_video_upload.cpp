// Top state 15: the player's own battle video (stored slot 0) goes to the
// data station with the player's profile of the moment, and the number the
// station gave it is shown for others to type (recorder_online_video.h).
#include "game/recorder/recorder_online_video.h"

#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/records/share_profile.h"
#include "game/sound/sound.h"
#include "game/system/input/touch_hit.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

namespace {

constexpr u32 kSending = 119;
constexpr u32 kYourNumber = 295;
constexpr u32 kRequestUpload = 6;
constexpr u32 kScoreUpload = 46;
constexpr u32 kSeWait = 1381;
constexpr u32 kSeDone = 1375;
constexpr u32 kOwnSlot = 0;
// Capacity given to String_New for the finished text: the message template with the digits filled
// in, not the digits alone.
constexpr u32 kNumberLength = 128;

void Ring(RecorderAppContext *app, bool shown)
{
    VideoPage_WaitRing(app, shown);
}

s32 Start(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_Start(app);
}

s32 TintAndRoute(RecorderAppContext *app, OnlineVideoWork *)
{
    return OnlineVideo_TintAndRoute(app);
}

s32 ShowRing(RecorderAppContext *app, OnlineVideoWork *)
{
    Ring(app, true);
    // Sub-state 3 is Upload, by its index in kHandlers.
    RecorderApp_SetSubState(app, 3);
    return 0;
}

// Slot 0 as the current recording; false (nothing loaded) unless it still
// holds a video that passes its checks.
bool LoadOwnVideo(RecorderAppContext *app)
{
    // On true the recording stays loaded and the caller must free it; on false there is nothing
    // left to free.
    if (app->saveData == nullptr) {
        return false;
    }
    // Starts as failed, so only an explicit VALID from the check lets the video through.
    u32 result = BATTLE_RECORDING_LOAD_FAILED;
    BattleRecording_LoadAndCheck(app->saveData, RECORDER_HEAP, &result, nullptr, kOwnSlot);
    if (result != BATTLE_RECORDING_LOAD_VALID) {
        // A load that fails its check can still leave a recording allocated, so it is released
        // before reporting false.
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
        return false;
    }
    return true;
}

// Shared way out for errors. Step 4 lands in the default branch of Upload, so a failure leaves for
// the menu by the same route as a success. Callers free the recording and hide the message first.
void Failed(RecorderAppContext *app, u32 code, u32 errorClass)
{
    Sound_StopEffect(kSeWait, 0);
    Ring(app, false);
    RecorderApp_SetStep(app, 4);
    RecorderApp_ShowError(app, kRequestUpload, code, errorClass);
}

// Runs one step per call and is polled: while the station is busy, steps 1 and 2 break without
// changing the step, so the next call tests again.
s32 Upload(RecorderAppContext *app, OnlineVideoWork *w)
{
    switch (app->step) {
    case 0:
        RecorderApp_ShowMessage(app, kSending);
        Sound_PlayEffect(kSeWait);
        RecorderApp_SetStep(app, 1);
        break;
    case 1: {
        if (RecorderStation_IsIdle(app) == 0) {
            break;
        }
        // A slot damaged since the menu checked it is not sent.
        if (!LoadOwnVideo(app)) {
            RecorderApp_HideMessage(app);
            Failed(app, 0, DATA_STATION_ERROR_REJECTED);
            break;
        }
        w->uploadProfile = ShareProfile_New(RECORDER_HEAP);
        if (w->uploadProfile != nullptr) {
            ShareProfile_FillFromSave(w->uploadProfile, app->saveData);
        }
        // Cleared before sending, so step 2 cannot pick up the id of an earlier upload.
        app->uploadedVideoId = 0;
        // A profile that could not be allocated counts as a refused send, which leaves one failure
        // path below.
        const s32 sent = w->uploadProfile != nullptr
            ? DataStation_UploadRecording(RecorderStation_Get(app), w->uploadProfile)
            : 0;
        ShareProfile_Free(w->uploadProfile);
        w->uploadProfile = nullptr;
        if (sent == 0) {
            BattleRecording_Free();
            RecorderApp_HideMessage(app);
            Failed(app, 0, DATA_STATION_ERROR_REJECTED);
            break;
        }
        RecorderApp_SetStep(app, 2);
        break;
    }
    case 2: {
        if (RecorderStation_IsIdle(app) == 0) {
            break;
        }
        // The recording is kept until the station is idle again, unlike the profile, which goes
        // right after the send call. Freeing it before the result is read covers both success and
        // error.
        BattleRecording_Free();
        RecorderApp_HideMessage(app);
        DataStationResult r {};
        if (RecorderStation_GetResult(app, &r) != 0) {
            Failed(app, static_cast<u32>(r.detail), static_cast<u32>(r.kind));
            break;
        }
        w->uploadedId = app->uploadedVideoId;
        // The window goes up first because VideoUpload_PrintId returns early without one and only
        // replaces the text of a message.
        RecorderApp_ShowMessage(app, kSending);
        VideoUpload_PrintId(app, w->uploadedId);
        Sound_StopEffect(kSeWait, 0);
        Sound_PlayEffect(kSeDone);
        RecorderApp_SetStep(app, 3);
        break;
    }
    case 3:
        if (Touch_IsPressed() != 0) {
            RecorderApp_HideMessage(app);
            RecorderApp_SetStep(app, 4);
        }
        break;
    default:
        Ring(app, false);
        RecorderApp_AddScore(app, kScoreUpload);
        RecorderApp_SetSubState(app, 4);
        break;
    }
    return 0;
}

// The menu comes back one level higher than after the other screens.
s32 LeaveToMenu(RecorderAppContext *app, OnlineVideoWork *w)
{
    // The menu is rebuilt once, on step 0; later calls only run the shared leaving frame.
    if (app->step == 0) {
        w->page.fade = 16;
        RecorderMenu_Pop(app);
        app->spritesBusy = 1;
        RecorderMenu_Rebuild(app);
        app->spritesBusy = 0;
        RecorderApp_RequestScreenSwap(app, 1);
        RecorderApp_SetStep(app, 1);
        return 0;
    }
    OnlineVideo_LeaveToMenuFrame(app);
    return 0;
}

using Handler = s32 (*)(RecorderAppContext *, OnlineVideoWork *);
// Indexed by app->subState, so the order is the sub-state numbering used in the SetSubState calls,
// and the length must match the bound in VideoUpload_Run.
constexpr Handler kHandlers[5] = { Start, TintAndRoute, ShowRing, Upload, LeaveToMenu };

} // namespace

// Splits the id into groups of 2, 5 and 5 digits: 123456789012 gives 12, 34567 and 89012, and 42
// gives 00, 00000 and 00042. Digits above the twelfth are dropped. The caller frees the result,
// which is null if the string could not be allocated and unformatted if only the template failed.
String *VideoUpload_NewIdText(const String *source, u64 id, u32 heapId)
{
    StringTemplate *t = StringTemplate_New(heapId);
    String *text = String_New(kNumberLength, heapId);
    if (t != nullptr && text != nullptr) {
        StringTemplate_SetNumber(t, 0, static_cast<s32>(id / 10'000'000'000ULL % 100), 2, NUMBER_FILL_ZEROS, 1);
        StringTemplate_SetNumber(t, 1, static_cast<s32>(id / 100'000 % 100'000), 5, NUMBER_FILL_ZEROS, 1);
        StringTemplate_SetNumber(t, 2, static_cast<s32>(id % 100'000), 5, NUMBER_FILL_ZEROS, 1);
        StringTemplate_Format(t, text, source);
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
    return text;
}

void VideoUpload_PrintId(RecorderAppContext *app, u64 id)
{
    // The message index is checked against the loaded count before it is fetched.
    if (!app->windowAdded || app->messages == nullptr || kYourNumber >= MessageLoader_GetCount(app->messages)) {
        return;
    }
    String *source = MessageLoader_GetNewString(app->messages, kYourNumber);
    String *text = source != nullptr ? VideoUpload_NewIdText(source, id, RECORDER_HEAP) : nullptr;
    if (text != nullptr) {
        RecorderApp_ReprintMessageText(app, kYourNumber, text);
        String_Free(text);
    }
    if (source != nullptr) {
        String_Free(source);
    }
}

s32 VideoUpload_Run(RecorderAppContext *app)
{
    if (app->subState < 0 || app->subState >= 5) {
        return 0;
    }
    OnlineVideoWork *w = OnlineVideo_GetWork(app);
    // Only Start may run without a work area; the later handlers that use it do not test for null.
    if (app->subState != 0 && w == nullptr) {
        return 0;
    }
    return kHandlers[app->subState](app, w);
}
