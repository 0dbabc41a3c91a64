// Two members in one room, each the library in a process of its own: the
// second finds the first one's room and takes its time and timetable, the
// lock reaches both and both fire the same events, a recruit is repeated,
// texts reach the channel and one player alone; sub channels and keys.
#include "library_fixture.h"

#include <sys/stat.h>

namespace {

using namespace lobbylib;

// Any successful stat counts, so an empty file is already a signal.
bool Exists(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The two members share no memory, so the files in the test's directory are their only signals to
// each other. The text is optional because most marks only need to exist.
void Mark(const std::string &path, const std::string &text = "")
{
    test::WriteFile(path, text);
}

// Builds the web reply: four zero bytes, then the image with a 16-byte header and 8 bytes per
// record, low byte first. The record count sits in byte 14. Record 1 starts at 16 + 8 = 24, with
// its time in bytes 24 to 27 and its event in 28 to 31.
std::string ScheduleReply(u32 lockDelay)
{
    // Events out of order, two of equal time: they fire 11, 12, 13.
    const u32 records[3][2] = { { 2, 12 }, { 1, 11 }, { 2, 13 } };
    std::string image(16 + 3 * 8, '\0');
    for (int i = 0; i < 4; i++) {
        image[i] = static_cast<char>(lockDelay >> (8 * i));
    }
    image[8] = 1;
    image[12] = 3;
    image[13] = 4;
    image[14] = 3;
    for (int r = 0; r < 3; r++) {
        for (int w = 0; w < 2; w++) {
            for (int i = 0; i < 4; i++) {
                image[16 + 8 * r + 4 * w + i] = static_cast<char>(records[r][w] >> (8 * i));
            }
        }
    }
    return std::string(4, '\0') + image;
}

// Keeps the order of the log, so comparing the result with a list checks the firing order as well
// as the set. The space in the prefix keeps out other entries that merely begin with the same
// letters.
std::vector<std::string> Events()
{
    std::vector<std::string> events;
    for (const std::string &l : gHeard.log) {
        if (l.rfind("event ", 0) == 0) {
            events.push_back(l);
        }
    }
    return events;
}

// The marks set the order: a8 lets the second member start, b8 tells the first that he is in the
// room, bdone lets the first stop his recruit, and arepublished lets the second check the lock
// after the timetable was stored again.
TEST(LobbyMembers, TwoMembersShareTheRoomTheLockTheEventsRecruitsAndTexts)
{
    test::TempDir dir;
    test::WriteFile(dir.file("schedule.bin"), ScheduleReply(60));
    auto service = StartService(dir, "", { "--lobby-web-reply", "getSchedule=" + dir.file("schedule.bin") });
    ASSERT_TRUE(service->Ready());
    const std::string a8 = dir.file("a8");
    const std::string b8 = dir.file("b8");
    const std::string bDone = dir.file("bdone");
    const std::string aStopped = dir.file("astopped");
    const std::string aRepublished = dir.file("arepublished");
    // Event 0 comes from the lock itself and precedes the timetable's own events.
    const std::vector<std::string> expectedEvents { "event 0", "event 11", "event 12", "event 13" };
    auto first = [&]() -> int {
        CHECK(StartStack() == 0);
        gFramesPerSecond = 25;
        CHECK(Start(500, Profile(1)) == 0);
        // Waiting for 10 as well as 8 makes a run that ends in 10 fail at the next check instead
        // of using up the whole limit.
        CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
        CHECK(State() == 8);
        // Hands over the clock as decimal text, which the second member reads back with atoll.
        Mark(a8, std::to_string(gNow));
        CHECK(StepUntil([&] { return Exists(b8); }, 25000));
        CHECK(StepUntil([] { return Logged("userEntered 501 5 152"); }));
        u8 record[ZVQ_LOBBY_RECRUIT_SIZE];
        std::memset(record, 0x5A, sizeof record);
        CHECK(ZVQ_LobbyStartRecruit(record) == 0);
        // The call writes into the caller's record: byte 48 becomes the M of the name that the
        // second member logs as M500_, while byte 67 keeps its fill. A second start is refused
        // with 4 while the recruit runs.
        CHECK(record[48] == 'M' && record[67] == 0x5A);
        CHECK(ZVQ_LobbyStartRecruit(record) == 4);
        CHECK(ZVQ_LobbySendUserText(501, 7, "to you alone") == 0);
        CHECK(ZVQ_LobbySendUserText(-1, 7, "nobody") == 3);
        CHECK(ZVQ_LobbySendChannelText(0, 8, "to the room") == 0);
        const u8 bytes[5] = { 1, 2, 3, 4, 5 };
        CHECK(ZVQ_LobbySendChannelBinary(0, 9, bytes, sizeof bytes) == 0);
        CHECK(ZVQ_LobbySendChannelText(1, 8, "no sub channel") == 5);
        // A game key of the channel and one of the own user.
        CHECK(ZVQ_LobbySetChannelData(-1, 0, "g_topic", reinterpret_cast<const u8 *>("hello"), 5) == 0);
        // The first argument names the owner of the key: -1 is the channel, 500 the player. The
        // second member's log shows the same number before the key's name.
        CHECK(ZVQ_LobbySetChannelData(500, 0, "g_mine", reinterpret_cast<const u8 *>("mine"), 4) == 0);
        // Probes the size limit from both sides: 297 bytes are accepted, 301 are refused with 3.
        std::vector<u8> big(297, 1);
        CHECK(ZVQ_LobbySetChannelData(-1, 0, "g_big", big.data(), 297) == 0);
        big.resize(301);
        CHECK(ZVQ_LobbySetChannelData(-1, 0, "g_big", big.data(), 301) == 3);
        // The recruit must run until the second member has heard it twice, so it is stopped only
        // after his mark.
        CHECK(StepUntil([&] { return Exists(bDone); }, 40000));
        CHECK(ZVQ_LobbyStopRecruit() == 0);
        CHECK(ZVQ_LobbyStopRecruit() == 4);
        Mark(aStopped);
        CHECK(StepUntil([] { return Events().size() == 4; }, 20000));
        // Exit code 2 means that four events came, but not the expected ones in the expected
        // order.
        if (Events() != expectedEvents) {
            return 2;
        }
        // A timetable stored after the lock must not unlock the room.
        {
            const ZVQ_Bytes image = ZVQ_LobbySchedule_ToBytes(&ZVQ_LobbyGetContext()->schedule);
            CHECK(ZVQ_LobbySetChannelData(-1, 0, "b_lib_c_lobby", image.data(), static_cast<u32>(image.size())) == 0);
        }
        Mark(aRepublished);
        // Goes on stepping before the shutdown, so that the stored timetable can reach the second
        // member while this one is still there.
        StepFor(300);
        CHECK(ShutDown());
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    };
    auto second = [&]() -> int {
        // Waits for the first member, then starts with his clock.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
        // The file can exist before its text is written, so an empty one counts as not ready;
        // atoll would turn it into clock 0.
        while (!Exists(a8) || test::ReadFile(a8).empty()) {
            if (std::chrono::steady_clock::now() > end) {
                return 3;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CHECK(StartStack() == 0);
        gFramesPerSecond = 25;
        // Both the variable and the service clock take the first member's time before the start,
        // so the two members' times can be compared.
        gNow = std::atoll(test::ReadFile(a8).c_str());
        gClock->Set(gNow);
        CHECK(Start(501, Profile(2)) == 0);
        CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
        CHECK(State() == 8);
        Mark(b8);
        // He sees the first member entered, with the room's time and timetable.
        CHECK(Logged("userEntered 500 5 152"));
        const ZVQ_LobbyContext *c = ZVQ_LobbyGetContext();
        // The channel's name carries the id 500, which shows that he joined the first member's
        // room and did not open one of his own.
        CHECK(c->mainChannelBase.rfind("C500_", 0) == 0);
        CHECK(c->schedule.events.size() == 3 && c->schedule.lockDelay == 60);
        // A text to one player is logged with 5 where a channel text has its sub channel, here 0.
        // The binary entry ends with the length, 5 bytes.
        CHECK(StepUntil([] {
            return Count("recruit 500 M500_") >= 2 && Logged("text 500 5 7 to you alone") &&
                Logged("text 500 0 8 to the room") && Logged("binary 500 0 9 5") &&
                Logged("data 1 1 0 -1 g_topic hello") && Logged("data 1 1 0 500 g_mine mine");
        }, 30000));
        // Sub channels: entering, its state, and leaving.
        CHECK(ZVQ_LobbyEnterSubChannel(0) == 3);
        // The second request comes before any step, while sub channel 3 is still being entered,
        // and is refused with 4. The state goes from 1 to 2 once the entry is logged, and back to
        // 0 on leaving.
        CHECK(ZVQ_LobbyEnterSubChannel(3) == 0);
        CHECK(ZVQ_LobbyEnterSubChannel(4) == 4);
        CHECK(ZVQ_LobbyGetSubChannelState() == 1);
        CHECK(StepUntil([] { return Logged("channelEntered 1 3"); }));
        CHECK(ZVQ_LobbyGetSubChannelState() == 2);
        CHECK(ZVQ_LobbySendChannelText(3, 1, "sub") == 0);
        CHECK(ZVQ_LobbyLeaveSubChannel() == 0);
        CHECK(ZVQ_LobbyLeaveSubChannel() == 4);
        CHECK(ZVQ_LobbyGetSubChannelState() == 0);
        // Set only after the recruits and texts were heard, since the first member stops his
        // recruit on it; the end of the recruit can be awaited only afterwards.
        Mark(bDone);
        CHECK(StepUntil([] { return Logged("recruitEnded 500"); }, 20000));
        CHECK(StepUntil([] { return Events().size() == 4; }, 20000));
        if (Events() != expectedEvents) {
            return 2;
        }
        // Time and lock as the game reads them.
        ZVQ_LobbyTimeRecord time {};
        CHECK(ZVQ_LobbyGetTime(&time) == 0 && time.lockTime != 0 && time.baseTime != 0);
        // Without this wait the lock could be checked before the timetable was stored again, and
        // the check would prove nothing.
        CHECK(StepUntil([&] { return Exists(aRepublished); }, 20000));
        StepFor(300);
        CHECK(ZVQ_LobbyGetContext()->schedule.state == ZVQ_LOBBY_SCHEDULE_LOCKED);
        StepFor(300);
        CHECK(ShutDown());
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    };
    const auto results = test::ForkRunSideBySide({ first, second }, 90);
    ASSERT_EQ(results.size(), 2u);
    // The results stand in the order in which the members were passed; the output of a failed one
    // is shown with the failure.
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_TRUE(results[1].exited && results[1].exitCode == 0) << results[1].output;
}

} // namespace
