// The online battle room as the overworld starts it, frame by frame in the
// real window, its web client against tools/online-service's facility rooms
// (ports 26600-26649) and the connection and sign-in scripted: the three
// jobs saved and kept over a restart, the choices' wrap-arounds, the
// service's faults, silences and hostile replies ending in their messages
// with the downloads record and save.bin as they were. Each run is a forked
// child.
#include "game/online/facility_room/battle_room_app.h"
#include "game/online/facility_room/facility_web_client.h"

#include "../trade/trade_service.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_downloads.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/link/friend_roster.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"
#include "soc/wcm.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/lz77_encoder.h"
#include "support/message_bank_builder.h"
#include "support/online_connect_data.h"
#include "game/facilities/f/battle_tower_record.h"
#include "game/facilities/f/facility_f.h"

#include "support/online_user_record_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"
#include "support/battle_screen_data.h"
#include "support/char_tiles.h"
#include "support/g2d_file_builder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

using namespace tradetest;

namespace {

// Each test that starts a service adds its own offset, so tests running at the same time do not
// share a port. The single tests use 0 to 7 and the fault cases start at 10; a new test needs an
// offset of its own.
constexpr u16 kPortBase = 26600;
constexpr s32 kProfile = 77;
// Year, month and day packed as 0x07EB0102. The scripted library reports this date and the tests
// mark rooms with it, so both sides mean the same day.
constexpr u32 kToday = 2027u << 16 | 1u << 8 | 2u;
// Start reaches this rank by raising a new player twice. The rooms file must have a line for it,
// here 12 rooms.
constexpr u32 kOwnRank = 3;
// Byte offsets into the raw downloads record: the opponents' block, with the leaders' block
// directly behind it.
constexpr u32 kDownloadsOpponentsAt = 260;
constexpr u32 kDownloadsLeadersAt = 260 + FACILITY_DOWNLOADED_OPPONENTS_SIZE;

// A room's bytes as the service builds them.
u8 RoomByte(u32 rank, u32 room, u32 i)
{
    // Must stay equal to the service's own formula. Rank 3, room 2 starts with 3 * 37 + 2 * 11 =
    // 133; each following byte is one more, wrapping after 255.
    return static_cast<u8>((rank * 37 + room * 11 + i) & 0xFF);
}

// What the scripted connection answers and what the room asked of it.
struct Script {
    u32 connectStatus = HLX_INTERNET_CONNECTED;
    // While this is set the connection counts as up, whatever connectStatus says. The scripted
    // cleanup clears it.
    bool connectedAtStart = false;
    u32 authResult = HLX_ACCOUNT_SUCCEEDED;
    s32 errorCode = 0;
    u32 errorType = 0;
    u32 frames = 0;
    u32 cleanups = 0;
    u32 halts = 0;
};
// Global because the lambdas of kScripted capture nothing. Each forked child changes its own copy,
// so settings and counts do not carry over from one run to the next.
Script gScript;

// The entries are matched to the library's members by position, and several have the same
// signature, so a swapped pair would still compile. A connect resets the frame count and is
// reported as finished from the second processed frame on.
const BattleRoomLibrary kScripted = {
    [](SaveData *) {},
    [] {},
    [](HlxInternetConnect *, u32, u32, u32) { gScript.frames = 0; },
    [](u32) {},
    [] {},
    [] { gScript.frames++; },
    []() -> u32 { return gScript.connectedAtStart || gScript.frames >= 2 ? 1 : 0; },
    []() -> u32 { return gScript.connectedAtStart ? u32 { HLX_INTERNET_CONNECTED } : gScript.connectStatus; },
    [](HlxApInfoRecord *) -> u32 { return 1; },
    [] {
        // Dropping the connection also ends the one that was up at the start, so a later query
        // follows connectStatus again.
        gScript.cleanups++;
        gScript.connectedAtStart = false;
    },
    []() -> u32 { return 1; },
    []() -> u32 { return gScript.authResult; },
    [](s32 *code, u32 *type) -> u32 {
        *code = gScript.errorCode;
        *type = gScript.errorType;
        return 1;
    },
    []() -> u32 { return 0; },
    [] {},
    []() -> s32 { return 0; },
    []() -> u32 { return kToday; },
    [](s32) { gScript.halts++; },
};

// Given to the web client as its phase reader, so for it the link is up during the whole run,
// apart from what gScript plays to the room.
u32 Connected()
{
    return WCM_PHASE_CONNECTED;
}

// Banks 670 ("R<n>", entry 1 "R1 <room> <rank>"), 674 ("C<n>") and 695
// ("E<n> <number>"): the pictures say which message is up.
std::map<u32, std::vector<u8>> RoomBanks()
{
    // Text i is the word with its number, then a space and a placeholder for each slot, so the
    // third text of bank 695 reads "E2" and a value. A picture therefore shows both the message
    // and what was filled in.
    const auto entries = [](u32 count, const std::string &word, const std::vector<u16> &slots) {
        std::vector<test::Codes> texts;
        for (u32 i = 0; i < count; i++) {
            test::Codes text = test::GameChars(word + std::to_string(i));
            for (u16 slot : slots) {
                const test::Codes space = test::GameChars(" ");
                const test::Codes value = test::Placeholder(slot);
                text.insert(text.end(), space.begin(), space.end());
                text.insert(text.end(), value.begin(), value.end());
            }
            const test::Codes end = test::GameText("");
            text.insert(text.end(), end.begin(), end.end());
            texts.push_back(text);
        }
        return texts;
    };
    std::vector<test::Codes> room = entries(18, "R", {});
    // Entry 1 alone takes two values. The number in a text comes from its position, so a list of
    // two is built and its second text used.
    room[1] = entries(2, "R", { 0, 1 })[1];
    return { { 670, test::BuildMessageBank(room, 0x670) },
        { 674, test::BuildMessageBank(entries(13, "C", {}), 0x674) },
        { 695, test::BuildMessageBank(entries(28, "E", { 0 }), 0x695) } };
}

// Archive 104's two arrows, compressed as the room reads them: 8 x 8
// yellow triangles, sequence 0 pointing up from just above its place,
// sequence 1 down from just below it.
void WriteArrowArchive()
{
    // All 40 members start as a small palette file, so each index holds a readable file; the ones
    // the arrows need are replaced below.
    std::vector<std::vector<u8>> members(40, test::PaletteFile({ 0 }));
    test::CharacterDesc chars;
    chars.pixels = test::CharTiles4(8, 16, [](u32 x, u32 y) -> u8 {
        // Rows 8 to 15 mirror rows 0 to 7. Row 0 has the single pixel x = 3, and row 7 has 3
        // pixels on either side of it, x = 0 to 6.
        const u32 row = y < 8 ? y : 15 - y; // the up arrow, then the down one
        return x + 1 >= 4 - row / 2 && x <= 3 + row / 2 ? 1 : 0;
    });
    chars.width = 2;
    chars.height = 1;
    chars.mapping = G2D_MAPPING_1D_32K;
    members[35] = test::G2dFile(G2D_BLOCK_CHARACTER, test::CharacterBlockData(chars));
    members[9] = test::PaletteLinesFile({ 0, test::Rgb15(30, 26, 4) }, 3);
    test::CellBankDesc cells;
    cells.mapping = G2D_MAPPING_1D_32K;
    for (u16 n = 0; n < 2; n++) {
        test::CellDesc cell;
        // Cell 0 lies above its place and cell 1 below. The sprite fields hold 8 bits of y and 9
        // of x, so the negative offsets are cut to that width: -8 becomes 0xF8 and -4 becomes
        // 0x1FC. The last value picks tile n, the up or the down arrow.
        const s16 top = n == 0 ? -8 : 0;
        cell.oams = { { static_cast<u16>(top & 0xFF), static_cast<u16>(-4 & 0x1FF), n } };
        cells.cells.push_back(cell);
    }
    members[36] = test::G2dFile(G2D_BLOCK_CELL_BANK, test::CellBankBlockData(cells));
    test::AnimBankDesc anims;
    for (u16 n = 0; n < 2; n++) {
        test::AnimSequenceDesc sequence;
        sequence.playMode = ANIM_PLAY_FORWARD_LOOP;
        test::AnimFrameDesc frame;
        frame.duration = 4;
        // Sequence n shows cell n and nothing else, so the sequence number alone chooses the
        // arrow.
        frame.index = n;
        sequence.frames.push_back(frame);
        anims.sequences.push_back(sequence);
    }
    members[37] = test::G2dFile(G2D_BLOCK_ANIM_BANK, test::AnimBankBlockData(anims));
    // The sprite list's default animation.
    test::WriteDataFile("data/clact_default.NANR", members[37]);
    // Compression comes last, because member 37 has just been written out plain as the default
    // animation. The palette in member 9 stays uncompressed.
    for (u32 m : { 35u, 36u, 37u }) {
        members[m] = test::EncodeLz77(members[m], false);
    }
    test::WriteDataFile(Archive_GetPath(104), test::BuildArchive(members));
}

// Drives one battle room and records what it went through. A null process means that the room has
// ended and been freed; its args, recorded states and failure stay readable after that. The
// process is given the address of args, so a Room must stay where it is while the process runs.
struct Room {
    BattleRoomArgs args {};
    Process *process = nullptr;
    SaveData *save = nullptr;
    std::vector<u32> states; // each state entered, in order
    s32 failure = 0;         // the result the failure message was for

    // Runs one frame and returns false once the room has ended. The state is read after the frame
    // and repeats are folded, so the list holds the states as seen at frame ends; one entered and
    // left within a single frame would not show up.
    bool Frame()
    {
        if (process == nullptr) {
            return false;
        }
        if (test::RunGameFrame(process) != 0) {
            Process_Free(process);
            process = nullptr;
            return false;
        }
        const s32 state = BattleRoomApp_GetState();
        if (state >= 0 && (states.empty() || states.back() != static_cast<u32>(state))) {
            states.push_back(static_cast<u32>(state));
        }
        // Taken while the message is up, since the process is gone by the time the tests look at
        // it. With several failures the last one stays.
        if (state == 53) {
            failure = BattleRoomApp_GetResult();
        }
        return true;
    }

    // Frames until the state is reached (the service gets its turns).
    bool Until(s32 state, int frames = 4000)
    {
        // The state is tested before a frame runs, so a state already reached returns at once
        // without using one up. A room that ends on the way gives false.
        for (int i = 0; i < frames; i++) {
            if (BattleRoomApp_GetState() == state) {
                return true;
            }
            if (!Frame()) {
                return false;
            }
            // The service is another process and needs real time to answer. Every fourth frame
            // sleeps half a millisecond, so 4000 frames leave it at least half a second.
            if (i % 4 == 0) {
                usleep(500);
            }
        }
        std::printf("state %d, not %d\n", BattleRoomApp_GetState(), state);
        return false;
    }

    // True only if the room ended within the limit. Unlike Until, it presses nothing and names no
    // state, so the room must be on a path that ends by itself.
    bool UntilEnd(int frames = 6000)
    {
        for (int i = 0; i < frames && process != nullptr; i++) {
            Frame();
            if (i % 4 == 0) {
                usleep(500);
            }
        }
        return process == nullptr;
    }

    // One frame with the button down and one with it up, so that the next press counts as a new
    // one. Two frames have passed on return, and the state may have changed in both.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        Frame();
        test::ReleaseAllInput();
        Frame();
    }

    bool Seen(u32 state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
};

// What a test changes about the start; the defaults are a download on the first port. The prepare
// hook edits the save in memory before it is written, so its changes are in save.bin as well.
struct RoomSetup {
    u32 mode = BATTLE_ROOM_DOWNLOAD;
    u16 port = kPortBase;
    u32 startConnected = 0;
    std::function<void(SaveData *)> prepare;
};

// In the child: the window, the online stack, the data tree and a save with
// a profile at rank 3, written to save.bin; then the room as the overworld
// starts it.
int Start(Room &room, const RoomSetup &s)
{
    test::OpenCaptureWindow();
    CHECK(StartStack() == 0);
    room.save = test::StartSaveContainer();
    test::SetOnlineProfile(room.save, kProfile);
    SystemData_SetFirstProfileId(SaveData_GetSystemData(room.save), kProfile);
    FacilityPlayer *player = SaveData_GetFacilityPlayer(room.save);
    // Two raises take the player from rank 1 to rank 3.
    for (u32 i = 1; i < kOwnRank; i++) {
        FacilityPlayer_UpdateRank(player, FACILITY_OP_RAISE);
    }
    if (s.prepare) {
        s.prepare(room.save);
    }
    // Saved after the prepare hook and before the room exists, so a snapshot of save.bin taken
    // after Start is the state that a failed run must leave behind.
    CHECK(SaveData_Save(room.save) == SAVE_RESULT_SUCCESS);
    // The archives have to be on disk before the fonts are loaded and the room is created, because
    // both read from them.
    test::WriteDemoFontArchive();
    test::WriteWindowFrameArchive();
    test::WriteOnlineConnectArchive();
    WriteArrowArchive();
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), RoomBanks());
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    test::ReleaseAllInput();
    Input_Init();
    // The address, the phase reader and the library are set before the room is created, so that
    // even its first frame meets the scripted connection and the local service.
    TradeExchangeClient_SetBaseUrl(BaseUrl(s.port).c_str());
    FacilityWebClient_SetPhaseReaderForTests(Connected);
    BattleRoomApp_SetLibrary(&kScripted);
    room.args.facilityPlayer = player;
    room.args.facilityDownloads = SaveData_GetFacilityDownloads(room.save);
    room.args.systemData = SaveData_GetSystemData(room.save);
    room.args.save = room.save;
    room.args.options = SaveData_GetOptions(room.save);
    room.args.friendUserData = FriendRoster_GetUserData(SaveData_GetFriendRoster(room.save));
    room.args.mode = s.mode;
    room.args.profileId = kProfile;
    // Starts at 1, the value a quit or failed room leaves. A completed job has to set it to 0, so
    // the tests can tell that the room did so.
    room.args.resultFlag = 1;
    room.args.startConnected = s.startConnected;
    // The room works on this very struct and writes its result flag into it, so args must live as
    // long as the process.
    room.process = Process_Create(&BattleRoomApp_ProcessTemplate, &room.args, HEAP_ID_APPLICATION);
    CHECK(room.process != nullptr);
    return 0;
}

// Yes to the opening question: connected, signed in, the standing asked.
int Connect(Room &room)
{
    // Returns right after the press; the connection and sign-in run in the frames that follow, so
    // a caller goes on with Until or UntilEnd. The four frames give the question time before the
    // button goes down.
    CHECK(room.Until(1));
    for (int i = 0; i < 4; i++) {
        room.Frame();
    }
    room.Press(SIM_BUTTON_A);
    return 0;
}

// A copy of the raw record, so a snapshot taken before a run does not change with the save.
std::vector<u8> Downloads(SaveData *save)
{
    const auto *bytes = reinterpret_cast<const u8 *>(SaveData_GetFacilityDownloads(save));
    return std::vector<u8>(bytes, bytes + FACILITY_DOWNLOADS_SIZE);
}

// A file that does not exist gives an empty vector. The fault cases count on this where no upload
// was kept.
std::vector<u8> ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A service with the rooms file "3 12" and "10 4" and any more options.
struct Service {
    // The order of these members matters. The two paths are built from dir, so it comes first; the
    // process comes last and is therefore destroyed first, before its directory goes.
    test::TempDir dir;
    std::string uploads = dir.path() + "/uploads";
    std::string trace = dir.path() + "/trace";
    std::unique_ptr<test::OnlineService> process;

    Service(u16 port, const std::vector<std::string> &more = {})
    {
        const std::string rooms = dir.path() + "/rooms";
        // Rank 3 gets 12 rooms and rank 10 gets 4. The temporary stream closes at the end of this
        // statement, so the file is complete before the service starts and reads it.
        std::ofstream(rooms) << "3 12\n10 4\n";
        std::vector<std::string> options { "--facility-rooms", rooms, "--facility-uploads", uploads,
            "--exchange-trace", trace };
        options.insert(options.end(), more.begin(), more.end());
        process = std::make_unique<test::OnlineService>(ServiceArgs(port, options));
    }

    // Counts the trace lines that begin with the name. The added space keeps a request whose name
    // merely starts the same from being counted, and a missing trace gives 0.
    size_t Requests(const std::string &name) const
    {
        std::ifstream in(trace);
        size_t n = 0;
        for (std::string line; std::getline(in, line);) {
            n += line.rfind(name + " ", 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

// The service belongs to the test's process and the room to a forked child, so the service and its
// trace outlive the room. A second child then loads the save with nothing left in memory.
TEST(BattleRoom, ARoomsOpponentsAreDownloadedSavedAndKeptOverARestart)
{
    Service service(kPortBase);
    ASSERT_TRUE(service.process->Ready());
    ExpectClean(test::ForkRun(
        [] {
            Room room;
            CHECK(Start(room, {}) == 0);
            CHECK(Connect(room) == 0);
            CHECK(room.Until(15));
            u32 rank = 0;
            u32 chosen = 0;
            // Down on room 1 of 12 is room 12; up on 12 is 1 again; then 2.
            room.Press(SIM_BUTTON_DOWN);
            BattleRoomApp_GetChoice(&rank, &chosen);
            CHECK(rank == kOwnRank && chosen == 12);
            room.Press(SIM_BUTTON_UP);
            room.Press(SIM_BUTTON_UP);
            BattleRoomApp_GetChoice(&rank, &chosen);
            CHECK(chosen == 2);
            for (int i = 0; i < 20; i++) {
                room.Frame();
            }
            CHECK(test::CompareEachCompositorWithGolden([&] { room.Frame(); }, __FILE__,
                      "battle_room_room_choice.png")
                == 0);
            room.Press(SIM_BUTTON_A);
            CHECK(room.UntilEnd());
            // The download began after its message had printed.
            const auto at = std::find(room.states.begin(), room.states.end(), 16u);
            // The three states must follow each other directly: 16, then 47, then 17. The bounds
            // are tested first, because at[1] and at[2] may lie past the end of a short list.
            CHECK(at != room.states.end() && at + 2 < room.states.end() && at[1] == 47 && at[2] == 17);
            CHECK(room.args.resultFlag == 0);
            CHECK(gScript.halts == 0 && gScript.cleanups >= 1);
            return 0;
        },
        90));
    EXPECT_EQ(service.Requests("battletower/download"), 1u);
    // A new run reads save.bin back: the opponents, their room and the mark.
    ExpectClean(test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        CHECK(SaveData_LoadCurrent(save) != 0);
        FacilityDownloads *downloads = SaveData_GetFacilityDownloads(save);
        const std::vector<u8> bytes = Downloads(save);
        for (u32 i = 0; i < FACILITY_DOWNLOADED_OPPONENTS_SIZE; i++) {
            CHECK(bytes[kDownloadsOpponentsAt + i] == RoomByte(kOwnRank, 2, i));
        }
        CHECK(FacilityDownloads_HasData(downloads));
        u8 where[2];
        FacilityDownloads_GetOpponentsRoom(downloads, where);
        CHECK(where[0] == kOwnRank && where[1] == 2);
        CHECK(FacilityDownloads_IsRoomMarked(downloads, kOwnRank, 2, kToday));
        CHECK(!FacilityDownloads_IsRoomMarked(downloads, kOwnRank, 3, kToday));
        // The facility's ranked battles meet these opponents: battle n the
        // n-th downloaded record (its trainer class at byte 201 of 228).
        static BattleTower tower;
        // Records are 228 bytes long, so the class of battle 1 is at byte 201, of battle 3 at 657
        // and of battle 7 at 1569. By RoomByte that gives 78, 22 and 166, three different values,
        // so a wrong record would be noticed.
        for (const u8 battle : { 1, 3, 7 }) {
            tower = {};
            tower.mode = TOWER_MODE_RANKED;
            tower.battleNumber = battle;
            tower.partySize = 3;
            tower.heapId = HEAP_ID_APPLICATION;
            FacilityF_PrepareOpponents(&tower, save);
            CHECK(tower.opponents[0].trainer.trainerId == FACILITY_DOWNLOADED_TRAINER_ID);
            CHECK(tower.opponents[0].trainer.trainerClass == RoomByte(kOwnRank, 2, 228u * (battle - 1u) + 201u));
        }
        return 0;
    }));
}

TEST(BattleRoom, ARoomAlreadyDownloadedTodayIsRefusedAndBBacksOut)
{
    Service service(kPortBase + 1);
    ASSERT_TRUE(service.process->Ready());
    ExpectClean(test::ForkRun(
        [] {
            Room room;
            RoomSetup s;
            s.port = kPortBase + 1;
            s.prepare = [](SaveData *save) {
                // Room 1 is the one the choice starts on, so a plain A picks a marked room. The
                // mark carries the date the scripted library reports, which makes it today's.
                FacilityDownloads_MarkRoom(SaveData_GetFacilityDownloads(save), kOwnRank, 1, kToday);
            };
            CHECK(Start(room, s) == 0);
            const std::vector<u8> saved = test::ReadSaveFile();
            CHECK(Connect(room) == 0);
            CHECK(room.Until(15));
            room.Press(SIM_BUTTON_A);
            CHECK(room.Until(14));
            CHECK(room.Until(15)); // the message, the choice again
            // State 20 on the way and no state 16 means that the room was turned down before a
            // download began. The request count of 0 at the end confirms it from the service's
            // side.
            CHECK(room.Seen(20) && !room.Seen(16));
            room.Press(SIM_BUTTON_B);
            CHECK(room.Until(22));
            for (int i = 0; i < 4; i++) {
                room.Frame();
            }
            room.Press(SIM_BUTTON_A); // yes, quit
            CHECK(room.UntilEnd());
            CHECK(room.args.resultFlag == 1);
            CHECK(test::ReadSaveFile() == saved);
            return 0;
        },
        60));
    EXPECT_EQ(service.Requests("battletower/download"), 0u);
}

TEST(BattleRoom, TheUploadSendsTheRecordForTheStoredRoomAndClearsFlagFive)
{
    Service service(kPortBase + 2);
    ASSERT_TRUE(service.process->Ready());
    ExpectClean(test::ForkRun(
        [] {
            Room room;
            RoomSetup s;
            s.port = kPortBase + 2;
            s.mode = BATTLE_ROOM_UPLOAD;
            s.prepare = [](SaveData *save) {
                std::vector<u8> opponents(FACILITY_DOWNLOADED_OPPONENTS_SIZE, 0x11);
                // The upload takes its rank and room from the stored opponents, here rank 3 and
                // room 7. Without them nothing is sent, as the case UploadWithoutOpponents shows.
                FacilityDownloads_StoreOpponents(SaveData_GetFacilityDownloads(save), opponents.data(), 3, 7);
                FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
                FacilityPlayer_UpdateFlag(player, 5, FACILITY_OP_SET);
                FacilityPlayer_SetValue(player, 4'321);
            };
            CHECK(Start(room, s) == 0);
            // In place of the overworld's record (registered at start-up).
            BattleRoomApp_RegisterRecordBuilder([](SaveData *, u32 selector, void *record) -> u32 {
                // The fill byte carries the selector, so the 0xA1 found in the uploaded body shows
                // that the record was asked for with selector 1.
                std::memset(record, static_cast<int>(0xA0 + selector), FACILITY_RECORD_SIZE);
                return 1;
            });
            CHECK(Connect(room) == 0);
            CHECK(room.UntilEnd());
            CHECK(room.Seen(27) && room.Seen(28));
            CHECK(room.args.resultFlag == 0);
            // Kept over a restart.
            SaveData *save = test::StartSaveContainer();
            CHECK(SaveData_LoadCurrent(save) != 0);
            CHECK(FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), 5, FACILITY_OP_READ) == 0);
            return 0;
        },
        60));
    const std::vector<u8> body = ReadFile(service.uploads);
    // The body is the 228-byte record and 11 bytes more. Rank and room are sent counting from 0,
    // so 3 and 7 arrive as 2 and 6, and the score of 4321 arrives as 4.
    ASSERT_EQ(body.size(), 239u);
    EXPECT_EQ(body[0], 0xA1);
    EXPECT_EQ(body[227], 0xA1);
    EXPECT_EQ(body[228], 2); // rank 3
    EXPECT_EQ(body[229], 6); // room 7
    EXPECT_EQ(body[230], 4); // the room score in thousands
}

TEST(BattleRoom, TheLeadersOfAnyRankAreChosenAndDownloadedWhileTheMessagePrints)
{
    Service service(kPortBase + 3);
    ASSERT_TRUE(service.process->Ready());
    ExpectClean(test::ForkRun(
        [] {
            Room room;
            RoomSetup s;
            s.port = kPortBase + 3;
            s.mode = BATTLE_ROOM_LEADERS;
            CHECK(Start(room, s) == 0);
            const std::vector<u8> before = Downloads(room.save);
            CHECK(Connect(room) == 0);
            CHECK(room.Until(31));
            u32 rank = 0;
            u32 chosen = 0;
            room.Press(SIM_BUTTON_DOWN); // below rank 1: rank 10
            BattleRoomApp_GetChoice(&rank, &chosen);
            CHECK(rank == 10);
            for (int i = 0; i < 20; i++) {
                room.Frame();
            }
            CHECK(test::CompareEachCompositorWithGolden([&] { room.Frame(); }, __FILE__,
                      "battle_room_rank_choice.png")
                == 0);
            room.Press(SIM_BUTTON_A);
            CHECK(room.Until(34));
            room.Press(SIM_BUTTON_DOWN); // room 4 of 4
            room.Press(SIM_BUTTON_A);
            CHECK(room.UntilEnd());
            // Here 36 follows 35 directly, without the extra state 47 that the opponents' download
            // passes through while its message prints.
            const auto at = std::find(room.states.begin(), room.states.end(), 35u);
            CHECK(at != room.states.end() && at + 1 < room.states.end() && at[1] == 36);
            CHECK(room.args.resultFlag == 0);
            const std::vector<u8> after = Downloads(room.save);
            for (u32 i = 0; i < FACILITY_DOWNLOADED_LEADERS_SIZE; i++) {
                // The service builds one run of bytes per room in which the leaders come after the
                // opponents, so their index starts at the opponents' size.
                CHECK(after[kDownloadsLeadersAt + i] == RoomByte(10, 4, FACILITY_DOWNLOADED_OPPONENTS_SIZE + i));
            }
            // The opponents and the marks stay as they were.
            CHECK(std::equal(before.begin(), before.begin() + 255, after.begin()));
            // Bytes 255 to 257 hold a set mark, the rank and the room of the stored leaders. Apart
            // from these three and the leaders' block, the record up to that block must be
            // unchanged.
            CHECK(after[255] == 1 && after[256] == 10 && after[257] == 4);
            CHECK(std::equal(before.begin() + 258, before.begin() + kDownloadsLeadersAt, after.begin() + 258));
            return 0;
        },
        90));
}

// A failure of the connection shows its code; A brings the question back.
TEST(BattleRoom, AFailedConnectionShowsItsCodeAndAsksAgain)
{
    ExpectClean(test::ForkRun(
        [] {
            Room room;
            gScript.connectStatus = HLX_INTERNET_FAILED;
            // No service is started for this test: the scripted connection fails before the room
            // could send a request.
            gScript.errorCode = -52'201;
            CHECK(Start(room, { .port = kPortBase + 4 }) == 0);
            CHECK(Connect(room) == 0);
            CHECK(room.Until(56));
            room.Frame();
            CHECK(test::CompareEachCompositorWithGolden([&] { room.Frame(); }, __FILE__, "battle_room_error.png")
                == 0);
            room.Press(SIM_BUTTON_A);
            CHECK(room.Until(1));
            CHECK(gScript.cleanups == 1 && gScript.halts == 0);
            room.Frame();
            room.Press(SIM_BUTTON_B); // no: the room ends
            CHECK(room.UntilEnd());
            CHECK(room.args.resultFlag == 1);
            return 0;
        },
        60));
}

TEST(BattleRoom, StartingConnectedOrWithALiveConnection)
{
    Service service(kPortBase + 5);
    ASSERT_TRUE(service.process->Ready());
    // Start-connected: no question, the connect at once.
    ExpectClean(test::ForkRun([] {
        Room room;
        // startConnected is the caller's wish to connect without asking. It differs from
        // gScript.connectedAtStart below, which stands for a connection that is already up.
        CHECK(Start(room, { .port = kPortBase + 5, .startConnected = 1 }) == 0);
        CHECK(room.Until(15));
        CHECK(!room.Seen(1) && room.Seen(3));
        return 0;
    }));
    // A connection already up: asked whether to end it; yes ends the room
    // through the disconnect.
    ExpectClean(test::ForkRun([] {
        Room room;
        gScript.connectedAtStart = true;
        CHECK(Start(room, { .port = kPortBase + 5 }) == 0);
        CHECK(room.Until(52));
        for (int i = 0; i < 4; i++) {
            room.Frame();
        }
        room.Press(SIM_BUTTON_A);
        CHECK(room.UntilEnd());
        // The single cleanup shows that the connection found at the start was ended once, through
        // state 41.
        CHECK(room.Seen(41) && gScript.cleanups == 1);
        CHECK(room.args.resultFlag == 1);
        return 0;
    }));
}

// The downloads record keeps a mark for 200 rooms: a count of 255 offers
// 200.
TEST(BattleRoom, AHugeRoomCountOffersTheRoomsTheRecordKeeps)
{
    Service service(kPortBase + 7, { "--exchange-reply", "battletower/roomnum=code:255" });
    ASSERT_TRUE(service.process->Ready());
    ExpectClean(test::ForkRun([] {
        Room room;
        CHECK(Start(room, { .port = kPortBase + 7 }) == 0);
        CHECK(Connect(room) == 0);
        CHECK(room.Until(15));
        // The choice starts on room 1, so one press down wraps to the last room on offer and the
        // chosen number is the count itself.
        room.Press(SIM_BUTTON_DOWN);
        u32 rank = 0;
        u32 chosen = 0;
        BattleRoomApp_GetChoice(&rank, &chosen);
        CHECK(chosen == FACILITY_ROOMS_MAX);
        return 0;
    }));
}

// The sign-in's library-fatal handling still halts; its other failures
// show the code.
TEST(BattleRoom, SignInFailuresShowTheirCodeAndOnlyTheLibrarysFatalTypesHalt)
{
    const struct {
        u32 type;
        u32 halts;
    } cases[] = { { 0, 0 }, { 4, 0 }, { 5, 1 }, { 7, 1 } };
    // A child for each case, so the halt count starts at 0 every time. The scripted halt only
    // counts and returns, which lets the room go on to state 56 even for types 5 and 7.
    for (const auto &c : cases) {
        ExpectClean(test::ForkRun([&] {
            Room room;
            gScript.authResult = HLX_ACCOUNT_FAILED;
            gScript.errorCode = -20'110;
            gScript.errorType = c.type;
            CHECK(Start(room, { .port = kPortBase + 6 }) == 0);
            CHECK(Connect(room) == 0);
            CHECK(room.Until(56));
            CHECK(gScript.halts == c.halts);
            return 0;
        }));
    }
}

// One row of kFaults: what the service does wrong and how the room must end. Rows are filled by
// position, and the trailing fields may be left out. The result is compared only for rows that do
// not save.
struct FaultCase {
    const char *name;
    std::vector<std::string> replies;
    u32 mode;
    s32 result;        // the room's last result
    u32 downloads;     // download requests the service saw
    bool saved;        // a save completed (the record changed)
    bool vanish = false; // the service is stopped as the room is chosen
    bool stored = false; // opponents of rank 3, room 1 in the record (and flag 5)
    u32 uploads = 0;     // upload bodies the service kept
};

// Kills the service and waits until its port refuses connections.
void StopService(pid_t pid, u16 port)
{
    // Runs in the room's child on a service that the test's process started. The signal takes
    // effect on its own time, so connections are tried until one is refused, for 200 tries 10 ms
    // apart; otherwise the room's next request could still be answered. A repeated call returns at
    // the first refusal.
    kill(pid, SIGKILL);
    for (int i = 0; i < 200; i++) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool refused = connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0;
        close(fd);
        if (refused) {
            return;
        }
        usleep(10'000);
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
const char *FaultName(const testing::TestParamInfo<FaultCase> &info)
{
    return info.param.name;
}

// A row's position sets its port: the first row gets 26610 and the last of the 21 gets 26630.
// Inserting a row moves the ports of those behind it, and 40 rows fit into the range.
const FaultCase kFaults[] = {
    // Busy without end: the first download and three repeats, then a
    // service error; busy once: repeated and saved.
    { "BusyWithoutEnd", { "battletower/download=code:2" }, BATTLE_ROOM_DOWNLOAD, -2, 4, false },
    { "BusyOnce", { "battletower/download=code:2*1" }, BATTLE_ROOM_DOWNLOAD, 0, 2, true },
    { "LeadersBusyWithoutEnd", { "battletower/download=code:2" }, BATTLE_ROOM_LEADERS, -2, 4, false },
    // The service gone as the room is chosen: mode 2 asks the room count
    // again, which fails too.
    { "ServiceVanishes", {}, BATTLE_ROOM_DOWNLOAD, -7, 0, false, true },
    { "LeadersServiceVanishes", {}, BATTLE_ROOM_LEADERS, -7, 0, false, true },
    { "DownloadClosed", { "battletower/download=close" }, BATTLE_ROOM_DOWNLOAD, -2, 1, false },
    { "RoomCountZero", { "battletower/roomnum=code:0" }, BATTLE_ROOM_DOWNLOAD, -2, 0, false },
    { "RoomCountShort", { "battletower/roomnum=size:0" }, BATTLE_ROOM_DOWNLOAD, -2, 0, false },
    { "DownloadHuge", { "battletower/download=size:65535" }, BATTLE_ROOM_DOWNLOAD, -2, 1, false },
    { "DownloadShort", { "battletower/download=size:2615" }, BATTLE_ROOM_DOWNLOAD, -2, 1, false },
    { "DownloadServiceError", { "battletower/download=code:5" }, BATTLE_ROOM_DOWNLOAD, -2, 1, false },
    { "DownloadServiceGone", { "battletower/download=exit" }, BATTLE_ROOM_DOWNLOAD, -2, 1, false },
    { "InfoUnexpected", { "battletower/info=code:2" }, BATTLE_ROOM_DOWNLOAD, -2, 0, false },
    { "InfoCodeThree", { "battletower/info=code:3" }, BATTLE_ROOM_DOWNLOAD, 1, 0, false },
    { "InfoSilent", { "battletower/info=silent" }, BATTLE_ROOM_DOWNLOAD, -2, 0, false },
    { "DownloadSilent", { "battletower/download=silent" }, BATTLE_ROOM_DOWNLOAD, -2, 1, false },
    // Uploads: refused, busy (not repeated), unexpected, and with no stored
    // opponents to name a room (nothing sent).
    { "UploadRefused", { "battletower/upload=code:4" }, BATTLE_ROOM_UPLOAD, -1, 0, false, false, true },
    { "UploadBusy", { "battletower/upload=code:2" }, BATTLE_ROOM_UPLOAD, -3, 0, false, false, true },
    { "UploadUnexpected", { "battletower/upload=code:3" }, BATTLE_ROOM_UPLOAD, -2, 0, false, false, true },
    { "UploadWithoutOpponents", {}, BATTLE_ROOM_UPLOAD, -2, 0, false },
    { "Uploaded", {}, BATTLE_ROOM_UPLOAD, 0, 0, true, false, true, 1 },
};
class BattleRoomFaults : public testing::TestWithParam<FaultCase> {};

// Mode 0 to room 1 (mode 2 to rank 10's room 1); the service answers as the
// case says. Without a completed save the record and save.bin stay.
TEST_P(BattleRoomFaults, EndInTheirMessageWithTheRecordAsItWas)
{
    const FaultCase &c = GetParam();
    // A port of its own per case: ctest runs each case in its own process.
    const auto row = std::find_if(std::begin(kFaults), std::end(kFaults),
        [&](const FaultCase &f) { return std::strcmp(f.name, c.name) == 0; });
    // GetParam gives a copy held by the framework and not the array's element, so the row is found
    // by its name. That is a second reason for names to be unique.
    const u16 at = static_cast<u16>(kPortBase + 10 + (row - std::begin(kFaults)));
    std::vector<std::string> replies;
    for (const std::string &r : c.replies) {
        replies.insert(replies.end(), { "--exchange-reply", r });
    }
    Service service(at, replies);
    ASSERT_TRUE(service.process->Ready());
    // Read before the fork, because the room's child has to stop a service that is not its own
    // child.
    const pid_t servicePid = service.process->Pid();
    const test::ChildResult r = test::ForkRun(
        [&] {
            Room room;
            RoomSetup s;
            s.port = at;
            s.mode = c.mode;
            if (c.stored) {
                s.prepare = [](SaveData *save) {
                    std::vector<u8> opponents(FACILITY_DOWNLOADED_OPPONENTS_SIZE, 0x22);
                    FacilityDownloads_StoreOpponents(SaveData_GetFacilityDownloads(save), opponents.data(), 3, 1);
                    FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), 5, FACILITY_OP_SET);
                };
            }
            CHECK(Start(room, s) == 0);
            // Both snapshots are taken after Start has saved and before the room is answered, so
            // they already contain what the prepare hook stored.
            const std::vector<u8> saved = test::ReadSaveFile();
            const std::vector<u8> before = Downloads(room.save);
            CHECK(Connect(room) == 0);
            const s32 choice = c.mode == BATTLE_ROOM_DOWNLOAD ? 15 : 31;
            // UntilEnd does not fit here, because the repeats and failures bring the room back to
            // its choices, and each has to be answered again. A round that presses a button runs
            // two frames.
            for (int frame = 0; frame < 8000 && room.process != nullptr; frame++) {
                const s32 state = BattleRoomApp_GetState();
                u32 rank = 0;
                u32 chosen = 0;
                BattleRoomApp_GetChoice(&rank, &chosen);
                // The service goes while the room choice is open, so the rank, standing and room
                // count were still answered and the next request is the first to fail.
                if (c.vanish && (state == 15 || state == 34)) {
                    StopService(servicePid, at);
                }
                // The leaders' list opens on rank 1, so one press down wraps to rank 10, which has
                // rooms, and the next round confirms it. In states 15 and 34, A takes the room the
                // choice stands on, room 1.
                if (state == choice || state == 34) {
                    // Rank 10 of mode 2 has rooms.
                    room.Press(state == 31 && rank != 10 ? SIM_BUTTON_DOWN : SIM_BUTTON_A);
                    continue;
                }
                room.Frame();
                if (frame % 4 == 0) {
                    usleep(500);
                }
            }
            CHECK(room.process == nullptr);
            CHECK(gScript.halts == 0);
            // Printed output is how the child hands its result to the test's process, which
            // searches for this line below. The states are there to help with a failed run.
            std::printf("result %d\nstates", room.failure);
            for (u32 st : room.states) {
                std::printf(" %u", st);
            }
            std::printf("\n");
            if (c.vanish && c.mode == BATTLE_ROOM_LEADERS) {
                // The failed download went back to the room count.
                const auto at = std::find(room.states.begin(), room.states.end(), 37u);
                // State 11 has to come after state 37, so the search starts at 37 and not at the
                // beginning, where the first room count would already match.
                CHECK(at != room.states.end() && std::find(at, room.states.end(), 11u) != room.states.end());
            }
            if (!c.saved) {
                CHECK(room.Seen(53) && room.Seen(54));
                CHECK(Downloads(room.save) == before);
                CHECK(test::ReadSaveFile() == saved);
                CHECK(room.args.resultFlag == 1);
                // Flag 5 is set only in the cases with stored opponents. There a failed upload
                // must leave it set, so that the upload is still pending.
                CHECK(!c.stored || FacilityPlayer_UpdateFlag(room.args.facilityPlayer, 5, FACILITY_OP_READ) == 1);
            } else {
                CHECK(room.args.resultFlag == 0);
            }
            return 0;
        },
        120);
    ExpectClean(r);
    if (!c.saved) {
        // The newline belongs to the search text; without it an expected -2 would also match a
        // number that merely begins with -2.
        EXPECT_NE(r.output.find("result " + std::to_string(c.result) + "\n"), std::string::npos) << r.output;
    }
    EXPECT_EQ(service.Requests("battletower/download"), c.downloads);
    if (c.downloads > 1) {
        // Each repeat asked the room count again first.
        EXPECT_EQ(service.Requests("battletower/roomnum"), c.downloads);
    }
    // The service keeps 239 bytes per accepted upload. With none the file is empty or absent, and
    // both read as size 0.
    EXPECT_EQ(ReadFile(service.uploads).size(), c.uploads * 239u);
}

INSTANTIATE_TEST_SUITE_P(Service, BattleRoomFaults, testing::ValuesIn(kFaults), FaultName);

} // namespace
