/*
 * Carries one request at a time to the data station and back. A starter refuses while Busy;
 * otherwise it puts its input in the work record and calls MakePending. From then on
 * DataStation_Poll drives everything: Send hands the request to the transport, WatchState notices
 * how it ended, Complete picks a check and a callback, and the callback runs once the check
 * answers 1. The readers then look into the receive buffer, so pointers they give out last no
 * longer than that buffer's contents. DataStation_Init comes first, and the host and port are
 * shared by all work records.
 */
#include "game/online/station/data_station.h"

#include "game/data/goods/dress_up_data.h"
#include "game/data/records/battle_recording.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/player_data.h"
#include "game/system/records/play_time.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include "lib/gds/gds.h"

#include <cstring>
#include <string>

namespace {

// Version and language go to the transport as bytes 4 and 5 of the identification block in
// DataStation_Init.
constexpr u8 kGameVersion = 12;
constexpr u8 kLanguage = 2;
constexpr u32 kMessageBank = 695;
constexpr u32 kTextLength = 256;
// Two bytes of request code and two of result type stand before each payload; replyLength does not
// count them.
constexpr u32 kReplyHead = 4;
constexpr u32 kListQueryCount = 320;
constexpr u32 kPhotoSend = DATA_STATION_PROFILE_SIZE + DATA_STATION_PHOTO_FORM_SIZE;
constexpr u32 kBoxSend = DATA_STATION_PROFILE_SIZE + DATA_STATION_BOX_SNAPSHOT_SIZE;
// 8 digest bytes, 4 for the play time and three pairs of 8 bytes: 36 in all.
constexpr u32 kRankingSend = DATA_STATION_DIGEST_SIZE + 4 + 24;
constexpr u32 kQuerySize = 16;
// 128 + 96 = 224 and 128 + 412 = 540, which fits the 544-byte send area. A changed record size
// stops the build here instead of overrunning the area.
static_assert(kPhotoSend == 224 && kBoxSend == 540 && kBoxSend <= DATA_STATION_SEND_AREA_SIZE);

// Kept outside the work record because DataStation_Init clears that record. While the host is
// empty, the port is not used.
std::string sHost;
u16 sPort = GDS_DEFAULT_PORT;

// Little-endian, built from the last byte down: 01 02 followed by six zeros gives 0x0201 = 513.
// Reading single bytes means the address needs no alignment.
u64 GetU64(const u8 *at)
{
    u64 value = 0;
    for (int i = 7; i >= 0; i--) {
        value = value << 8 | at[i];
    }
    return value;
}

// The cast keeps the bit pattern, so FF FF FF FF reads as -1, a count ListCount takes as zero.
s32 GetS32(const u8 *at)
{
    return static_cast<s32>(GDS_ReadU32(at));
}

// Turns a request code into its place in the callbacks array: 21000 gives 2, 23003 gives 9. The
// table's order must match the order in which DataStationSetup lists its callbacks. An unknown
// code, DATA_STATION_NONE included, gives -1.
s32 CodeIndex(s32 code)
{
    constexpr s32 kCodes[DATA_STATION_CODES] = { 20000, 20001, 21000, 21001, 22000, 22001, 23000, 23001, 23002,
        23003 };
    for (u32 i = 0; i < DATA_STATION_CODES; i++) {
        if (kCodes[i] == code) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// inFlight stays set until Poll has seen the check answer 1, so a request whose reply has arrived
// but is still being stored counts as busy too.
bool Busy(const DataStationRequest *work)
{
    return work->pending != DATA_STATION_NONE || work->inFlight != DATA_STATION_NONE;
}

// Marks code pending after the starter filled the send area; the held
// reply goes, as the next request reuses the receive buffer.
s32 MakePending(DataStationRequest *work, s32 code, u8 delay)
{
    work->pending = code;
    work->delay = delay;
    work->reply = nullptr;
    work->replyLength = 0;
    work->replyCode = DATA_STATION_NONE;
    return 1;
}

// The check for outcomes that need no further work. It answers 1 at once, so the callback runs in
// the same Poll that saw the transport finish.
s32 Immediate(DataStationRequest *)
{
    return 1;
}

// The uploaded recording's code into the saved recording, a step a frame.
s32 StoreUploadedCode(DataStationRequest *work)
{
    u64 code;
    s16 step;
    u16 subStep;
    std::memcpy(&code, work->scratch, sizeof code);
    std::memcpy(&step, work->scratch + 8, sizeof step);
    std::memcpy(&subStep, work->scratch + 10, sizeof subStep);
    const u32 done = BattleRecording_StoreUploadedStep(work->save, code, &step, &subStep);
    std::memcpy(work->scratch + 8, &step, sizeof step);
    std::memcpy(work->scratch + 10, &subStep, sizeof subStep);
    if (done == BATTLE_RECORDING_SAVE_FAILED) {
        // The station holds the video, the save does not know its code:
        // not a success the screen may report.
        work->result = DataStationResult { 1, DATA_STATION_ERROR_SAVE_FAILED, DATA_STATION_UPLOAD_RECORDING,
            static_cast<s32>(done) };
    }
    // A failed save ends the check as well, or the request would stay in flight forever. The reply
    // is still held then, so DataStation_GetUploadedRecordingCode can still give the code.
    return done == BATTLE_RECORDING_SAVE_DONE || done == BATTLE_RECORDING_SAVE_FAILED ? 1 : 0;
}

// Sets up the end of a request but does not call the callback; Poll does that when the check
// answers 1. A code without a place in the table leaves no callback, and the request then ends
// silently.
void Complete(DataStationRequest *work, s32 code, DataStationCheck check)
{
    const s32 index = CodeIndex(code);
    work->selected = index >= 0 ? work->callbacks[index] : nullptr;
    work->check = check;
}

// Touches the result only. No reply needs dropping here, as MakePending already did that when the
// request was started.
void Fail(DataStationRequest *work, s32 kind, s32 code, s32 detail)
{
    work->result = DataStationResult { 1, kind, code, detail };
}

// Tests the reply in order: long enough for its head, the right code, result type zero. Only then
// is the payload held for the readers. Every path ends in Complete, since without a check the
// request would never leave flight.
void TakeReply(DataStationRequest *work)
{
    const u8 *reply = GDS_GetResponse();
    const s32 length = GDS_GetResponseLength();
    const s32 code = work->inFlight;
    if (reply == nullptr || length < static_cast<s32>(kReplyHead)) {
        Fail(work, DATA_STATION_ERROR_REJECTED, code, -1);
        Complete(work, code, Immediate);
        return;
    }
    // Both head fields are little-endian 16-bit values: 21 4E gives 0x4E21 = 20001, the code of
    // DATA_STATION_GET_PHOTOS.
    const s32 replyCode = reply[0] | reply[1] << 8;
    const s32 resultType = reply[2] | reply[3] << 8;
    if (replyCode != code) {
        // Another request's answer would be read with the wrong layout.
        Debug_AssertFailed();
        Fail(work, DATA_STATION_ERROR_REJECTED, replyCode, resultType);
        Complete(work, code, Immediate);
        return;
    }
    if (resultType != 0) {
        Fail(work, DATA_STATION_ERROR_REJECTED, code, resultType);
        Complete(work, code, Immediate);
        return;
    }
    // All zero means success. DATA_STATION_ERROR_TRANSPORT is also 0, so kind says something only
    // while error is 1.
    work->result = DataStationResult {};
    // The payload sits in the receive buffer, which stays the reply's
    // until the next request.
    work->reply = const_cast<u8 *>(reply) + kReplyHead;
    work->replyLength = static_cast<u32>(length) - kReplyHead;
    work->replyCode = code;
    // The code is 8 bytes long; this test must come before GetU64 reads it below.
    if (code == DATA_STATION_UPLOAD_RECORDING && work->replyLength < 8) {
        // Taken without a code: nothing may be stored as uploaded.
        work->reply = nullptr;
        work->replyLength = 0;
        work->replyCode = DATA_STATION_NONE;
        Fail(work, DATA_STATION_ERROR_REJECTED, code, -1);
        Complete(work, code, Immediate);
        return;
    }
    if (code == DATA_STATION_UPLOAD_RECORDING) {
        // Zeroing scratch also sets step and subStep to 0, so the saving starts from its first
        // step.
        std::memset(work->scratch, 0, sizeof work->scratch);
        const u64 uploaded = GetU64(work->reply);
        std::memcpy(work->scratch, &uploaded, sizeof uploaded);
        Complete(work, code, StoreUploadedCode);
        return;
    }
    Complete(work, code, Immediate);
}

// Acts on a change of state only, so a finished state that stays for many frames is handled once.
// While a check is set the request has already ended, and later changes must not end it a second
// time.
void WatchState(DataStationRequest *work)
{
    const s32 state = GDS_GetState();
    work->stateNow = state;
    if (work->inFlight != DATA_STATION_NONE && work->check == nullptr && state != work->stateSeen) {
        switch (state) {
        case GDS_STATE_CANCELLED:
            Fail(work, DATA_STATION_ERROR_CANCELLED, 0, GDS_STATE_CANCELLED);
            Complete(work, work->inFlight, Immediate);
            break;
        case GDS_STATE_RESPONSE_READY:
            TakeReply(work);
            break;
        case GDS_STATE_FAILED:
            // Code stays 0 for transport errors and cancellations, as no reply was there to name
            // one; detail holds the reason.
            Fail(work, DATA_STATION_ERROR_TRANSPORT, 0, GDS_GetError());
            Complete(work, work->inFlight, Immediate);
            break;
        default:
            break;
        }
    }
    work->stateSeen = state;
}

// Passes the pending request to the transport and answers 1 if it was taken. On any other answer
// Poll leaves the request pending and tries again next frame, so the send area and arguments must
// stay unchanged until then.
s32 Send(DataStationRequest *work)
{
    u8 *out = work->receiveBuffer;
    switch (work->pending) {
    case DATA_STATION_UPLOAD_PHOTO:
        return GDS_Request20000(work->sendArea, out);
    case DATA_STATION_GET_PHOTOS:
        // Loses nothing: DataStation_GetPhotos stored a 16-bit key in the 64-bit argument.
        return GDS_Request20001(static_cast<u16>(work->argument), out);
    case DATA_STATION_UPLOAD_BOX:
        return GDS_Request21000(work->argumentByte, work->sendArea, out);
    case DATA_STATION_GET_BOXES:
        return GDS_Request21001(work->argumentByte, out);
    case DATA_STATION_GET_RANKING_INFO:
        return GDS_Request22000(out);
    case DATA_STATION_SUBMIT_RANKING:
        return GDS_Request22001(work->sendArea, out);
    // Sent straight from the loaded recording, not from the send area. The buffer is looked up
    // again here, after the upload delay; if it is null the answer is 0 and the request stays
    // pending.
    case DATA_STATION_UPLOAD_RECORDING: {
        // From the owner's profile on: the link key stays here.
        const u8 *recording = BattleRecording_GetData();
        return recording != nullptr ? GDS_Request23000(recording + BATTLE_RECORD_PROFILE, out) : 0;
    }
    // One code covers three forms of request. Forms 1 and 2 take just the count, while form 0
    // sends the query that Query laid out.
    case DATA_STATION_SEARCH_RECORDINGS:
        if (work->searchKind == 1) {
            return GDS_Request23001Form1(kListQueryCount, out);
        }
        if (work->searchKind == 2) {
            return GDS_Request23001Form2(kListQueryCount, out);
        }
        return GDS_Request23001(work->sendArea, out);
    case DATA_STATION_DOWNLOAD_RECORDING:
        return GDS_Request23002(work->argument, kListQueryCount, out);
    case DATA_STATION_MARK_RECORDING:
        return GDS_Request23003(work->argument, out);
    default:
        Debug_AssertFailed();
        return 0;
    }
}

// A new request may go out before the first one or after the last one ended, however it ended. In
// any other state Poll keeps the request pending.
bool TransportFree(s32 state)
{
    return state == GDS_STATE_READY || state == GDS_STATE_CANCELLED || state == GDS_STATE_RESPONSE_READY
        || state == GDS_STATE_FAILED;
}

// The held reply of code with at least need bytes, else null.
const u8 *Reply(const DataStationRequest *work, s32 code, u32 need)
{
    if (work->reply == nullptr || work->replyCode != code || work->replyLength < need) {
        return nullptr;
    }
    return work->reply;
}

// The entries a list reply holds: its count, at most room and what the
// payload carries from first on.
u32 ListCount(const DataStationRequest *work, s32 code, u32 first, u32 entry, u32 room, bool *cut)
{
    const u8 *reply = Reply(work, code, 4);
    if (reply == nullptr) {
        return 0;
    }
    const s32 said = GetS32(reply);
    u32 count = said > 0 ? static_cast<u32>(said) : 0;
    // Without the comparison, a payload shorter than first would wrap the unsigned subtraction
    // into a huge count.
    const u32 carried = work->replyLength > first ? (work->replyLength - first) / entry : 0;
    if (cut != nullptr) {
        *cut = count > room;
    }
    if (count > carried) {
        count = carried;
    }
    return count < room ? count : room;
}

// Lays out the 16-byte query: species low byte first, then a, b and c, with the count at byte 8. A
// species of -1 goes out as FF FF. The bytes between stay zero from the memset.
void Query(DataStationRequest *work, s16 species, u8 a, u8 b, u8 c)
{
    std::memset(work->sendArea, 0, kQuerySize);
    work->sendArea[0] = static_cast<u8>(species);
    work->sendArea[1] = static_cast<u8>(static_cast<u16>(species) >> 8);
    work->sendArea[2] = a;
    work->sendArea[3] = b;
    work->sendArea[4] = c;
    GDS_WriteU32(work->sendArea + 8, kListQueryCount);
}

} // namespace

void DataStation_SetServer(const char *host, u16 port)
{
    // The string is copied, so the caller's host need not outlive this call.
    sHost = host != nullptr ? host : "";
    sPort = port;
}

s32 DataStation_Init(DataStationRequest *work, const DataStationSetup *setup)
{
    std::memset(work, 0, sizeof(*work));
    work->save = setup->save;
    work->messageCallback = setup->messageCallback;
    work->messageData = setup->messageData;
    work->pid = setup->pid;
    work->version = kGameVersion;
    work->language = kLanguage;
    work->heapId = setup->heapId;
    work->userData = setup->userData;
    std::memcpy(work->callbacks, setup->callbacks, sizeof work->callbacks);
    // DATA_STATION_NONE is 23004, not 0, so the memset alone would leave the record looking busy
    // and every starter would refuse.
    work->pending = DATA_STATION_NONE;
    work->inFlight = DATA_STATION_NONE;
    work->replyCode = DATA_STATION_NONE;
    // Not a state already seen, so the first state the transport shows counts as a change.
    work->stateSeen = -1;
    const u32 heapId = static_cast<u32>(setup->heapId);
    const s32 size = GDS_GetResponseBufferSize(-1);
    work->receiveBuffer = size > 0 ? static_cast<u8 *>(Heap_AllocFromHead(heapId, static_cast<u32>(size))) : nullptr;
    if (work->receiveBuffer == nullptr) {
        return 0;
    }
    std::memset(work->receiveBuffer, 0, static_cast<u32>(size));
    work->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kMessageBank, heapId);
    work->stringTemplate = StringTemplate_New(heapId);
    work->text = String_New(kTextLength, heapId);
    // Identifies the player to the transport: pid in bytes 0-3, version in 4, language in 5, the
    // rest zero.
    u8 block[GDS_IDENT_BLOCK_SIZE] = {};
    GDS_WriteU32(block, static_cast<u32>(work->pid));
    block[4] = work->version;
    block[5] = work->language;
    const s32 started = sHost.empty() ? GDS_Start(block) : GDS_StartWithHost(sHost.c_str(), sPort, block);
    if (started != 1) {
        Debug_AssertFailed();
        // active is still 0 here, so this frees what was allocated above without calling
        // GDS_Finish on a transport that did not start.
        DataStation_Exit(work);
        return 0;
    }
    work->active = 1;
    return 1;
}

// May be called twice, or after a failed Init: each pointer is tested before it is freed and set
// to null afterwards. The transport is finished before the receive buffer it was given is freed.
void DataStation_Exit(DataStationRequest *work)
{
    if (work->active != 0) {
        GDS_Finish();
    }
    work->active = 0;
    work->reply = nullptr;
    work->replyLength = 0;
    if (work->text != nullptr) {
        String_Free(work->text);
    }
    if (work->stringTemplate != nullptr) {
        StringTemplate_Free(work->stringTemplate);
    }
    if (work->loader != nullptr) {
        MessageLoader_Free(work->loader);
    }
    if (work->receiveBuffer != nullptr) {
        Heap_Free(work->receiveBuffer);
    }
    work->text = nullptr;
    work->stringTemplate = nullptr;
    work->loader = nullptr;
    work->receiveBuffer = nullptr;
}

// Run once a frame. Sending, watching and checking follow each other in one call, so a reply that
// needs no saving reaches its callback in the frame it is noticed.
s32 DataStation_Poll(DataStationRequest *work)
{
    if (work->active == 0) {
        return 1;
    }
    if (work->pending != DATA_STATION_NONE) {
        // Counted down even while the transport is busy. A delay of 60 reaches 0 in the 60th Poll,
        // which may already send; a delay of 0 may send in the first.
        if (work->delay > 0) {
            work->delay--;
        }
        if (work->delay == 0 && TransportFree(GDS_GetState())) {
            const s32 code = work->pending;
            if (Send(work) == 1) {
                // inFlight takes the code over from pending within the same Poll, so Busy holds
                // without a gap.
                work->inFlight = code;
                work->pending = DATA_STATION_NONE;
                // Whatever the transport shows next is this request's,
                // even the state the last one ended in.
                work->stateSeen = -1;
            }
        }
    }
    WatchState(work);
    if (work->check != nullptr && work->check(work) == 1) {
        // Check, selected and inFlight are cleared before the callback runs, so the callback can
        // start the next request at once. Nothing in work is used after the callback returns.
        work->check = nullptr;
        DataStationCallback callback = work->selected;
        work->selected = nullptr;
        std::memset(work->scratch, 0, sizeof work->scratch);
        work->inFlight = DATA_STATION_NONE;
        if (callback != nullptr) {
            callback(work->userData, &work->result);
        }
    }
    return 1;
}

// Reports the last request that ended. Starting another does not clear it, and before the first
// one ends it reads as success, as Init zeroed it.
s32 DataStation_GetResult(const DataStationRequest *work, DataStationResult *out)
{
    *out = work->result;
    return work->result.error;
}

s32 DataStation_CanStart(const DataStationRequest *work)
{
    return Busy(work) ? 0 : 1;
}

s32 DataStation_UploadPhoto(DataStationRequest *work, const u8 *profile, const DressUpPhoto *photo)
{
    if (Busy(work) || profile == nullptr || photo == nullptr) {
        return 0;
    }
    DataStation_CopyProfile(work->sendArea, profile);
    // The form follows the profile directly, in bytes 128-223 of the send area.
    DataStation_BuildPhotoForm(photo, work->sendArea + DATA_STATION_PROFILE_SIZE);
    return MakePending(work, DATA_STATION_UPLOAD_PHOTO, DATA_STATION_UPLOAD_DELAY);
}

s32 DataStation_GetPhotos(DataStationRequest *work, u16 key)
{
    if (Busy(work)) {
        return 0;
    }
    work->argument = key;
    return MakePending(work, DATA_STATION_GET_PHOTOS, 0);
}

s32 DataStation_UploadBox(DataStationRequest *work, u8 category, const u8 *profile, BoxStorage *boxes, s32 box)
{
    if (Busy(work) || profile == nullptr) {
        return 0;
    }
    DataStation_CopyProfile(work->sendArea, profile);
    u8 *snapshot = work->sendArea + DATA_STATION_PROFILE_SIZE;
    DataStation_BuildBoxSnapshot(boxes, box, snapshot, static_cast<u32>(work->heapId));
    // The category travels twice: inside the snapshot and as an argument of its own that Send
    // passes along.
    DataStation_SetBoxCategory(snapshot, category);
    work->argumentByte = category;
    return MakePending(work, DATA_STATION_UPLOAD_BOX, DATA_STATION_UPLOAD_DELAY);
}

s32 DataStation_GetBoxes(DataStationRequest *work, u8 category)
{
    if (Busy(work)) {
        return 0;
    }
    work->argumentByte = category;
    return MakePending(work, DATA_STATION_GET_BOXES, 0);
}

s32 DataStation_GetRankingInfo(DataStationRequest *work)
{
    if (Busy(work)) {
        return 0;
    }
    return MakePending(work, DATA_STATION_GET_RANKING_INFO, 0);
}

// Expects exactly three entries. The sent record is the digest in bytes 0-7, the play time from 8
// and the category and value pairs from 12.
s32 DataStation_SubmitRanking(DataStationRequest *work, const u8 *profile, const DataStationRankingEntry *entries)
{
    if (Busy(work) || profile == nullptr || entries == nullptr) {
        return 0;
    }
    // Clears leftovers of an earlier request, so a missing save or play time goes up as zeros.
    std::memset(work->sendArea, 0, kRankingSend);
    DataStation_BuildProfileDigest(profile, work->sendArea);
    const PlayTime *playTime = work->save != nullptr ? SaveData_GetPlayTime(work->save) : nullptr;
    if (playTime != nullptr) {
        std::memcpy(work->sendArea + DATA_STATION_DIGEST_SIZE, playTime, sizeof(PlayTime));
    }
    for (u32 i = 0; i < 3; i++) {
        // The pairs start at 12, 20 and 28; the last value ends at byte 35.
        u8 *at = work->sendArea + DATA_STATION_DIGEST_SIZE + 4 + 8 * i;
        GDS_WriteU32(at, static_cast<u32>(entries[i].category));
        GDS_WriteU32(at + 4, static_cast<u32>(entries[i].value));
    }
    return MakePending(work, DATA_STATION_SUBMIT_RANKING, 0);
}

s32 DataStation_UploadRecording(DataStationRequest *work, const u8 *profile)
{
    u8 *recording = BattleRecording_GetData();
    if (Busy(work) || profile == nullptr || recording == nullptr) {
        return 0;
    }
    // Written into the loaded recording itself, not a copy, so it comes after the Busy test: a
    // refused call must leave the recording alone.
    DataStation_CopyRecord128(recording + BATTLE_RECORD_PROFILE, profile);
    BattleRecording_EncodeForUpload(work->save);
    return MakePending(work, DATA_STATION_UPLOAD_RECORDING, DATA_STATION_UPLOAD_DELAY);
}

s32 DataStation_SearchRecordings(DataStationRequest *work, s16 species, u8 a, u8 b, u8 c)
{
    if (Busy(work)) {
        return 0;
    }
    Query(work, species, a, b, c);
    // Must be set back each time, or a list request made earlier would leave 1 or 2 here and Send
    // would ignore the query.
    work->searchKind = 0;
    return MakePending(work, DATA_STATION_SEARCH_RECORDINGS, 0);
}

// Differs from preset B in one query byte: a is 254 here and 255 there.
s32 DataStation_SearchRecordingsPresetA(DataStationRequest *work)
{
    return DataStation_SearchRecordings(work, -1, 254, 255, 255);
}

s32 DataStation_SearchRecordingsPresetB(DataStationRequest *work)
{
    return DataStation_SearchRecordings(work, -1, 255, 255, 255);
}

// Needs no query in the send area. The reply comes under the search code, so
// DataStation_GetRecordingCount and DataStation_GetRecordingList read it too.
s32 DataStation_ListRecordings1(DataStationRequest *work)
{
    if (Busy(work)) {
        return 0;
    }
    work->searchKind = 1;
    return MakePending(work, DATA_STATION_SEARCH_RECORDINGS, 0);
}

s32 DataStation_ListRecordings2(DataStationRequest *work)
{
    if (Busy(work)) {
        return 0;
    }
    work->searchKind = 2;
    return MakePending(work, DATA_STATION_SEARCH_RECORDINGS, 0);
}

s32 DataStation_DownloadRecording(DataStationRequest *work, u64 code)
{
    if (Busy(work)) {
        return 0;
    }
    work->argument = code;
    return MakePending(work, DATA_STATION_DOWNLOAD_RECORDING, 0);
}

s32 DataStation_MarkRecording(DataStationRequest *work, u64 code)
{
    if (Busy(work)) {
        return 0;
    }
    work->argument = code;
    return MakePending(work, DATA_STATION_MARK_RECORDING, 0);
}

// Fills all of out: places past the count become null, unlike in DataStation_GetBoxList, which
// leaves them untouched.
u32 DataStation_GetPhotoList(const DataStationRequest *work, const u8 **out, u32 room)
{
    constexpr u32 kFirst = 24;
    const u32 count = ListCount(work, DATA_STATION_GET_PHOTOS, kFirst, DATA_STATION_PHOTO_ENTRY, room, nullptr);
    for (u32 i = 0; i < room; i++) {
        out[i] = i < count ? work->reply + kFirst + DATA_STATION_PHOTO_ENTRY * i : nullptr;
    }
    return count;
}

u32 DataStation_GetBoxList(const DataStationRequest *work, const u8 **out, u32 room)
{
    constexpr u32 kFirst = 32;
    bool cut = false;
    const u32 count = ListCount(work, DATA_STATION_GET_BOXES, kFirst, DATA_STATION_BOX_ENTRY, room, &cut);
    // Set when the station names more entries than the caller has room for; the list is still
    // returned, shortened to room.
    if (cut) {
        Debug_AssertFailed();
    }
    for (u32 i = 0; i < count; i++) {
        out[i] = work->reply + kFirst + DATA_STATION_BOX_ENTRY * i;
    }
    return count;
}

const u8 *DataStation_GetRankingInfoData(const DataStationRequest *work, u32 *length)
{
    // Any length will do, so an empty payload gives a pointer that is not null with a length of 0.
    // Check the length before reading.
    const u8 *reply = Reply(work, DATA_STATION_GET_RANKING_INFO, 0);
    if (length != nullptr) {
        *length = reply != nullptr ? work->replyLength : 0;
    }
    return reply;
}

const u8 *DataStation_GetRankingData(const DataStationRequest *work, const u8 **second)
{
    const u8 *reply = Reply(work, DATA_STATION_SUBMIT_RANKING, 0);
    if (second != nullptr) {
        *second = reply != nullptr && work->replyLength > DATA_STATION_RANKING_SECOND
            ? reply + DATA_STATION_RANKING_SECOND
            : nullptr;
    }
    return reply;
}

// Passes the largest possible room, so only the station's count and the payload set the limit.
// Useful for sizing the array for DataStation_GetRecordingList.
u32 DataStation_GetRecordingCount(const DataStationRequest *work)
{
    return ListCount(work, DATA_STATION_SEARCH_RECORDINGS, 8, DATA_STATION_RECORDING_ENTRY, 0xFFFF'FFFFu, nullptr);
}

u32 DataStation_GetRecordingList(DataStationRequest *work, u8 **out, u32 room)
{
    constexpr u32 kFirst = 8;
    constexpr u32 kRecordAt = 16;
    const u32 count
        = ListCount(work, DATA_STATION_SEARCH_RECORDINGS, kFirst, DATA_STATION_RECORDING_ENTRY, room, nullptr);
    for (u32 i = 0; i < count; i++) {
        // Each 248-byte entry is a 16-byte head, starting with the recording's code, and a
        // 232-byte record.
        u8 *entry = work->reply + kFirst + DATA_STATION_RECORDING_ENTRY * i;
        out[i] = entry + kRecordAt;
        // Writes into the receive buffer, which is why work is not const here. A second call finds
        // the codes already equal and changes nothing.
        DataStation_RefreshRecordCode(out[i], GetU64(entry));
    }
    return count;
}

u64 DataStation_GetUploadedRecordingCode(const DataStationRequest *work)
{
    const u8 *reply = Reply(work, DATA_STATION_UPLOAD_RECORDING, 8);
    return reply != nullptr ? GetU64(reply) : 0;
}

u64 DataStation_GetRecording(DataStationRequest *work, u8 **record)
{
    constexpr u32 kCodeAt = 8;
    constexpr u32 kRecordAt = 16;
    // Asks for 16 + 7504 = 7520 bytes, so a recording that arrived cut short is reported as none
    // at all.
    const u8 *reply = Reply(work, DATA_STATION_DOWNLOAD_RECORDING, kRecordAt + DATA_STATION_RECORDING_SIZE);
    if (reply == nullptr) {
        *record = nullptr;
        return 0;
    }
    const u64 code = GetU64(reply + kCodeAt);
    *record = work->reply + kRecordAt;
    // Puts the code from the reply's head into the record, so that the two agree before the caller
    // keeps it.
    DataStation_RefreshRecordCode(*record, code);
    return code;
}
