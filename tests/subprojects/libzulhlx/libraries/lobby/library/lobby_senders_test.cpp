// Who reaches the game: a member who has joined but not yet published his
// records is heard of only once he is entered (his keys, texts and
// recruits are dropped until then, the channel's own keys are not, and
// his leaving is silent); the player's own recruit coming back from the
// room is never reported.
#include "library_fixture.h"

namespace {

using namespace lobbylib;

std::string Recruit(const char *name)
{
    std::vector<u8> record(ZVQ_LOBBY_RECRUIT_SIZE, 0x33);
    std::memset(record.data() + ZVQ_LOBBY_RECRUIT_NAME_AT, 0, ZVQ_LOBBY_RECRUIT_SIZE - ZVQ_LOBBY_RECRUIT_NAME_AT);
    std::memcpy(record.data() + ZVQ_LOBBY_RECRUIT_NAME_AT, name, std::strlen(name));
    return "0 6 B S 1 _  " + Encode(record.data(), ZVQ_LOBBY_RECRUIT_SIZE);
}

std::string Value(const char *text)
{
    return Encode(text, static_cast<u32>(std::strlen(text)));
}

TEST(LobbySenders, MembersNotYetEnteredAndThePlayerHimselfAreNotHeard)
{
    const std::string channel = std::string(kPrefix) + "M!senders";
    const std::string late = "N_603_1";
    std::string scenario = BotLines("senders", 601);
    // The player's text to the room: member 603 joins and speaks before
    // publishing, the player's own recruit echoes back, then the channel
    // and the entered member 601 speak.
    const std::string first = "utm " + channel + " ";
    scenario += first + "join " + channel + " " + late + "\n";
    scenario += first + "join " + channel + " N_604_1\n";
    scenario += first + "part " + channel + " N_604_1\n";
    scenario += first + "key " + channel + " " + late + " g_early " + Value("early") + "\n";
    scenario += first + "utm " + channel + " " + late + " 0 6 S A 1 _  early text\n";
    scenario += first + "utm " + channel + " " + late + " " + Recruit("R603") + "\n";
    scenario += first + "utm " + channel + " %me " + Recruit("R500") + "\n";
    scenario += first + "key " + channel + " * g_chan " + Value("chan") + "\n";
    scenario += first + "utm " + channel + " N_601_1 " + Recruit("R601") + "\n";
    scenario += first + "key " + channel + " N_601_1 g_ok " + Value("ok") + "\n";
    // The player's text to member 601: 603 publishes his records.
    const std::string bot = BotLines("senders", 603);
    for (const char *key : { " b_lib_u_system ", " b_lib_u_user " }) {
        const size_t at = bot.find(key);
        const size_t from = bot.rfind('\n', at) + 1;
        scenario += "utm N_601_1 " + bot.substr(from + 6, bot.find('\n', at) - from - 6) + "\n";
    }
    // The player's text to member 603, now entered: his key and text arrive.
    scenario += "utm " + late + " key " + channel + " " + late + " g_late " + Value("late") + "\n";
    scenario += "utm " + late + " utm " + channel + " " + late + " 0 6 S A 1 _  late text\n";
    scenario += "utm " + late + " part " + channel + " " + late + "\n";
    test::TempDir dir;
    auto service = StartService(dir, scenario);
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
        CHECK(State() == 8);
        CHECK(ZVQ_LobbySendChannelText(0, 1, "go") == 0);
        CHECK(StepUntil([] { return Logged("data 1 1 0 601 g_ok ok"); }));
        CHECK(Logged("data 1 1 0 -1 g_chan chan") && Logged("recruit 601 R601"));
        CHECK(Count("data 1 1 0 603") == 0 && Count("text 603") == 0 && Count("recruit 603") == 0);
        CHECK(Count("recruit 500") == 0 && Count("userEntered 603") == 0);
        CHECK(ZVQ_LobbyGetContext()->users.FindUser(603) != nullptr);
        CHECK(ZVQ_LobbyGetContext()->users.FindUser(604) == nullptr && Count("userLeft") == 0);
        CHECK(ZVQ_LobbySendUserText(601, 1, "publish") == 0);
        CHECK(StepUntil([] { return Logged("userEntered 603 5 152"); }));
        CHECK(ZVQ_LobbySendUserText(603, 1, "speak") == 0);
        CHECK(StepUntil([] { return Logged("userLeft 603"); }));
        CHECK(Logged("text 603 0 1 late text") && Logged("data 1 1 0 603 g_late late"));
        CHECK(ZVQ_LobbyGetContext()->users.FindUser(603) == nullptr && Count("userLeft") == 1);
        CHECK(Count("data 1 1 0 603 g_early") == 0 && Count("recruit 500") == 0);
        CHECK(ShutDown());
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

} // namespace
