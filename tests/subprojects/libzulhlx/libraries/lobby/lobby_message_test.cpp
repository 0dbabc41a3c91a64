/*
 * Checks the text form of lobby messages in both directions, then the table that keeps a callback
 * and its argument under a number until the answer comes. Messages are built from flags, a type
 * and a payload, and parsed back into the same values, with the size limits tried on both sides of
 * the edge. The holder tests register callbacks of two kinds and take them out by number and kind.
 * Those tests and the message tests first install the counting heap, which resets its counters, so
 * a count of live blocks covers one test alone.
 */
#include "lobby/chat/lobby_chat_holder.h"
#include "lobby/lobby_message.h"
#include "lobby_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using lobbytest::InstallHeap;

// The text is copied out of the library's string before that string goes away. On a refusal the
// returned text means nothing, so callers look at *ok first.
std::string Build(s32 binary, s32 application, s32 type, const void *data, u32 length, s32 *ok)
{
    ZVQ_String out;
    *ok = ZVQ_LobbyBuildMessage(binary, application, type, data, length, &out);
    return out.c_str();
}

TEST(LobbyMessage, BuildsTheHeaderAndPayload)
{
    InstallHeap();
    const u8 bytes[] = { 0, 1, 2 };
    struct Case {
        s32 binary;
        s32 application;
        s32 type;
        const void *data;
        u32 length;
        s32 ok;
        const char *text;
    };
    // For text the length counts the terminating zero, so "hi" is passed as 3 and a lone
    // terminator as 1. The type is written in hex with no more than seven digits here: 255 gives
    // ff, and -1 gives seven f's where a full 32-bit value would have eight. A flag of 2 is
    // refused, not treated as true.
    const Case cases[] = {
        { 1, 0, 0, bytes, 3, 1, "0 6 B S 0 _  AAEC" },
        { 0, 1, 255, "hi", 3, 1, "0 6 S A ff _  hi" },
        { 0, 1, -1, "x", 2, 1, "0 6 S A fffffff _  x" },
        { 0, 0, 0x1234, "", 1, 1, "0 6 S S 1234 _  " },
        { 2, 0, 0, "x", 2, 0, nullptr },
        { 0, 2, 0, "x", 2, 0, nullptr },
    };
    for (const Case &c : cases) {
        s32 ok = -1;
        const std::string text = Build(c.binary, c.application, c.type, c.data, c.length, &ok);
        EXPECT_EQ(ok, c.ok) << c.type;
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(LobbyMessage, EnforcesThePayloadLimitsAtTheirEdges)
{
    InstallHeap();
    const std::string text399(399, 't');
    const std::string text400(400, 't');
    // The limits differ by kind: 400 bytes of text with the terminator, 300 bytes of binary data.
    // Base64 turns 300 bytes into exactly 400 characters, so both come to the 400 characters of
    // payload that the parser below still accepts.
    const std::vector<u8> bytes301(301, 0xA5);
    s32 ok = -1;
    Build(0, 1, 1, text399.c_str(), 400, &ok);
    EXPECT_EQ(ok, 1);
    Build(0, 1, 1, text400.c_str(), 401, &ok);
    EXPECT_EQ(ok, 0);
    const std::string built = Build(1, 1, 1, bytes301.data(), 300, &ok);
    EXPECT_EQ(ok, 1);
    Build(1, 1, 1, bytes301.data(), 301, &ok);
    EXPECT_EQ(ok, 0);
    ZVQ_LobbyMessage message;
    ASSERT_EQ(ZVQ_LobbyParseMessage(built.c_str(), &message), 1);
    EXPECT_EQ(message.binary, 1);
    EXPECT_EQ(std::vector<u8>(message.payload.begin(), message.payload.end()), std::vector<u8>(300, 0xA5));
}

TEST(LobbyMessage, ParsesWhatItBuildsAndRefusesMalformedText)
{
    InstallHeap();
    struct Case {
        const char *text;
        s32 ok;
        s32 binary;
        s32 application;
        s32 type;
        std::string payload;
    };
    const std::string longPayload = "0 6 S A 1 _  " + std::string(401, 'p');
    const std::string edgePayload = "0 6 S A 1 _  " + std::string(400, 'p');
    // The fixed part has 12 characters, so with the 30 added there are 42 in front of the double
    // blank. The message has its six tokens and a short payload and is refused for the length of
    // its header.
    const std::string longHeader = "0 6 S A 1 _ " + std::string(30, 'h') + "  x";
    // Blanks at the front are skipped, and the next double blank ends the header, so later ones
    // belong to the payload. Of the two words after the numbers only the first letter counts: B
    // means binary, S clears the application flag, and X or Q give the other value. The type is
    // read as hex with a sign, and zz gives 0 without a refusal.
    const Case cases[] = {
        { "0 6 S A ff _  two  blanks  inside", 1, 0, 1, 255, "two  blanks  inside" },
        { "   0 6 S A 1 _  lead", 1, 0, 1, 1, "lead" },
        { "0 6 X Q 2 _  any first letters", 1, 0, 1, 2, "any first letters" },
        { "0 6 Bx Sy -2 _ extra tokens  AAEC", 1, 1, 0, -2, std::string("\x00\x01\x02", 3) },
        { "0 6 S A zz _  no digits", 1, 0, 1, 0, "no digits" },
        { "0 6 S A 1  five tokens", 0, 0, 0, 0, "" },
        { "0 6 S A 1 _", 0, 0, 0, 0, "" },
        { "0 6 B A 1 _  AAE", 0, 0, 0, 0, "" },
        { "0 6 B A 1 _  AA!C", 0, 0, 0, 0, "" },
        { longPayload.c_str(), 0, 0, 0, 0, "" },
        { edgePayload.c_str(), 1, 0, 1, 1, std::string(400, 'p') },
        { longHeader.c_str(), 0, 0, 0, 0, "" },
        { "", 0, 0, 0, 0, "" },
    };
    for (const Case &c : cases) {
        ZVQ_LobbyMessage m;
        EXPECT_EQ(ZVQ_LobbyParseMessage(c.text, &m), c.ok) << c.text;
        if (c.ok != 1) {
            continue;
        }
        EXPECT_EQ(m.firstNumber, 0u);
        EXPECT_EQ(m.secondNumber, 6u);
        EXPECT_EQ(m.binary, c.binary) << c.text;
        EXPECT_EQ(m.application, c.application) << c.text;
        EXPECT_EQ(m.type, c.type) << c.text;
        std::string payload(m.payload.begin(), m.payload.end());
        if (m.binary == 0) {
            ASSERT_FALSE(payload.empty());
            // A parsed text payload ends with its terminator, which the expected strings leave
            // out, so it is checked and then removed. Binary payloads hold their exact bytes.
            EXPECT_EQ(payload.back(), '\0');
            payload.pop_back();
        }
        EXPECT_EQ(payload, c.payload) << c.text;
    }
}

TEST(LobbyMessage, ComparesTheFirstCharactersCaseSensitively)
{
    EXPECT_EQ(ZVQ_LobbyCompareText("SERVERx", "SERVER", 6), 0);
    EXPECT_NE(ZVQ_LobbyCompareText("server", "SERVER", 6), 0);
    EXPECT_NE(ZVQ_LobbyCompareText("SERV", "SERVER", 6), 0);
    EXPECT_EQ(ZVQ_LobbyCompareText("B", "B", 1), 0);
    u8 buffer[4] = { 1, 2, 3, 4 };
    ZVQ_LobbyClearBytes(buffer, 3);
    EXPECT_EQ(buffer[2], 0);
    EXPECT_EQ(buffer[3], 4);
}

// This callback and the next are never called. They differ in signature, which is what lets the
// holder set tell one kind from the other.
void EnterDone(int, HLXi_LOBBY_ENTER_RESULT, const char *, void *)
{
}

void ModeDone(int, const char *, const HLXi_LobbyChannelMode *, void *)
{
}

TEST(LobbyChatHolder, IdsRiseAndEachHolderIsTakenOnce)
{
    InstallHeap();
    ZVQ_LobbyChatHolderSet set;
    int argument = 0;
    const s32 first = ZVQ_LobbyChatRegisterHolder(&set, EnterDone, &argument);
    const s32 second = ZVQ_LobbyChatRegisterHolder(&set, ModeDone, nullptr);
    EXPECT_EQ(second, first + 1);
    ASSERT_NE(ZVQ_LobbyChatFindHolder(&set, first), nullptr);
    EXPECT_EQ(ZVQ_LobbyChatFindHolder(&set, first)->GetArgument(), &argument);
    // Asked for with the wrong callback kind, a holder stays.
    ZVQ_LobbyModeCallback mode = nullptr;
    void *got = nullptr;
    EXPECT_FALSE(ZVQ_LobbyChatTakeHolder(&set, first, &mode, &got));
    ZVQ_LobbyEnterCallback enter = nullptr;
    EXPECT_TRUE(ZVQ_LobbyChatTakeHolder(&set, first, &enter, &got));
    EXPECT_EQ(enter, &EnterDone);
    EXPECT_EQ(got, &argument);
    EXPECT_FALSE(ZVQ_LobbyChatTakeHolder(&set, first, &enter, &got));
    EXPECT_FALSE(ZVQ_LobbyChatRemoveHolder(&set, 123456));
    EXPECT_EQ(set.size(), 1u);
    ZVQ_LobbyChatRemoveAllHolders(&set);
    EXPECT_TRUE(set.empty());
    // Removing the holders empties the set, but the set object itself is still in scope. Swapping
    // it with a temporary hands over whatever it still owns and frees that at the end of the
    // statement, before the live blocks are counted.
    ZVQ_LobbyChatHolderSet().swap(set);
    EXPECT_EQ(lobbytest::gHeap.live, 0);
}

TEST(LobbyChatHolder, AHolderThatCannotBeHadRegistersNothing)
{
    InstallHeap();
    ZVQ_LobbyChatHolderSet set;
    lobbytest::FailFromNow();
    EXPECT_EQ(ZVQ_LobbyChatRegisterHolder(&set, EnterDone, nullptr), -1);
    EXPECT_TRUE(set.empty());
    lobbytest::StopFailing();
    // The node can fail after the holder was had: the holder goes back.
    lobbytest::gHeap.failFrom = lobbytest::gHeap.calls + 2;
    // Adding 2 to the calls made so far lets the next allocation succeed and makes the one after
    // it fail. FailFromNow adds 1, so there the very first allocation fails. Both ways must give
    // -1 and leave no block behind.
    EXPECT_EQ(ZVQ_LobbyChatRegisterHolder(&set, EnterDone, nullptr), -1);
    EXPECT_TRUE(set.empty());
    lobbytest::StopFailing();
    EXPECT_EQ(lobbytest::gHeap.live, 0);
}

} // namespace
