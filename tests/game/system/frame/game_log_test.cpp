/*
 * Checks where a log line goes: to the sink set for its channel, or to DbgLog.txt when there is
 * none. Sinks record what they hear in one list per channel, and the fixture empties the lists and
 * removes the sinks around each test, because both outlive it. A fresh directory per test allows
 * the whole log file to be compared.
 */
#include "game/system/frame/game_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> sHeard[GAME_LOG_CHANNEL_COUNT];

// A sink receives only the text, so the channel is built into the function: each instance writes
// to its own list.
template <u32 Channel>
void Hear(const char *line)
{
    sHeard[Channel].push_back(line);
}

struct GameLogTest : testing::Test {
    test::TempDir dir;
    void SetUp() override
    {
        for (std::vector<std::string> &heard : sHeard) {
            heard.clear();
        }
    }
    void TearDown() override
    {
        // A sink left in place would swallow lines that the next test expects in the file.
        for (u32 channel = 0; channel < GAME_LOG_CHANNEL_COUNT; ++channel) {
            GameLog_SetSink(channel, nullptr);
        }
    }
};

TEST_F(GameLogTest, ASinkHearsOnlyItsOwnChannelWithoutThePrefix)
{
    GameLog_SetSink(GAME_LOG_CONTEST, Hear<GAME_LOG_CONTEST>);
    GameLog_SetSink(GAME_LOG_BATTLE, Hear<GAME_LOG_BATTLE>);
    GameLog_Print(GAME_LOG_CONTEST, "slot %u of %s", 3u, "four");
    GameLog_Print(GAME_LOG_BATTLE, "battler %d", -1);
    EXPECT_EQ(sHeard[GAME_LOG_CONTEST], std::vector<std::string>({ "slot 3 of four" }));
    EXPECT_EQ(sHeard[GAME_LOG_BATTLE], std::vector<std::string>({ "battler -1" }));
    // The others still write the debug log.
    GameLog_Print(GAME_LOG_SCRIPT, "script line");
    EXPECT_TRUE(sHeard[GAME_LOG_SCRIPT].empty());
    EXPECT_EQ(test::ReadFile(dir.file("DbgLog.txt")), "script line\n");
}

TEST_F(GameLogTest, WithoutASinkTheDebugLogGetsEachChannelsPrefix)
{
    GameLog_SetSink(GAME_LOG_CONTEST, Hear<GAME_LOG_CONTEST>);
    // Setting null takes the sink away, and the channel falls back to the file.
    GameLog_SetSink(GAME_LOG_CONTEST, nullptr);
    GameLog_Print(GAME_LOG_SCRIPT, "a");
    GameLog_Print(GAME_LOG_BATTLE, "b");
    GameLog_Print(GAME_LOG_CONTEST, "c");
    GameLog_Print(GAME_LOG_GRAPHICS, "d");
    EXPECT_TRUE(sHeard[GAME_LOG_CONTEST].empty());
    // Script and battle lines go out bare; only contest and graphics carry a prefix.
    EXPECT_EQ(test::ReadFile(dir.file("DbgLog.txt")), "a\nb\ncontest: c\ngraphics: d\n");
}

TEST_F(GameLogTest, ALongLineIsCutAndABadChannelGoesToTheDebugLog)
{
    GameLog_SetSink(GAME_LOG_SCRIPT, Hear<GAME_LOG_SCRIPT>);
    const std::string longText(400, 'x');
    GameLog_Print(GAME_LOG_SCRIPT, "%s", longText.c_str());
    ASSERT_EQ(sHeard[GAME_LOG_SCRIPT].size(), 1u);
    // One place of the line buffer is kept for the terminator.
    EXPECT_EQ(sHeard[GAME_LOG_SCRIPT][0], std::string(GAME_LOG_LINE_SIZE - 1, 'x'));
    // Out of range: no sink is looked up past the table.
    GameLog_SetSink(GAME_LOG_CHANNEL_COUNT, Hear<GAME_LOG_SCRIPT>);
    GameLog_Print(GAME_LOG_CHANNEL_COUNT + 7, "stray");
    // Still the one long line from above, so the stray line did not reach this sink.
    EXPECT_EQ(sHeard[GAME_LOG_SCRIPT].size(), 1u);
    EXPECT_EQ(test::ReadFile(dir.file("DbgLog.txt")), "stray\n");
}

} // namespace
