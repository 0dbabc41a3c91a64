#pragma once
// The data station's game-side client: one request at a time over the
// data-server client (lib/gds). A starter fills the send area and marks its
// request pending; DataStation_Poll, once a frame, hands it to the
// transport when the transport is free (uploads after 60 frames), watches
// the transport's state, checks the reply and calls the code's completion
// callback with the result record. Also the records that go up: the photo
// form, the box snapshot and the profile digest (little-endian).
//
// Replies are checked once where they come in: a reply for another code, a
// non-zero result type or one shorter than its head is a rejected request
// and leaves no reply held. The readers bound every count by the caller's
// room and by the payload that arrived.
//
// Main thread; the transport's thread is behind its own state. Sources:
// data_station.cpp (the client), data_station_records.cpp (the records).
#include "zul/types.h"

struct BoxStorage;
struct DressUpPhoto;
struct MessageLoader;
struct SaveData;
struct String;
struct StringTemplate;

enum DataStationCode : s32 {
    DATA_STATION_UPLOAD_PHOTO = 20000,
    DATA_STATION_GET_PHOTOS = 20001,
    DATA_STATION_UPLOAD_BOX = 21000,
    DATA_STATION_GET_BOXES = 21001,
    DATA_STATION_GET_RANKING_INFO = 22000,
    DATA_STATION_SUBMIT_RANKING = 22001,
    DATA_STATION_UPLOAD_RECORDING = 23000,
    DATA_STATION_SEARCH_RECORDINGS = 23001,
    DATA_STATION_DOWNLOAD_RECORDING = 23002,
    DATA_STATION_MARK_RECORDING = 23003,
    DATA_STATION_NONE = 23004,
};
inline constexpr u32 DATA_STATION_CODES = 10;

inline constexpr u32 DATA_STATION_PROFILE_SIZE = 128;
inline constexpr u32 DATA_STATION_PHOTO_FORM_SIZE = 96;
inline constexpr u32 DATA_STATION_BOX_SNAPSHOT_SIZE = 412;
inline constexpr u32 DATA_STATION_DIGEST_SIZE = 8;
inline constexpr u32 DATA_STATION_SEND_AREA_SIZE = 544;
inline constexpr u32 DATA_STATION_UPLOAD_DELAY = 60;
inline constexpr u32 DATA_STATION_RECORDING_SIZE = 7'504;
inline constexpr u32 DATA_STATION_PHOTO_ENTRY = 240;
inline constexpr u32 DATA_STATION_BOX_ENTRY = 568;
inline constexpr u32 DATA_STATION_RECORDING_ENTRY = 248;
inline constexpr u32 DATA_STATION_RECORDING_RECORD = 232;
inline constexpr u32 DATA_STATION_RANKING_SECOND = 1'392;

enum DataStationErrorKind : s32 {
    DATA_STATION_ERROR_TRANSPORT = 0,
    DATA_STATION_ERROR_CANCELLED = 1,
    DATA_STATION_ERROR_REJECTED = 2,
    // The station took the upload but its code could not be saved here.
    DATA_STATION_ERROR_SAVE_FAILED = 3,
};

struct DataStationResult {
    s32 error; // 0 success, 1 error
    s32 kind; // DataStationErrorKind
    s32 code; // of a rejected reply, else 0
    s32 detail; // the reply's result type, 7, the transport's error, or the save's result
};

using DataStationCallback = void (*)(void *userData, const DataStationResult *result);
using DataStationMessageCallback = void (*)(void *data, u32 message);

struct DataStationSetup {
    s32 pid;
    s32 heapId;
    SaveData *save;
    void *userData;
    // One per code, in the order of DataStationCode (20000 first).
    DataStationCallback callbacks[DATA_STATION_CODES];
    DataStationMessageCallback messageCallback;
    void *messageData;
};

struct DataStationRequest;
using DataStationCheck = s32 (*)(DataStationRequest *work);

struct DataStationRequest {
    SaveData *save;
    DataStationMessageCallback messageCallback;
    void *messageData;
    s32 pid;
    u8 version;
    u8 language;
    s32 heapId;
    s32 stateNow;
    s32 stateSeen;
    void *userData;
    DataStationCallback callbacks[DATA_STATION_CODES];
    DataStationResult result;
    u8 sendArea[DATA_STATION_SEND_AREA_SIZE];
    u64 argument;
    u8 argumentByte;
    u8 *receiveBuffer;
    s32 active;
    s32 pending;
    s32 inFlight;
    s32 searchKind; // 0-2
    MessageLoader *loader;
    StringTemplate *stringTemplate;
    String *text;
    DataStationCallback selected;
    DataStationCheck check;
    u8 scratch[24];
    u8 delay;
    // The reply held after a success: its code and payload (behind the
    // 4-byte head) with its length.
    s32 replyCode;
    u8 *reply;
    u32 replyLength;
};

// 1 when started; 0 (nothing kept, inactive) when the receive buffer
// cannot be had or the transport refuses to start.
s32 DataStation_Init(DataStationRequest *work, const DataStationSetup *setup);
void DataStation_Exit(DataStationRequest *work);
s32 DataStation_Poll(DataStationRequest *work);
s32 DataStation_GetResult(const DataStationRequest *work, DataStationResult *out);
s32 DataStation_CanStart(const DataStationRequest *work);
// Where the transport goes; null is the default host. For the online
// service's settings and the tests; applies from the next Init.
void DataStation_SetServer(const char *host, u16 port);

// The starters: 0 (refused, nothing changed) while a request is pending or
// in flight, else 1.
s32 DataStation_UploadPhoto(DataStationRequest *work, const u8 *profile, const DressUpPhoto *photo);
s32 DataStation_GetPhotos(DataStationRequest *work, u16 key);
s32 DataStation_UploadBox(DataStationRequest *work, u8 category, const u8 *profile, BoxStorage *boxes,
    s32 box);
s32 DataStation_GetBoxes(DataStationRequest *work, u8 category);
s32 DataStation_GetRankingInfo(DataStationRequest *work);
struct DataStationRankingEntry {
    s32 category;
    s32 value;
};
s32 DataStation_SubmitRanking(DataStationRequest *work, const u8 *profile, const DataStationRankingEntry *entries);
// The profile becomes the loaded recording's owner profile (record offset
// 4) and the 7,500 bytes from there on go, body scrambled; 0 also without
// a loaded recording.
s32 DataStation_UploadRecording(DataStationRequest *work, const u8 *profile);
s32 DataStation_SearchRecordings(DataStationRequest *work, s16 species, u8 a, u8 b, u8 c);
s32 DataStation_SearchRecordingsPresetA(DataStationRequest *work);
s32 DataStation_SearchRecordingsPresetB(DataStationRequest *work);
s32 DataStation_ListRecordings1(DataStationRequest *work);
s32 DataStation_ListRecordings2(DataStationRequest *work);
s32 DataStation_DownloadRecording(DataStationRequest *work, u64 code);
s32 DataStation_MarkRecording(DataStationRequest *work, u64 code);

// The readers of the held reply; each answers 0 / null for a reply of
// another code or none.
u32 DataStation_GetPhotoList(const DataStationRequest *work, const u8 **out, u32 room);
u32 DataStation_GetBoxList(const DataStationRequest *work, const u8 **out, u32 room);
const u8 *DataStation_GetRankingInfoData(const DataStationRequest *work, u32 *length);
// second is null when the payload does not reach it.
const u8 *DataStation_GetRankingData(const DataStationRequest *work, const u8 **second);
u32 DataStation_GetRecordingCount(const DataStationRequest *work);
u32 DataStation_GetRecordingList(DataStationRequest *work, u8 **out, u32 room);
// The code the station gave an uploaded recording (0 without that reply).
u64 DataStation_GetUploadedRecordingCode(const DataStationRequest *work);
// The code; *record the recording (null when none).
u64 DataStation_GetRecording(DataStationRequest *work, u8 **record);

// The records (data_station_records.cpp).
void DataStation_BuildPhotoForm(const DressUpPhoto *photo, u8 *form);
void DataStation_ApplyPhotoForm(const u8 *form, DressUpPhoto *photo);
// box 0-17 (others give an empty snapshot with its CRC).
void DataStation_BuildBoxSnapshot(BoxStorage *boxes, s32 box, u8 *snapshot, u32 heapId);
void DataStation_SetBoxCategory(u8 *snapshot, u8 category);
void DataStation_CopyProfile(u8 *area, const u8 *profile);
void DataStation_CopyRecord128(u8 *to, const u8 *from);
void DataStation_BuildProfileDigest(const u8 *profile, u8 *digest);
// When the record's cached code (byte 216) differs: code stored, CRC-16 of
// bytes 128-219 at byte 224.
void DataStation_RefreshRecordCode(u8 *record, u64 code);
