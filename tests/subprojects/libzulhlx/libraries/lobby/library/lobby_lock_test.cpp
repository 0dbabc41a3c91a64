// Locks before the timetable's delay: a room that holds 19 entered others
// locks at once, and a lock message heard while still entering makes the
// player lock as soon as he is in the room. Either way he locks the room
// for everybody: his own lock message reaches the channel.
#include "library_fixture.h"

namespace {

using namespace lobbylib;

TEST(LobbyLock, AFullRoomOrAnEarlyLockMessageLocksBeforeTheDelay)
{
    struct Case {
        const char *name;
        int bots;
        bool lockMessage; // a member's lock message as the player joins
    };
    const Case cases[] = {
        { "full room", 19, false },
        { "lock message while entering", 1, true },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const std::string room = "early";
        const std::string channel = std::string(kPrefix) + "M!" + room;
        std::string scenario;
        for (int i = 0; i < k.bots; i++) {
            scenario += BotLines(room, 601 + i);
        }
        if (k.lockMessage) {
            const u8 zeros[4] = {};
            scenario += "joined " + channel + " utm " + channel + " N_601_1 0 6 B S 0 _  " + Encode(zeros, 4) + "\n";
        }
        // The player's first message to the room is his lock message.
        scenario += "utm " + channel + " utm " + channel + " N_601_1 0 6 S A 1 _  locked too\n";
        test::TempDir dir;
        // A timetable of ten minutes' delay and no events.
        std::string reply(4 + 16, '\0');
        reply[4] = static_cast<char>(600 & 0xFF);
        reply[5] = static_cast<char>(600 >> 8);
        test::WriteFile(dir.file("schedule.bin"), reply);
        auto service = StartService(dir, scenario, { "--lobby-web-reply", "getSchedule=" + dir.file("schedule.bin") });
        ASSERT_TRUE(service->Ready());
        ExpectChild([&k] {
            CHECK(StartStack() == 0);
            // A slower service clock: the entry's minute for 19 members'
            // records holds under load.
            gFramesPerSecond = 25;
            CHECK(Start(500, Profile(9)) == 0);
            CHECK(StepUntil([] { return State() == 8 || State() == 10; }, 30000));
            CHECK(State() == 8);
            CHECK(ZVQ_LobbyGetContext()->schedule.lockDelay == 600);
            s32 ids[ZVQ_LOBBY_ROOM_SIZE] = {};
            u32 others = ZVQ_LOBBY_ROOM_SIZE;
            CHECK(ZVQ_LobbyGetUserIdList(ids, &others) == 0 && others == static_cast<u32>(k.bots));
            const s64 inRoom = gNow;
            CHECK(StepUntil([] { return Logged("event 0") && Logged("text 601 0 1 locked too"); }));
            CHECK(Count("event") == 1);
            ZVQ_LobbyTimeRecord time {};
            CHECK(ZVQ_LobbyGetTime(&time) == 0 && time.lockTime != 0);
            CHECK(time.lockTime - time.baseTime < 600 && gNow - inRoom < 60);
            CHECK(ZVQ_LobbyGetContext()->schedule.lockRequested == 0);
            CHECK(ShutDown());
            CHECK(lobbytest::gHeap.live == 0);
            return 0;
        });
    }
}

} // namespace
