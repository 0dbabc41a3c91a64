// A hostile chat server: malformed, over-long and fuzzed lines stay inside
// every buffer and end in a defined state; a vanished server gives state 5
// with code 3.
#include "chat_fixture.h"

namespace {

using namespace chattest;

// The empty callbacks give requests somewhere to answer to. These tests judge the holders and the
// state, not the answers.
void AnyKey(int, const char *, int, const char *, const char *, void *)
{
}
// A failed list arrives with a count of 0, in which case none of the arrays is read.
void AnyList(int, int count, const char **names, const char **topics, const int *users, void *)
{
    for (int i = 0; i < count; i++) {
        // Touch every entry, so a bad pointer shows.
        volatile size_t n = std::strlen(names[i]) + std::strlen(topics[i]) + static_cast<size_t>(users[i]);
        (void)n;
    }
}
void AnyUsers(int, const char *, int, const int *, void *)
{
}
void AnyMode(int, const char *, const HLXi_LobbyChannelMode *, void *)
{
}

// All lines travel over a single connection, so each one also has to leave the parser in order for
// the lines behind it.
TEST(LobbyChatHostile, MalformedLinesAreSkippedOrIgnored)
{
    test::TempDir dir;
    auto service = StartService(dir,
        "start join #GSP!plaza!R!room N_801_1\n"
        "utm #GSP!plaza!R!room long 2000\n"
        "utm #GSP!plaza!R!room raw :N_801_1!u@h UTM %me :ab\\0cd\n"
        "utm #GSP!plaza!R!room raw :SERVER 704 %me #GSP!plaza!R!room * 99999 :\\\\k\\\\v\n"
        "utm #GSP!plaza!R!room raw :SERVER 704 %me\n"
        "utm #GSP!plaza!R!room raw :SERVER 322 %me\n"
        "utm #GSP!plaza!R!room raw :SERVER 323 %me\n"
        "utm #GSP!plaza!R!room raw :SERVER 353 %me = #GSP!plaza!R!room :N_5_1 nobody N_x_1 @\n"
        "utm #GSP!plaza!R!room raw :SERVER 366 %me #GSP!plaza!R!room\n"
        "utm #GSP!plaza!R!room raw :N_801_1!u@h JOIN\n"
        "utm #GSP!plaza!R!room raw :N_9_1!u@h PART #GSP!plaza!R!room\n"
        "utm #GSP!plaza!R!room raw :SERVER 999 %me :unknown\n"
        "utm #GSP!plaza!R!room raw :SERVER 324 %me #\n"
        "utm #GSP!plaza!R!room raw :x UTM # :short name\n"
        "utm #GSP!plaza!R!room raw ::::\n"
        "utm #GSP!plaza!R!room raw :SERVER 702 #GSP!plaza!R!room * :\\\\a\n"
        "utm #GSP!plaza!R!room utm %me N_801_1 sentinel\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(800));
        CHECK(Enter("room") == 1);
        gEvents.log.clear();
        // Left open so that the stray list end in the script has a request to answer.
        CHECK(ZVQ_LobbyChatListChannels("x", AnyList, nullptr) == 0);
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
        // The sentinel is scripted last, so its arrival means that every malformed line before it
        // has been read.
        CHECK(StepUntil([] { return Logged("pm 801 sentinel"); }));
        // None of the lines may cost the connection, not even the one of 2000 characters.
        CHECK(ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_READY);
        // The NUL ends the text; the key pair without a value has an empty one.
        const std::vector<std::string> expected { "pm 801 ab", "key room -1 a=", "pm 801 sentinel" };
        for (const std::string &l : gEvents.log) {
            std::printf("event: %s\n", l.c_str());
        }
        CHECK(gEvents.log == expected);
        // The unasked user list made N_5_1 known to the client, not a member
        // of the layer; the stray list end answered the list request.
        CHECK(!IsMember("room", 5));
        CHECK(ZVQ_LobbyChatGetContext()->holders.empty());
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatHostile, AnEndlessLineOrAVanishedServerEndsInStateFive)
{
    struct Case {
        const char *name;
        const char *action;
    };
    // An over-long line is fatal only when it never seems to end: the 2000 characters in the test
    // above are skipped, while 9000 close the connection just as a drop does.
    const Case cases[] = { { "endless line", "long 9000" }, { "vanished", "drop" } };
    for (const Case &k : cases) {
        test::TempDir dir;
        auto service = StartService(dir, std::string("utm #GSP!plaza!R!room ") + k.action + "\n");
        ASSERT_TRUE(service->Ready());
        ExpectChild([] {
            CHECK(StartStack() == 0);
            CHECK(ConnectReady(810));
            CHECK(Enter("room") == 1);
            // Sent directly before the message that brings the connection down, without waiting
            // for its answer, so that a holder can be open when the loss comes.
            CHECK(ZVQ_LobbyChatRequestKey("room", -1, "k", AnyKey, nullptr) == 0);
            CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
            CHECK(StepUntil([] { return ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_ERROR; }));
            CHECK(ZVQ_LobbyChatGetErrorCode() == ZVQ_LOBBY_CHAT_ERROR_CONNECTION);
            // The pending key request was failed while the context was live.
            CHECK(ZVQ_LobbyChatGetContext()->holders.empty());
            CHECK(ZVQ_LobbyChatDisconnect() == 0);
            // Ending a context that has lost its connection needs no further steps.
            CHECK(ZVQ_LobbyChatGetContext() == nullptr);
            CHECK(lobbytest::gHeap.live == 0);
            return 0;
        });
    }
}

// The fuzzed lines follow no script that could be compared, so the test checks what must hold
// whatever they contained: the state, the error code and the ties between users and channels.
TEST(LobbyChatHostile, AHundredThousandFuzzedLinesEndInADefinedState)
{
    test::TempDir dir;
    // The drop behind the fuzzed lines gives the run a certain end, so the error state is reached
    // even if no fuzzed line breaks the connection itself.
    auto service = StartService(dir, "start join #GSP!plaza!R!room N_5_1\nstart join #GSP!plaza!R!room N_6_1\n"
                                     "utm #GSP!plaza!R!room fuzz 100000 2027 #GSP!plaza!R!room\n"
                                     "utm #GSP!plaza!R!room drop\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(820));
        CHECK(Enter("room") == 1);
        // One request of each kind is opened first, so that fuzzed answers can meet a holder of
        // every type.
        CHECK(ZVQ_LobbyChatRequestKey("room", -1, "k", AnyKey, nullptr) == 0);
        CHECK(ZVQ_LobbyChatListChannels("*", AnyList, nullptr) == 0);
        CHECK(ZVQ_LobbyChatListUsers("room", AnyUsers, nullptr) == 0);
        CHECK(ZVQ_LobbyChatRequestChannelMode("room", AnyMode, nullptr) == 0);
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
        CHECK(StepUntil([] { return ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_ERROR; }, 40000));
        // Must be the connection code: a memory code here would mean that some line drove the
        // layer out of memory.
        CHECK(ZVQ_LobbyChatGetErrorCode() == ZVQ_LOBBY_CHAT_ERROR_CONNECTION);
        // Every user the layer still knows is a member of one of its
        // channels, and every member is known.
        const ZVQ_LobbyChatContext *c = ZVQ_LobbyChatGetContext();
        // Looks for users left over after their last channel, which would stay in the table until
        // the disconnect.
        for (const auto &[id, nick] : c->users) {
            bool member = false;
            for (const auto &[name, channel] : c->channels) {
                member = member || channel.members.count(id) != 0;
            }
            CHECK(member);
        }
        // The opposite direction: a member whose id has no entry in the user table could not be
        // turned into a nick.
        for (const auto &[name, channel] : c->channels) {
            for (s32 id : channel.members) {
                CHECK(c->users.count(id) != 0);
            }
        }
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

} // namespace
