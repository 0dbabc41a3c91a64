// The recorder's side of the data station's client: set up for online
// starts, run once a frame after the screen, shut down at exit, and the
// result handlers that take a finished request into the application
// record (recorder_internal.h).
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_box_view.h"
#include "game/recorder/recorder_rankings.h"

#include "game/data/records/battle_recording.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// The watched byte is byte 39 of the header that starts at 128, so it is byte 167 of the whole
// record. Moving the header means changing both constants.
constexpr u32 kWatchedAt = 128 + 39;
// The header fills bytes 128 to 231, 104 bytes in all, and the body starts straight after it at
// 232.
constexpr u32 kHeaderAt = 128;
constexpr u32 kBodyAt = 232;

// The cast holds because RecorderStation_Init stores the application record itself as userData;
// storing another type there would break the handlers that call this.
RecorderAppContext *AppOf(void *data)
{
    return static_cast<RecorderAppContext *>(data);
}

// A request whose outcome its screen reads for itself changes nothing here.
void Ignore(void *, const DataStationResult *)
{
}

} // namespace

void RecorderStation_Init(RecorderAppContext *app)
{
    // The empty braces zero the setup, so a field that is not assigned below reaches the client as
    // zero or null.
    DataStationSetup setup {};
    // Without save data there is no profile to read, and the client is started with id 0.
    setup.pid = app->saveData != nullptr
        ? static_cast<s32>(SystemData_GetFirstProfileId(SaveData_GetSystemData(app->saveData)))
        : 0;
    setup.heapId = static_cast<s32>(RECORDER_HEAP);
    setup.save = app->saveData;
    setup.userData = app;
    // A handler is tied to its request by its position in this table alone, so an entry must not
    // be moved or dropped without the matching request code.
    const DataStationCallback handlers[DATA_STATION_CODES] = { PhotoUpload_OnResult, PhotoBrowse_OnPhotosReceived,
        RecorderStation_OnBoxUploaded, RecorderStation_OnBoxList, RecorderStation_OnRankingKinds,
        RecorderStation_OnRankings, RecorderStation_OnVideoUploaded,
        RecorderApp_OnReceivedList, RecorderStation_OnDownload, Ignore };
    std::memcpy(setup.callbacks, handlers, sizeof handlers);
    setup.messageCallback = nullptr;
    setup.messageData = app;
    // Cleared before the client starts, so that a rejection from an earlier session is not
    // reported by RecorderStation_GetResult.
    app->downloadRejected = false;
    DataStation_Init(&app->stationClient, &setup);
}

s32 RecorderStation_IsActive(const RecorderAppContext *app)
{
    return app->stationClient.active;
}

// Two conditions must hold: the client has been set up, and it can take a new request. Screens use
// this both to wait before sending and to wait for a reply, so an inactive client reads as not
// idle.
s32 RecorderStation_IsIdle(const RecorderAppContext *app)
{
    return RecorderStation_IsActive(app) != 0 && DataStation_CanStart(&app->stationClient) != 0 ? 1 : 0;
}

void RecorderStation_Update(RecorderAppContext *app)
{
    if (RecorderStation_IsActive(app) != 0) {
        DataStation_Poll(&app->stationClient);
    }
}

// Shuts the client down first and then repairs the pointers the application record still holds.
// The repairs also run when the client was not active, where they merely point the list at its
// copies.
void RecorderStation_Free(RecorderAppContext *app)
{
    if (RecorderStation_IsActive(app) != 0) {
        DataStation_Exit(&app->stationClient);
    }
    // Nothing may point into the reply buffer, which went with the client.
    RecorderApp_ResetReceived(app);
    // A downloaded record points at the client's memory, so it is dropped. One held in the
    // application's own receivedVideoBuffer outlives the client and is kept.
    if (app->receivedVideo != app->receivedVideoBuffer) {
        app->receivedVideo = nullptr;
    }
}

DataStationRequest *RecorderStation_Get(RecorderAppContext *app)
{
    return &app->stationClient;
}

// Reports the client's last result, except that a download which arrived without error but failed
// the recording's checks is turned into a rejection. The caller gets the same error value that is
// written to out.
s32 RecorderStation_GetResult(const RecorderAppContext *app, DataStationResult *out)
{
    DataStation_GetResult(&app->stationClient, out);
    if (out->error == 0 && app->downloadRejected) {
        *out = DataStationResult { 1, DATA_STATION_ERROR_REJECTED, DATA_STATION_DOWNLOAD_RECORDING, 0 };
    }
    return out->error;
}

// The box upload reads its outcome through GetResult; the lists go into
// the screens' own work records.
void RecorderStation_OnBoxUploaded(void *, const DataStationResult *)
{
}

void RecorderStation_OnBoxList(void *data, const DataStationResult *result)
{
    // On an error nothing is taken over here; the screen learns of the failure through
    // RecorderStation_GetResult.
    if (result->error == 0) {
        BoxBrowse_TakeList(AppOf(data));
    }
}

void RecorderStation_OnRankingKinds(void *data, const DataStationResult *result)
{
    if (result->error == 0) {
        Rankings_TakeKinds(AppOf(data));
    }
}

void RecorderStation_OnRankings(void *data, const DataStationResult *result)
{
    if (result->error == 0) {
        Rankings_TakeRankings(AppOf(data));
    }
}

void RecorderStation_OnVideoUploaded(void *data, const DataStationResult *result)
{
    RecorderAppContext *app = AppOf(data);
    // A failed upload stores 0, so the id of an earlier upload cannot be mistaken for the new one.
    app->uploadedVideoId = result->error == 0 ? DataStation_GetUploadedRecordingCode(&app->stationClient) : 0;
}

// Takes a finished download in two stages: the record's address is stored first, because
// RecorderApp_UseReceivedVideo reads it from the application record, and then the checks decide
// whether it stays.
void RecorderStation_OnDownload(void *data, const DataStationResult *result)
{
    RecorderAppContext *app = AppOf(data);
    app->downloadRejected = false;
    // After a failed request the flag remains false, so the station's own error is what
    // RecorderStation_GetResult passes on.
    if (result->error != 0) {
        return;
    }
    u8 *record = nullptr;
    DataStation_GetRecording(&app->stationClient, &record);
    app->receivedVideo = record;
    // A missing record and one that fails its checks are treated alike: marked rejected, with no
    // pointer left for a later step to use.
    if (record == nullptr || !RecorderApp_UseReceivedVideo(app)) {
        app->downloadRejected = true;
        app->receivedVideo = nullptr;
        return;
    }
    app->receivedWatched = record[kWatchedAt];
}

void RecorderApp_OnReceivedList(void *data, const DataStationResult *result)
{
    RecorderAppContext *app = AppOf(data);
    // Error 1 returns before anything is changed, so the list received earlier stays as it was.
    if (result->error == 1) {
        return;
    }
    u8 *entries[RECORDER_RECEIVED_MOST] = {};
    const u32 count = DataStation_GetRecordingList(&app->stationClient, entries, RECORDER_RECEIVED_MOST);
    app->receivedCount = 0;
    // Bounded twice: by the count the client reports and by the size of the fixed arrays here.
    for (u32 i = 0; i < count && i < RECORDER_RECEIVED_MOST; i++) {
        if (entries[i] == nullptr) {
            // The list ends before an entry that is not there.
            Debug_AssertFailed();
            break;
        }
        app->receivedEntries[i] = entries[i];
        // The entry is kept both as a pointer into the client's reply and as a copy. The copy is
        // what RecorderApp_ResetReceived falls back on once the reply buffer is gone.
        std::memcpy(app->receivedCopies[i], entries[i], RECORDER_RECEIVED_ENTRY);
        app->receivedFlags[i] = entries[i][kWatchedAt];
        // Raised entry by entry, so stopping early leaves a correct count: if entry 2 is null,
        // entries 0 and 1 are stored and the count is 2.
        app->receivedCount = i + 1;
    }
    // Clears what a longer earlier list left behind the new end.
    for (u32 i = app->receivedCount; i < RECORDER_RECEIVED_MOST; i++) {
        app->receivedEntries[i] = nullptr;
    }
}

// Builds the shared battle recording from the downloaded record. On true that recording stays
// loaded for its user, who must free it; on false none is left by this call.
bool RecorderApp_UseReceivedVideo(RecorderAppContext *app)
{
    const u8 *record = app->receivedVideo;
    if (record == nullptr) {
        return false;
    }
    if (BattleRecording_CreateEmpty(RECORDER_HOST_HEAP) == nullptr) {
        return false;
    }
    const u32 result = BattleRecording_SetFromReceived(record, record + kHeaderAt, record + kBodyAt, nullptr,
        app->saveData, RECORDER_HOST_HEAP);
    if (result != BATTLE_RECORDING_LOAD_VALID) {
        // Nothing that failed its checks is played or stored.
        BattleRecording_Free();
        return false;
    }
    return true;
}

// Slot 0 is not looked at, so a video whose id is found there alone counts as not stored.
s32 RecorderApp_IsVideoStored(const RecorderAppContext *app, u64 id)
{
    for (u32 slot = 1; slot < 4; slot++) {
        const u8 *header = app->storedVideos[slot];
        if (header != nullptr && BattleVideoHeader_GetVideoId(header) == id) {
            return 1;
        }
    }
    return 0;
}

// RecorderApp_CheckVideo passes both fields by address on each call, so they must be cleared
// before a new save begins or it would start from the last one's values.
void RecorderApp_ClearCheck(RecorderAppContext *app)
{
    app->checkResult = 0;
    app->checkDetail = 0;
}

// Runs one step of saving into a slot. It returns 1 once the answer is done or failed and 0 while
// the caller must call again. Missing save data counts as failed at once, so the caller does not
// wait forever.
s32 RecorderApp_CheckVideo(RecorderAppContext *app, s32 slot, u8 watched, u32 *outcome)
{
    const u32 answer = app->saveData == nullptr ? BATTLE_RECORDING_SAVE_FAILED
                                                : BattleRecording_SaveToSlotStep(app->saveData, static_cast<u32>(slot), watched,
        &app->checkResult, &app->checkDetail);
    if (outcome != nullptr) {
        *outcome = answer;
    }
    return answer == BATTLE_RECORDING_SAVE_DONE || answer == BATTLE_RECORDING_SAVE_FAILED ? 1 : 0;
}

void RecorderApp_SetPlaybackResult(RecorderAppContext *app, u32 value)
{
    app->playbackResult = value;
}

void RecorderApp_ResetReceived(RecorderAppContext *app)
{
    for (u32 i = 0; i < RECORDER_RECEIVED_MOST; i++) {
        // With a count of 3, entries 0 to 2 point at their copies and the rest become null.
        app->receivedEntries[i] = i < app->receivedCount ? app->receivedCopies[i] : nullptr;
    }
}
