// The data station's client as the recorder's online screens drive it: a
// starter, then one poll a frame until the code's callback runs, against
// tools/online-service's data server and, for replies no server sends, a
// capturing peer. Each case runs in a forked child (the transport is one
// per process). Also the records that go up, byte by byte.
#include "game/online/station/data_station.h"

#include "game/data/creature/box_creature.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/storage/box_storage.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "lib/gds/gds_fixture.h"

#include <optional>
#include <vector>
#include "game/data/records/battle_recording.h"
#include "game/system/files/archive.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/save_fixture.h"

namespace {

using namespace gdstest;
using test::OnlineService;

// Runs the data station's client from starter to callback and checks the result it reports, the
// reply its readers hand out and the bytes of the records it sends. StartStation sets up heaps,
// files, transport and station in that order, PollUntilCalled polls until a callback has run, and
// StopStation takes them down. The work, the save and gSeen are globals, and a forked child has
// its own copies of them. The child's exit code carries the outcome to ExpectChildPassed in the
// parent. The record test at the end needs no network and does not fork.
constexpr u16 kStation = 43720;
constexpr u16 kStationHostile = 43721;
constexpr u16 kStationPeer = 43722;
constexpr u16 kStationNobody = 43729;

// The last callback's result and the number of callbacks so far. Waiting compares the count, since
// two requests can bring the same code and result.
struct Seen {
    int calls = 0;
    s32 code = 0;
    DataStationResult result {};
};
Seen gSeen;

// A successful result has code 0 and does not name its request, so there is one instance per code.
// The result is copied so that it can be read after the callback returns.
template <s32 Code>
void Note(void *, const DataStationResult *result)
{
    gSeen.calls++;
    gSeen.code = Code;
    gSeen.result = *result;
}

// The ten slots follow the order of the request codes: 0 and 1 are 20000 and 20001, 2 and 3 are
// 21000 and 21001, and 6 to 9 are 23000 to 23003. A callback in the wrong slot would make Ok fail.
// save may be null, and then an upload's code has nowhere to be saved.
DataStationSetup Setup(SaveData *save)
{
    DataStationSetup setup {};
    setup.pid = 0x12345678;
    setup.heapId = HEAP_ID_APPLICATION;
    setup.save = save;
    setup.callbacks[0] = Note<20000>;
    setup.callbacks[1] = Note<20001>;
    setup.callbacks[2] = Note<21000>;
    setup.callbacks[3] = Note<21001>;
    setup.callbacks[4] = Note<22000>;
    setup.callbacks[5] = Note<22001>;
    setup.callbacks[6] = Note<23000>;
    setup.callbacks[7] = Note<23001>;
    setup.callbacks[8] = Note<23002>;
    setup.callbacks[9] = Note<23003>;
    return setup;
}

DataStationRequest gWork;
std::optional<test::TempDir> gDir;
SaveData *gSave = nullptr;
u8 gProfile[DATA_STATION_PROFILE_SIZE];

// The program's start-up, then the stack and the transport as the client
// finds them in the game, then the station over them, aimed at port.
int StartStation(u16 port, bool withSave = false)
{
    test::ResetGameHeaps();
    // The station's message bank, which its screens' messages come from.
    gDir.emplace();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 695, test::BuildMessageBank({ test::GameText("Error") }, 0x0695) } });
    // Before the stack, as in the game: the port's start-up registers its
    // own token locator, which the stack's start replaces with the scripted
    // one; the other way round the requests would ask a service not running.
    gSave = withSave ? test::StartSaveContainer() : nullptr;
    CHECK(Start("127.0.0.1", port) == 0);
    GDS_Finish();
    DataStation_SetServer("127.0.0.1", port);
    DataStationSetup setup = Setup(gSave);
    CHECK(DataStation_Init(&gWork, &setup) == 1);
    // A fresh station has nothing waiting and nothing sent. pending is a request accepted but not
    // yet sent, inFlight is one that was sent.
    CHECK(gWork.pending == DATA_STATION_NONE && gWork.inFlight == DATA_STATION_NONE && gWork.stateSeen == -1);
    // The bytes count up from 1, so a profile copied from or to the wrong offset does not match.
    for (u32 i = 0; i < DATA_STATION_PROFILE_SIZE; i++) {
        gProfile[i] = static_cast<u8>(i + 1);
    }
    return 0;
}

// Polls a frame at a time until the callback ran (or 15 s passed).
bool PollUntilCalled()
{
    // The count from before the wait is kept, so an earlier callback does not end this wait and
    // the helper works for one request after another.
    const int before = gSeen.calls;
    return test::WaitUntil(
        [&] {
            DataStation_Poll(&gWork);
            return gSeen.calls != before;
        },
        15000);
}

int StopStation()
{
    // The station is closed before the transport under it. The server's address goes back to the
    // default, and Stop's result is handed on as the child's exit code.
    DataStation_Exit(&gWork);
    DataStation_SetServer(nullptr, GDS_DEFAULT_PORT);
    gDir.reset();
    return Stop();
}

bool Ok(s32 code)
{
    // A finished request must also have left inFlight, or the next starter would be refused.
    return gSeen.code == code && gSeen.result.error == 0 && gWork.inFlight == DATA_STATION_NONE;
}

void ExpectChildPassed(const test::ChildResult &r)
{
    // A check that fails in the child is not a failure of the parent's test, so the child's output
    // is attached here.
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(DataStation, EveryRequestReachesItsCallbackAndTheReadersStayInTheReply)
{
    OnlineService service({ "--gds", std::to_string(kStation), "--gds-token", kToken, "--gds-count", "3" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStation(kStation) == 0);
        DressUpPhoto photo {};
        photo.magic = DRESS_UP_PHOTO_TAKEN;
        const DataStationRankingEntry entries[3] = { { 1, 10 }, { 2, 20 }, { 3, 30 } };
        struct Case {
            s32 code;
            std::function<s32()> start;
        } cases[] = {
            { 20000, [&] { return DataStation_UploadPhoto(&gWork, gProfile, &photo); } },
            { 20001, [] { return DataStation_GetPhotos(&gWork, 7); } },
            { 21000, [] { return DataStation_UploadBox(&gWork, 4, gProfile, nullptr, 0); } },
            { 21001, [] { return DataStation_GetBoxes(&gWork, 4); } },
            { 22000, [] { return DataStation_GetRankingInfo(&gWork); } },
            { 22001, [&] { return DataStation_SubmitRanking(&gWork, gProfile, entries); } },
            { 23001, [] { return DataStation_SearchRecordingsPresetA(&gWork); } },
            { 23001, [] { return DataStation_ListRecordings2(&gWork); } },
            { 23002, [] { return DataStation_DownloadRecording(&gWork, 0x0102'0304'0506'0708ull); } },
            { 23003, [] { return DataStation_MarkRecording(&gWork, 9); } },
        };
        for (const Case &c : cases) {
            std::printf("code %d\n", c.code);
            CHECK(c.start() == 1);
            // While a request waits, another starter returns 0 and leaves pending as it was, so
            // the first request is not replaced.
            CHECK(DataStation_CanStart(&gWork) == 0);
            CHECK(DataStation_GetPhotos(&gWork, 1) == 0 && gWork.pending == c.code);
            CHECK(PollUntilCalled());
            CHECK(Ok(c.code));
            DataStationResult out {};
            CHECK(DataStation_GetResult(&gWork, &out) == 0);
            switch (c.code) {
            case 20001: {
                // Three photos in a room of five: the rest are null.
                const u8 *list[5];
                // The fill shows which entries the reader writes: null at 3 and 4 can then come
                // from nowhere else.
                std::memset(list, 0xAB, sizeof list);
                CHECK(DataStation_GetPhotoList(&gWork, list, 5) == 3);
                // Photos begin after 24 bytes and take 240 each, so the third is at 24 + 2 * 240 =
                // 504.
                CHECK(list[0] == gWork.reply + 24 && list[2] == gWork.reply + 24 + 480);
                CHECK(list[3] == nullptr && list[4] == nullptr);
                // The served bytes run through the alphabet across the entries: 240 % 26 is 6, so
                // the second photo starts with g.
                CHECK(list[0][0] == 'a' && list[1][0] == 'a' + 240 % 26);
                break;
            }
            case 21001: {
                const u8 *list[2] = {};
                // Three boxes in a room of two: cut to the room.
                CHECK(DataStation_GetBoxList(&gWork, list, 2) == 2);
                // Boxes begin after 32 bytes and take 568 each, so the second is at 600. The
                // pointers lead into the reply and are good as long as it is held.
                CHECK(list[1] == gWork.reply + 32 + 568);
                break;
            }
            case 22000: {
                u32 length = 0;
                const u8 *info = DataStation_GetRankingInfoData(&gWork, &length);
                CHECK(info != nullptr && length == 4 && info[0] == 1 && info[3] == 4);
                break;
            }
            case 22001: {
                const u8 *second = nullptr;
                const u8 *first = DataStation_GetRankingData(&gWork, &second);
                CHECK(first != nullptr && second == first + 1392);
                break;
            }
            case 23001: {
                CHECK(DataStation_GetRecordingCount(&gWork) == 3);
                u8 *list[3] = {};
                CHECK(DataStation_GetRecordingList(&gWork, list, 3) == 3);
                // The entry's code ('a'...'h') is now the record's cached one,
                // with the CRC of bytes 128-219 at 224.
                CHECK(std::memcmp(list[0] + 216, gWork.reply + 8, 8) == 0);
                // The CRC covers 92 bytes from 128, so up to 219. That takes in the first four
                // bytes of the code at 216, and so the CRC has to be made after the code is
                // written.
                const u16 crc = Crc16_Compute(list[0] + 128, 92);
                CHECK(list[0][224] == (crc & 0xFF) && list[0][225] == (crc >> 8));
                // Read again: the code is unchanged, the stored CRC stays.
                list[0][224] = 0x5A;
                CHECK(DataStation_GetRecordingList(&gWork, list, 3) == 3);
                CHECK(list[0][224] == 0x5A);
                break;
            }
            case 23002: {
                u8 *record = nullptr;
                CHECK(DataStation_GetRecording(&gWork, &record) == 0x0102'0304'0506'0708ull);
                CHECK(record == gWork.reply + 16);
                break;
            }
            default:
                break;
            }
            // A reader of another code finds nothing.
            const u8 *none[2] = { gProfile, gProfile };
            if (c.code != 20001) {
                CHECK(DataStation_GetPhotoList(&gWork, none, 2) == 0 && none[0] == nullptr && none[1] == nullptr);
            }
        }
        return StopStation();
    }, 90);
    ExpectChildPassed(r);
}

TEST(DataStation, UploadsWaitSixtyFramesOtherRequestsGoAtTheNextFreeFrame)
{
    OnlineService service({ "--gds", std::to_string(kStation), "--gds-token", kToken });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStation(kStation) == 0);
        CHECK(DataStation_UploadBox(&gWork, 1, gProfile, nullptr, 0) == 1);
        // The loop makes one poll less than the delay, and the request has to be unsent after
        // each. The next poll, number DATA_STATION_UPLOAD_DELAY, sends it and moves it from
        // pending to inFlight.
        for (u32 frame = 1; frame < DATA_STATION_UPLOAD_DELAY; frame++) {
            DataStation_Poll(&gWork);
            CHECK(gWork.inFlight == DATA_STATION_NONE && GDS_GetState() == GDS_STATE_READY);
        }
        DataStation_Poll(&gWork);
        CHECK(gWork.inFlight == DATA_STATION_UPLOAD_BOX && gWork.pending == DATA_STATION_NONE);
        CHECK(DataStation_GetBoxes(&gWork, 1) == 0);
        CHECK(PollUntilCalled() && Ok(21000));
        // Ranking information has no delay: the first poll sends it.
        CHECK(DataStation_GetRankingInfo(&gWork) == 1);
        DataStation_Poll(&gWork);
        CHECK(gWork.inFlight == DATA_STATION_GET_RANKING_INFO);
        CHECK(PollUntilCalled() && Ok(22000));
        return StopStation();
    }, 60);
    ExpectChildPassed(r);
}

TEST(DataStation, RejectedAndVanishingRequestsGiveTheirResultsAndHoldNoReply)
{
    OnlineService service({ "--gds", std::to_string(kStationHostile), "--gds-token", kToken, "--gds-reply",
        "20001=result:5", "--gds-reply", "21001=cut:20", "--gds-reply", "22000=close" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStation(kStationHostile) == 0);
        // The expected results list error, kind, code and detail. A rejection carries the
        // request's code and the reply's result type, here 20001 and 5. A transport error has code
        // 0 and the transport's own error number as its detail.
        struct Case {
            const char *what;
            std::function<s32()> start;
            s32 code;
            DataStationResult result;
        } cases[] = {
            { "a non-zero result type", [] { return DataStation_GetPhotos(&gWork, 1); }, 20001,
                { 1, DATA_STATION_ERROR_REJECTED, 20001, 5 } },
            { "a reply cut short", [] { return DataStation_GetBoxes(&gWork, 1); }, 21001,
                { 1, DATA_STATION_ERROR_TRANSPORT, 0, GDS_ERROR_RECEIVE } },
            { "closed without a reply", [] { return DataStation_GetRankingInfo(&gWork); }, 22000,
                { 1, DATA_STATION_ERROR_TRANSPORT, 0, GDS_ERROR_RECEIVE } },
        };
        for (const Case &c : cases) {
            std::printf("%s\n", c.what);
            CHECK(c.start() == 1);
            CHECK(PollUntilCalled());
            CHECK(gSeen.code == c.code);
            CHECK(gSeen.result.error == c.result.error && gSeen.result.kind == c.result.kind);
            CHECK(gSeen.result.code == c.result.code && gSeen.result.detail == c.result.detail);
            const u8 *list[1] = { gProfile };
            CHECK(DataStation_GetPhotoList(&gWork, list, 1) == 0 && list[0] == nullptr);
            // A failed request must leave the station free, or the next case could not start.
            CHECK(DataStation_CanStart(&gWork) == 1);
        }
        return StopStation();
    }, 60);
    ExpectChildPassed(r);
}

TEST(DataStation, NobodyAtTheServerIsATransportError)
{
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStation(kStationNobody) == 0);
        CHECK(DataStation_MarkRecording(&gWork, 1) == 1);
        CHECK(PollUntilCalled());
        CHECK(gSeen.code == 23003 && gSeen.result.error == 1 && gSeen.result.kind == DATA_STATION_ERROR_TRANSPORT);
        CHECK(gSeen.result.detail != 0);
        return StopStation();
    }, 60);
    ExpectChildPassed(r);
}

// An uploaded recording carries the profile as its owner's profile and,
// once the station accepted it, the code it was given is written into the
// saved recording before the callback runs; a refused upload writes
// nothing, and an accepted one whose code cannot be saved is no success.
TEST(DataStation, AnUploadedRecordingKeepsItsCodeOnlyWhenTheStationTookIt)
{
    // Two servers run side by side, so a case chooses its answer by the port: the second one
    // answers an upload with result type 3.
    OnlineService service({ "--gds", std::to_string(kStation), "--gds-token", kToken });
    OnlineService refusing(
        { "--gds", std::to_string(kStationHostile), "--gds-token", kToken, "--gds-reply", "23000=result:3" });
    ASSERT_TRUE(service.Ready() && refusing.Ready());
    struct Case {
        bool taken;
        bool withSave;
        s32 error;
        s32 kind;
        s32 code;
        s32 detail;
    };
    const Case cases[] = {
        { true, true, 0, 0, 0, 0 },
        { false, true, 1, DATA_STATION_ERROR_REJECTED, 23000, 3 },
        // Taken, but nowhere to save the code it was given.
        { true, false, 1, DATA_STATION_ERROR_SAVE_FAILED, 23000, BATTLE_RECORDING_SAVE_FAILED },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.taken << " " << c.withSave);
        test::ChildResult r = test::ForkRun([&c] {
            CHECK(StartStation(c.taken ? kStation : kStationHostile, c.withSave) == 0);
            // Without a loaded recording there is nothing to send.
            CHECK(DataStation_UploadRecording(&gWork, gProfile) == 0);
            CHECK(BattleRecording_CreateEmpty(HEAP_ID_APPLICATION) != nullptr);
            u8 *record = BattleRecording_GetData();
            // Four known bytes in the record show that starting an upload leaves its link key
            // alone.
            std::memset(record + BATTLE_RECORD_LINK_KEY, 0xA5, 4);
            CHECK(DataStation_UploadRecording(&gWork, gProfile) == 1);
            // The starter itself writes the profile into the loaded recording, before the first
            // poll.
            CHECK(std::memcmp(record + BATTLE_RECORD_PROFILE, gProfile, sizeof gProfile) == 0);
            CHECK(record[0] == 0xA5 && record[3] == 0xA5);
            CHECK(PollUntilCalled());
            CHECK(gSeen.code == 23000 && gWork.inFlight == DATA_STATION_NONE);
            CHECK(gSeen.result.error == c.error && gSeen.result.kind == c.kind);
            CHECK(gSeen.result.code == c.code && gSeen.result.detail == c.detail);
            DataStationResult held {};
            // GetResult returns the error flag, so it gives 1 for the refused case and for the
            // unsaved one.
            CHECK(DataStation_GetResult(&gWork, &held) == c.error);
            const u64 stored = BattleVideoHeader_GetVideoId(BattleRecording_GetHeader());
            // The code goes into the loaded header whenever the station took the upload. In the
            // third case it is there too, although saving failed and the result is an error.
            CHECK(stored == (c.taken ? 0x0000'0123'4567'89ABull : 0));
            BattleRecording_Free();
            return StopStation();
        }, 60);
        ExpectChildPassed(r);
    }
}

// What goes up comes back: the 7,500 bytes from the owner's profile on
// are kept by the station in the received form (profile, header, 4 zero
// bytes, scrambled body and its check value) under the id it answered,
// which the download of that id gives back.
TEST(DataStation, AnUploadedRecordingComesBackByItsIdInTheReceivedForm)
{
    constexpr u16 kStationStore = 44050;
    OnlineService service({ "--gds", std::to_string(kStationStore), "--gds-token", kToken, "--gds-store", "1" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStation(kStationStore, true) == 0);
        CHECK(BattleRecording_CreateEmpty(HEAP_ID_APPLICATION) != nullptr);
        u8 *record = BattleRecording_GetData();
        // The pattern starts at the header, as the profile is written by the upload. A step of 7
        // goes through 256 values before it repeats, so bytes that moved by a few places show.
        for (u32 i = BATTLE_RECORD_HEADER; i < BATTLE_RECORDING_SIZE; i++) {
            record[i] = static_cast<u8>(i * 7 + 3);
        }
        CHECK(DataStation_UploadRecording(&gWork, gProfile) == 1);
        // What went: the record as it is now, body scrambled.
        std::vector<u8> sent(record, record + BATTLE_RECORDING_SIZE);
        // The copy had to be taken before this wait, because an accepted upload changes the
        // header: the new id is written into the record.
        CHECK(PollUntilCalled() && Ok(23000));
        const u64 id = BattleVideoHeader_GetVideoId(BattleRecording_GetHeader());
        CHECK(id == 100'000'000'001ull);
        CHECK(DataStation_DownloadRecording(&gWork, id) == 1);
        CHECK(PollUntilCalled() && Ok(23002));
        u8 *received = nullptr;
        CHECK(DataStation_GetRecording(&gWork, &received) == id && received != nullptr);
        CHECK(std::memcmp(received, gProfile, DATA_STATION_PROFILE_SIZE) == 0);
        // The header is compared in parts, because the id in the sent copy is older than the one
        // the station gave. The bytes before the id and the four check bytes are unchanged, and
        // the id is compared with the station's answer.
        CHECK(std::memcmp(received + 128, sent.data() + BATTLE_RECORD_HEADER, BATTLE_VIDEO_HEADER_VIDEO_ID) == 0);
        CHECK(BattleVideoHeader_GetVideoId(received + 128) == id);
        CHECK(std::memcmp(received + 128 + BATTLE_VIDEO_HEADER_CHECK,
                  sent.data() + BATTLE_RECORD_HEADER + BATTLE_VIDEO_HEADER_CHECK, 4) == 0);
        const u8 zeros[4] = {};
        // The header's 100 bytes follow the 128 of the profile and end at 228. The four zero bytes
        // come next, which puts the body at 232.
        CHECK(std::memcmp(received + 228, zeros, 4) == 0);
        CHECK(std::memcmp(received + 232, sent.data() + BATTLE_RECORD_BODY, BATTLE_RECORDING_SIZE - BATTLE_RECORD_BODY)
            == 0);
        // An id the station never gave is refused with result type 1.
        CHECK(DataStation_DownloadRecording(&gWork, id + 1) == 1);
        CHECK(PollUntilCalled() && gSeen.result.error == 1 && gSeen.result.kind == DATA_STATION_ERROR_REJECTED);
        CHECK(gSeen.result.detail == 1);
        BattleRecording_Free();
        return StopStation();
    }, 60);
    ExpectChildPassed(r);
}

// A frame of payload as the peer answers.
std::vector<u8> Reply(u16 code, u16 result, const std::vector<u8> &body)
{
    // Code and result go low byte first: 21001 is 0x5209 and is sent as 09 52. The body follows
    // these four bytes.
    std::vector<u8> payload = { static_cast<u8>(code), static_cast<u8>(code >> 8), static_cast<u8>(result),
        static_cast<u8>(result >> 8) };
    payload.insert(payload.end(), body.begin(), body.end());
    return ResponseFrame(payload);
}

TEST(DataStation, HostileRepliesAreRejectedOrReadOnlyAsFarAsTheyReach)
{
    // In turn: a reply for another code; a photo list that claims 50
    // entries and carries one; a recording list that claims 9 and carries
    // none; a recording download cut before its record; an upload's reply
    // without its code.
    ProcessPeer peer(kStationPeer, [](int fd, int turn, const std::vector<u8> &) {
        std::vector<u8> body;
        // The turns have to match the order of the child's requests: photos twice, the recording
        // list, a download and an upload.
        switch (turn) {
        case 0:
            SendAll(fd, Reply(21001, 0, std::vector<u8>(32, 0)));
            break;
        case 1:
            body.assign(24 + 240, 'p');
            // The count says 50, but the body ends after one photo: 24 + 240 = 264 bytes.
            GDS_WriteU32(body.data(), 50);
            SendAll(fd, Reply(20001, 0, body));
            break;
        case 2:
            body.assign(8, 0);
            GDS_WriteU32(body.data(), 9);
            SendAll(fd, Reply(23001, 0, body));
            break;
        case 3:
            body.assign(16 + 100, 0);
            SendAll(fd, Reply(23002, 0, body));
            break;
        default:
            // An upload taken, but without the 8 bytes of its code.
            body.assign(4, 0x11);
            SendAll(fd, Reply(23000, 0, body));
            break;
        }
    });
    ASSERT_TRUE(peer.Bound());
    test::ChildResult r = test::ForkRun([] {
        // The peer gives out no token, so it is set here before the station starts.
        gLocator.token = kToken;
        CHECK(StartStation(kStationPeer) == 0);
        CHECK(DataStation_GetPhotos(&gWork, 1) == 1);
        CHECK(PollUntilCalled());
        CHECK(gSeen.code == 20001 && gSeen.result.error == 1 && gSeen.result.kind == DATA_STATION_ERROR_REJECTED);
        // The result names the code that arrived, 21001, and not the 20001 that was asked for.
        CHECK(gSeen.result.code == 21001);
        const u8 *list[4] = {};
        CHECK(DataStation_GetPhotoList(&gWork, list, 4) == 0);

        CHECK(DataStation_GetPhotos(&gWork, 1) == 1);
        // The request counts as a success, because the reply has the right code and result type 0.
        // It is the reader that stops at the end of the data and gives one photo instead of 50.
        CHECK(PollUntilCalled() && Ok(20001));
        CHECK(DataStation_GetPhotoList(&gWork, list, 4) == 1);
        CHECK(list[0] != nullptr && list[1] == nullptr && list[3] == nullptr);

        CHECK(DataStation_ListRecordings1(&gWork) == 1);
        CHECK(PollUntilCalled() && Ok(23001));
        u8 *records[9] = {};
        CHECK(DataStation_GetRecordingCount(&gWork) == 0);
        CHECK(DataStation_GetRecordingList(&gWork, records, 9) == 0);

        CHECK(DataStation_DownloadRecording(&gWork, 5) == 1);
        CHECK(PollUntilCalled() && Ok(23002));
        // Starting from a real pointer shows that the reader sets null when the record is
        // incomplete.
        u8 *record = gProfile;
        CHECK(DataStation_GetRecording(&gWork, &record) == 0 && record == nullptr);

        CHECK(BattleRecording_CreateEmpty(HEAP_ID_APPLICATION) != nullptr);
        CHECK(DataStation_UploadRecording(&gWork, gProfile) == 1);
        CHECK(PollUntilCalled());
        CHECK(gSeen.code == 23000 && gSeen.result.error == 1 && gSeen.result.kind == DATA_STATION_ERROR_REJECTED);
        // Result type 0 is not enough for an upload: without the code it is reported as rejected,
        // and the header's id stays 0.
        CHECK(DataStation_GetUploadedRecordingCode(&gWork) == 0);
        CHECK(BattleVideoHeader_GetVideoId(BattleRecording_GetHeader()) == 0);
        BattleRecording_Free();
        return StopStation();
    }, 60);
    ExpectChildPassed(r);
}

TEST(DataStationRecords, ThePhotoFormTheBoxSnapshotAndTheDigestHoldTheirBytes)
{
    test::ResetGameHeaps();
    DressUpPhoto photo {};
    photo.magic = DRESS_UP_PHOTO_TAKEN;
    for (u32 i = 0; i < sizeof photo.contents; i++) {
        photo.contents[i] = static_cast<u8>(3 * i + 1);
    }
    u8 form[DATA_STATION_PHOTO_FORM_SIZE];
    DataStation_BuildPhotoForm(&photo, form);
    // The CRC covers the form's first 92 bytes and lies right behind them, low byte first, with
    // two zero bytes at the end.
    const u16 formCrc = Crc16_Compute(form, 92);
    EXPECT_EQ(form[92] | form[93] << 8, formCrc);
    EXPECT_EQ(form[94], 0);
    EXPECT_EQ(form[95], 0);
    DressUpPhoto back {};
    DataStation_ApplyPhotoForm(form, &back);
    EXPECT_EQ(back.magic, DRESS_UP_PHOTO_TAKEN);
    EXPECT_EQ(std::memcmp(back.contents, photo.contents, 88), 0);

    SaveData *save = test::StartSaveContainer();
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    ASSERT_NE(boxes, nullptr);
    // Filling with 0xFF first puts the terminator 0xFFFF behind the two characters and in the rest
    // of the name.
    std::memset(boxes->names[2], 0xFF, sizeof boxes->names[2]);
    boxes->names[2][0] = 0x0121;
    boxes->names[2][1] = 0x0122;
    BoxStorage_SetWallpaper(boxes, 2, 5);
    u8 snapshot[DATA_STATION_BOX_SNAPSHOT_SIZE];
    // With 0xCC as the fill, a byte that the snapshot leaves unwritten is not taken for one of its
    // zeros.
    std::memset(snapshot, 0xCC, sizeof snapshot);
    DataStation_BuildBoxSnapshot(boxes, 2, snapshot, HEAP_ID_APPLICATION);
    EXPECT_EQ(snapshot[0] | snapshot[1] << 8, 0x0121);
    EXPECT_EQ(snapshot[2] | snapshot[3] << 8, 0x0122);
    EXPECT_EQ(snapshot[4] | snapshot[5] << 8, 0xFFFF);
    EXPECT_EQ(snapshot[38] | snapshot[39] << 8, 0xFFFF);
    for (u32 at = 40; at < 374; at++) {
        ASSERT_EQ(snapshot[at], 0) << "empty slots at " << at;
    }
    EXPECT_EQ(snapshot[374], BoxStorage_GetWallpaper(boxes, 2));
    EXPECT_EQ(snapshot[375], 0);
    for (u32 at = 376; at < 408; at++) {
        ASSERT_EQ(snapshot[at], 0) << at;
    }
    EXPECT_EQ(snapshot[408] | snapshot[409] << 8, Crc16_Compute(snapshot, 408));
    EXPECT_EQ(snapshot[410] | snapshot[411], 0);
    // The category at 375 lies within the 408 bytes under the CRC, so setting it has to renew the
    // CRC as well.
    DataStation_SetBoxCategory(snapshot, 7);
    EXPECT_EQ(snapshot[375], 7);
    EXPECT_EQ(snapshot[408] | snapshot[409] << 8, Crc16_Compute(snapshot, 408)) << "renewed";
    // A box past the last gives an empty snapshot, nothing read outside.
    DataStation_BuildBoxSnapshot(boxes, 18, snapshot, HEAP_ID_APPLICATION);
    EXPECT_EQ(snapshot[0], 0);

    u8 profile[DATA_STATION_PROFILE_SIZE];
    for (u32 i = 0; i < sizeof profile; i++) {
        profile[i] = static_cast<u8>(0x80 + i);
    }
    u8 digest[DATA_STATION_DIGEST_SIZE];
    DataStation_BuildProfileDigest(profile, digest);
    // The digest picks single profile bytes: 25, 26, 21, 22, 28 and 29 give 0x99, 0x9A, 0x95,
    // 0x96, 0x9C and 0x9D. Of byte 27, which is 0x9B, just the lowest bit is kept, here 1, and the
    // last byte is 0.
    const u8 expected[DATA_STATION_DIGEST_SIZE] = { profile[25], profile[26], profile[21], profile[22], profile[28],
        profile[29], static_cast<u8>(profile[27] & 1), 0 };
    EXPECT_EQ(std::memcmp(digest, expected, sizeof digest), 0);
}

} // namespace
