// Channels and members of the chat layer: the user limit, joins before and
// after the first user list, renicks, leaving, kicks, private messages and
// flood notices, and two players in one channel.
#include "chat_fixture.h"

namespace {

using namespace chattest;

// The layer takes base names such as "room", but the peer in these tests talks through ChatClient
// directly, which wants the fixture's prefix in front of the name.
std::string Full(const char *base)
{
    return std::string(kPrefix) + base;
}

// The three cases share one connection, so each has to leave the layer without a channel and the
// server's channel without a limit before the next one starts.
TEST(LobbyChatChannel, TheLayersUserLimitRefusesAFullChannel)
{
    test::TempDir dir;
    auto service = StartService(dir, "start join #GSP!plaza!R!full N_1_1\nstart join #GSP!plaza!R!full N_2_1\n"
                                     "start join #GSP!plaza!R!full N_3_1\nstart join #GSP!plaza!R!full N_4_1\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(500));
        struct Case {
            s32 limit;
            int success;
            int result;
            s32 serverLimit; // what the mode request reads back after the enter
        };
        // Four bots and the player: five users.
        const Case cases[] = { { 4, 0, 2, 0 }, { 5, 1, 0, 5 }, { 0, 1, 0, 0 } };
        // Traced with five users: limit 4 is too small, so the enter fails with result 2 and
        // nothing stays behind; limit 5 just fits and is written to the server's mode, which reads
        // back 5; limit 0 stands for no limit and the mode stays at 0.
        for (const Case &k : cases) {
            // The two successful cases both log "enter full 1 0", so without this reset the last
            // one could pass on the line of the case before.
            gEvents.log.clear();
            CHECK(Enter("full", k.limit) == k.success);
            CHECK(gEvents.enterResult == k.result);
            CHECK(Logged("enter full " + std::to_string(k.success) + " " + std::to_string(k.result)));
            CHECK(ZVQ_LobbyChatIsInChannel("full") == (k.success == 1));
            CHECK(IsMember("full", 500) == (k.success == 1));
            if (k.success == 1) {
                // The layer's limit makes no join callbacks for the bots
                // known from the list.
                CHECK(IsMember("full", 4) && HasUser(4, "N_4_1"));
                // Static because the callback below has no captures and so can become a plain
                // function pointer; it can reach only statics and globals. The initializer of
                // calls runs once, which is why it is set back to 0 on each pass.
                static HLXi_LobbyChannelMode mode;
                static int calls = 0;
                calls = 0;
                CHECK(ZVQ_LobbyChatRequestChannelMode("full",
                          [](int success, const char *, const HLXi_LobbyChannelMode *m, void *) {
                              calls++;
                              if (success == 1) {
                                  mode = *m;
                              }
                          },
                          nullptr) == 0);
                // The 0 returned by the request only says that it went out. The answer arrives in
                // a later step, and mode must not be read before that.
                CHECK(StepUntil([] { return calls == 1; }));
                CHECK(mode.userLimit == k.serverLimit);
                CHECK(ZVQ_LobbyChatLeaveChannel("full") == 0);
                CHECK(!ZVQ_LobbyChatIsInChannel("full"));
                // The leave takes effect in the layer inside the call: with no other channel
                // joined, no user is left, not even the player's own entry.
                CHECK(ZVQ_LobbyChatGetContext()->users.empty());
                // The server learns of the leave only over the connection, so some steps are run
                // before the channel is entered again.
                StepFor(100);
                if (k.serverLimit != 0) {
                    // Take the limit back off for the next case.
                    const HLXi_LobbyChannelMode none {};
                    // Only the case with limit 5 gets here. The bots stay in the channel, so its
                    // mode outlives the player's leave; the player enters without a limit, sends
                    // an all-zero mode and leaves again.
                    CHECK(Enter("full", 0) == 1);
                    CHECK(ZVQ_LobbyChatSetChannelMode("full", &none) == 0);
                    CHECK(ZVQ_LobbyChatLeaveChannel("full") == 0);
                    StepFor(100);
                }
            }
            // Also checked after the refused enter, which must not leave a half-made channel entry
            // in the context.
            CHECK(ZVQ_LobbyChatGetContext()->channels.empty());
        }
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        // Only meaningful after the disconnect, since the running context itself holds blocks from
        // this heap.
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatChannel, JoinsAreSilentBeforeTheFirstUserListAndReportedAfter)
{
    test::TempDir dir;
    // The names line fires while the player is still entering, so N_201_1 joins ahead of the first
    // user list. The utm lines wait for the "go" message sent further down and run in the order
    // written.
    auto service = StartService(dir, "names #GSP!plaza!R!room join #GSP!plaza!R!room N_201_1\n"
                                     "utm #GSP!plaza!R!room join #GSP!plaza!R!room N_202_1\n"
                                     "utm #GSP!plaza!R!room join #GSP!plaza!R!room N_201_2\n"
                                     "utm #GSP!plaza!R!room join #GSP!plaza!R!room guest\n"
                                     "utm #GSP!plaza!R!room utm #GSP!plaza!R!room guest 0 6 S A 1 _  from a guest\n"
                                     "utm #GSP!plaza!R!room part #GSP!plaza!R!room N_202_1\n"
                                     "utm #GSP!plaza!R!room topic #GSP!plaza!R!room new topic\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(600));
        CHECK(Enter("room") == 1);
        CHECK(IsMember("room", 201) && HasUser(201, "N_201_1"));
        // The early join is entered in the member set and the user table, but the lobby gets no
        // join event for it.
        CHECK(!Logged("joined room 201"));
        gEvents.log.clear();
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
        // The topic change is the last scripted action, so once it is logged all earlier events
        // are in the log too and the whole log can be compared.
        CHECK(StepUntil([] { return Logged("topic room new topic"); }));
        // The renick comes as left then joined, under the same id; a nick
        // without an id is no member, but its message comes with id -1.
        const std::vector<std::string> expected { "joined room 202", "left room 201", "joined room 201",
            "msg room -1 0 6 S A 1 _  from a guest", "left room 202", "topic room new topic" };
        CHECK(gEvents.log == expected);
        // Id 201 survives its renick and now maps to the new nick, since members are kept by id
        // and not by nick.
        CHECK(HasUser(201, "N_201_2") && !IsMember("room", 202));
        // The user table is shared by all channels. 202 was in this room only, so its part removes
        // it from the table as well as from the member set.
        CHECK(ZVQ_LobbyChatGetContext()->users.count(202) == 0);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatChannel, JoinsBeyondTheLayersLimitAreHidden)
{
    test::TempDir dir;
    auto service = StartService(dir, "start join #GSP!plaza!R!room N_1_1\nstart join #GSP!plaza!R!room N_2_1\n"
                                     "utm #GSP!plaza!R!room join #GSP!plaza!R!room N_3_1\n"
                                     "utm #GSP!plaza!R!room join #GSP!plaza!R!room N_4_1\n"
                                     "utm #GSP!plaza!R!room utm %me N_1_1 done\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(100));
        // The limit counts the player too: two bots and the player take three of the four places,
        // so N_3_1 tests the last place and N_4_1 the first one beyond it.
        CHECK(Enter("room", 4) == 1);
        gEvents.log.clear();
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
        // The private message is scripted after both joins. When it has arrived, the join of 4 has
        // been handled as well, so its absence from the log means hidden and not late.
        CHECK(StepUntil([] { return Logged("pm 1 done"); }));
        // The fourth user fits the limit of 4; the fifth is not reported.
        const std::vector<std::string> expected { "joined room 3", "pm 1 done" };
        CHECK(gEvents.log == expected);
        // The hidden user is kept out of the member set too, not just out of the callbacks.
        CHECK(IsMember("room", 3) && !IsMember("room", 4));
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        return 0;
    });
}

TEST(LobbyChatChannel, LeavingDropsOnlyTheUsersOfThatChannel)
{
    test::TempDir dir;
    // 301 sits in both channels and 302 only in a, so leaving a has to treat them differently. 301
    // also changes its nick after joining, which leaves N_301_1 outdated.
    auto service = StartService(dir, "start join #GSP!plaza!R!a N_301_1\nstart join #GSP!plaza!R!b N_301_1\n"
                                     "start join #GSP!plaza!R!a N_302_1\n"
                                     // a stale nick of the player's own id
                                     "start join #GSP!plaza!R!a N_700_999\n"
                                     "start nick N_301_1 N_301_5\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(700));
        CHECK(Enter("a") == 1);
        CHECK(Enter("b") == 1);
        const std::string own = ZVQ_LobbyChatGetContext()->nick.c_str();
        CHECK(own != "N_700_999");
        // N_700_999 in channel a carries the player's own id 700. The table has one nick for each
        // id, and the stale one must not replace the nick the player is connected with.
        CHECK(HasUser(700, own.c_str()));
        CHECK(HasUser(301, "N_301_5") && HasUser(302, "N_302_1"));
        // Confirming compares the whole nick and not just the id inside it: id 301 is known, but
        // its current nick is N_301_5, so N_301_1 gives -1.
        CHECK(ZVQ_LobbyChatConfirmUserId("N_301_1") == -1);
        CHECK(ZVQ_LobbyChatConfirmUserId("N_301_5") == 301);
        CHECK(ZVQ_LobbyChatLeaveChannel("a") == 0);
        // Still a member of b, so 301 keeps its entry with the current nick, while 302 has no
        // channel left and is dropped.
        CHECK(HasUser(301, "N_301_5"));
        CHECK(ZVQ_LobbyChatGetContext()->users.count(302) == 0);
        CHECK(!ZVQ_LobbyChatIsInChannel("a") && ZVQ_LobbyChatIsInChannel("b"));
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatChannel, NickIdsFollowTheirRule)
{
    struct Case {
        const char *nick;
        s32 id;
    };
    // The id is the number in the second piece between underscores, with empty pieces skipped:
    // N__123_4 gives 123, while _7 has one piece only and gives -1. Reading stops at the first
    // character that is no digit, so 12ab gives 12. A zero, a piece without a number and
    // 99999999999, which does not fit in 32 bits, give -1; -5 is passed through, and 2147483647 is
    // the largest id that fits.
    const Case cases[] = { { "N_123_4", 123 }, { "N__123_4", 123 }, { "N_-5_1", -5 }, { "N_0_1", -1 },
        { "N_x_1", -1 }, { "N_12ab_1", 12 }, { "guest", -1 }, { "N_", -1 }, { "_7", -1 }, { "a_7", 7 },
        { "N_99999999999_1", -1 }, { "N_2147483647_1", 2147483647 }, { "", -1 } };
    // The nick rule is tested without a socket stack, service or context; the heap is all that is
    // set up.
    lobbytest::InstallHeap();
    for (const Case &k : cases) {
        // EXPECT goes on after a mismatch, and the nick is printed with it, so one run shows every
        // nick that breaks the rule.
        EXPECT_EQ(ZVQ_LobbyChatNickUserId(k.nick), k.id) << k.nick;
    }
}

TEST(LobbyChatChannel, PrivateMessagesAndFloodNotices)
{
    test::TempDir dir;
    auto service = StartService(dir,
        "start join #GSP!plaza!R!room N_801_1\n"
        "utm #GSP!plaza!R!room privmsg %me N_801_1 plain type is ignored\n"
        "utm #GSP!plaza!R!room utm %me N_801_1 0 6 S A 1 _  for you\n"
        "utm #GSP!plaza!R!room utm %me N_802_1 unconfirmed\n"
        "utm #GSP!plaza!R!room raw :SERVER!s@h PRIVMSG %me :Excess Flood :10\n"
        "utm #GSP!plaza!R!room raw :SERVER!s@h PRIVMSG %me :Excess Flood\n"
        "utm #GSP!plaza!R!room raw :SERVER!s@h PRIVMSG %me :Excess Flood : -3x\n"
        "utm #GSP!plaza!R!room raw :SERVER!s@h PRIVMSG %me :Other notice :5\n"
        "utm #GSP!plaza!R!room utm %me N_801_1 last\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(800));
        CHECK(Enter("room") == 1);
        gEvents.log.clear();
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
        CHECK(StepUntil([] { return Logged("pm 801 last"); }));
        // Four of the eight scripted messages make an event. The plain message from 801 is dropped
        // for its type and the one from 802 because that user shares no channel with the player. A
        // flood notice without a number and a notice with another text are ignored. In " -3x" the
        // blank is skipped and the x ends the number, giving -3.
        const std::vector<std::string> expected { "pm 801 0 6 S A 1 _  for you", "flood 10", "flood -3", "pm 801 last" };
        CHECK(gEvents.log == expected);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        return 0;
    });
}

TEST(LobbyChatChannel, TwoPlayersTalkInOneChannel)
{
    test::TempDir dir;
    auto service = StartService(dir, "start join #GSP!plaza!R!room N_901_1\nstart join #GSP!plaza!R!room N_902_1\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(900));
        CHECK(Enter("room") == 1);
        // The peer is a second client driven by the test itself. It sends and hears only while it
        // is serviced, so this function is passed to the waits that depend on it.
        auto peer = [] { ChatClient_Service(gPeer.handle); };
        CHECK(PeerJoin("N_950_1", "room"));
        // The wait matters for the private message below: it is addressed by id, and the layer
        // must have seen the join to know which nick 950 stands for.
        CHECK(StepUntil([] { return Logged("joined room 950"); }, 8000, peer));
        CHECK(IsMember("room", 901) && IsMember("room", 902) && IsMember("room", 950));
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "0 6 S A 1 _  hello all") == 0);
        CHECK(ZVQ_LobbyChatSendUserMessage(950, "0 6 S A 2 _  just you") == 0);
        CHECK(StepUntil([] { return gPeer.heard.size() == 2; }, 8000, peer));
        // The nick ends in a part taken from the clock, so the expected texts are built from the
        // one in use.
        const std::string own = ZVQ_LobbyChatGetContext()->nick.c_str();
        CHECK(gPeer.heard[0] == own + " 3 0 6 S A 1 _  hello all");
        CHECK(gPeer.heard[1] == "pm " + own + " 3 0 6 S A 2 _  just you");
        // The peer addresses the channel by its full name, yet the layer's event further down
        // carries the base name "room" and the id 950 taken from the peer's nick.
        ChatClient_SendChannelMessage(gPeer.handle, Full("room").c_str(), "0 6 B A 3 _  AAEC", CHAT_MESSAGE_UTM);
        ChatClient_SendUserMessage(gPeer.handle, ZVQ_LobbyChatGetContext()->nick.c_str(), "0 6 S A 4 _  back",
            CHAT_MESSAGE_UTM);
        // The private message was sent second on the same connection, so when it is logged the
        // channel message must already be there and needs no wait of its own.
        CHECK(StepUntil([] { return Logged("pm 950 0 6 S A 4 _  back"); }, 8000, peer));
        CHECK(Logged("msg room 950 0 6 B A 3 _  AAEC"));
        // The player leaves: the layer reports it once.
        ChatClient_Disconnect(gPeer.handle);
        // No peer function is passed here, because the peer's client has just been disconnected
        // and is not serviced any more.
        CHECK(StepUntil([] { return Logged("left room 950"); }));
        CHECK(!IsMember("room", 950) && ZVQ_LobbyChatGetContext()->users.count(950) == 0);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatChannel, AKickDropsTheChannelWithoutTellingTheLobby)
{
    test::TempDir dir;
    // The bot's join gives the user table a second entry besides the player, so the check after
    // the kick shows that the whole channel is cleaned up.
    auto service = StartService(dir, "start join #GSP!plaza!R!room N_401_1\n"
                                     "utm #GSP!plaza!R!room kick #GSP!plaza!R!room %me\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(400));
        CHECK(Enter("room") == 1);
        gEvents.log.clear();
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
        // The lobby gets no event for a kick, so there is nothing in the log to wait for; the
        // context's channel list is the only sign.
        CHECK(StepUntil([] { return ZVQ_LobbyChatGetContext()->channels.empty(); }));
        CHECK(ZVQ_LobbyChatGetContext()->users.empty());
        CHECK(gEvents.log.empty());
        // A kick costs the channel only. The connection stays up and the state stays ready.
        CHECK(ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_READY);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        return 0;
    });
}

} // namespace
