// Two copies of the real program (`zul --play-script`), each in a directory
// of its own with the play data tree, a saved game on the road west of the
// plaza counter, a console with stored connection setting 1 and the
// [Online] options aimed at one tools/online-service on 127.0.0.1. Each
// walks to the counter's desk and talks; the club's registration makes its
// online profile over the access point, the lobby's entry screen is
// answered yes and the plaza room opens; each names its types, steps onto
// footprint board A's entrance and stamps. Both boards show both players'
// stamps and plates; player 0's mover drags the settling stamps of both
// into a chain of ten, and both boards flash and run an effect. Each
// leaves the board with the exit button's yes, walks onto the plaza's door,
// answers yes, is back on the road and quits. Ports 30400-30429. The
// consoles have accounts already: the connection test then signs nobody up.
#include "support/firmware_image.h"
#include "support/fork_run.h"
#include "support/play_data_tree.h"
#include "support/play_program.h"
#include "support/plaza_online_service.h"
#include "support/plaza_play_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr test::PlazaOnlinePorts kPorts { 30401, 30402, 30403, 30404, 30405, 30406 };
constexpr u16 kTestPage = 30407;
constexpr int kTimeoutSeconds = 840;
constexpr s32 kStartX = test::kPlayPlazaDeskX - 3;

struct Console {
    const char *name;
    u32 trainerId;
    const char *mac;
    u32 provisionalId;
    u32 kind;
    // The party creature's personality gives its stamps' motion: player
    // 0's zigzag right once settled (nature 6), player 1's grow where they
    // stand (nature 8).
    u32 personality;
};

const Console kConsoles[2] = {
    { "RED", 1111, "98e255000400", 0x5678, 25, 6 },
    { "BLUE", 2222, "98e255000401", 0x5679, 133, 8 },
};

// The console's directory: its options (the lease's name servers are the
// service's), its firmware (setting 1 with automatic addresses, an
// account), the play tree and a saved game on the road with one creature.
void PrepareConsole(const std::string &dir, const Console &console, const std::string &online)
{
    const test::ChildResult child = test::ForkRun([&]() -> int {
        if (chdir(dir.c_str()) != 0) {
            return 2;
        }
        test::WriteFile("sim_config.ini",
            std::string("[General]\nMacAddr=") + console.mac
                + "\nWindowWidth=256\nWindowHeight=384\nInternalResolutionScale=1\n\n[OSNVRAM]\nOwner_Nickname="
                + console.name + "\n\n" + online + "ConnTestUrl=http://127.0.0.1:" + std::to_string(kTestPage)
                + "/conntest\nLeaseDns=127.0.0.2,127.0.0.3\n");
        test::FirmwareImage image;
        image.Configure(0);
        image.SetIdentity({ console.provisionalId, 0, 12, 3 });
        image.Write();
        test::WritePlayDataTree();
        const test::RoadParty party { console.name, console.trainerId, { console.kind }, console.personality };
        return test::SaveOnTheRoad(kStartX, party) ? 0 : 3;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
}

std::string Cell(u16 column, u16 row)
{
    return std::to_string(column) + " " + std::to_string(row);
}

// The player's keys and pen from the road to board A and back.
std::string PlazaScript(u32 player)
{
    const u16 column = test::kPlayPlazaDoorColumn;
    const u16 row = test::kPlayPlazaDoorRow - 1;
    std::string s = "limit 7200\nwait opening\npress A\nwait title\npress START\nwait main-menu\npress A\n"
                    "wait field\nprint continued\n";
    // To the tile above the plaza counter's desk, and talk.
    s += "walk RIGHT at " + std::to_string(test::kPlayPlazaDeskX) + " " + std::to_string(test::kPlayRowZ) + "\n";
    s += "walk DOWN at " + std::to_string(test::kPlayPlazaDeskX) + " " + std::to_string(test::kPlayDeskZ - 1) + "\n";
    s += "wait facing down\nprint at the desk\npress A\n";
    // The club's registration (its question and notices), the lobby's
    // question and the plaza's greeting take A, up to the first type menu.
    s += "limit 36000\ntap A plaza-menu 0\nlimit 7200\nprint in the plaza\n";
    s += "press DOWN\nwait plaza-menu 1\npress A\nwait plaza-yes-no\npress A\n";
    s += "wait plaza-said 673 10\nwait plaza-menu 0\npress DOWN\nwait plaza-menu 1\npress DOWN\nwait plaza-menu 2\n"
         "press A\nwait plaza-yes-no\npress A\n";
    s += "wait plaza-at " + Cell(column, row) + "\nprint walked in\n";
    // Left onto board A's entrance, two cells on.
    s += "plaza-walk LEFT footprint-board\nprint at board A\n";
    s += "wait footprint-players 2\nprint sees the other at the board\nidle 120\n";
    s += player == 0 ? "touch 60 80 2\n" : "touch 180 80 2\n";
    s += "wait footprint-plates 2\nwait footprint-print\n";
    // The chain: player 0's mover, then stamps of both on its way while
    // they still settle (six stamps empty the ink).
    if (player == 0) {
        s += "idle 60\ntouch 30 140 2\nidle 1\n";
        for (int i = 0; i < 5; i++) {
            s += "touch 44 140 2\nidle 1\n";
        }
    } else {
        s += "wait footprint-stamp-at 30 140\n";
        for (int i = 0; i < 6; i++) {
            s += "touch 44 140 2\nidle 1\n";
        }
    }
    s += "wait footprint-flashed\nprint flashed\nwait footprint-effect\nprint effect\n";
    s += "limit 36000\nwait footprint-effect-over\nlimit 7200\nwait footprint-print\n";
    // The exit button, yes: back in the plaza in front of the entrance.
    s += "touch 220 170 2\nwait footprint-answer\ntouch 220 60 2\nwait footprint-gone\n";
    s += "wait plaza-at " + Cell(test::kPlayPlazaBoardAColumn + 1, test::kPlayPlazaBoardARow)
        + "\nprint back in the plaza\n";
    s += "plaza-walk RIGHT plaza-at " + Cell(column, row) + "\n";
    // Down onto the door, yes: back on the road.
    // The door's question stands on no: up to yes.
    s += "plaza-walk DOWN plaza-yes-no\nprint at the door\nidle 8\npress UP\nidle 8\nwait plaza-yes-no\npress A\n";
    s += "limit 7200\nwait field\nprint back on the road\nquit\n";
    return s;
}

// The line the board printed last that opens with the text, or empty.
std::string LastLine(const std::string &out, const std::string &start)
{
    const size_t at = out.rfind("\n" + start);
    if (at == std::string::npos) {
        return {};
    }
    return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

TEST(PlayPlaza, TwoProgramsWalkFromTheRoadToBoardAStampSeeBothAndFlashOnAChain)
{
    test::TempDir root;
    test::PlazaOnlineService service(kPorts, root.path(), test::kPlayPlazaVariant, test::kPlayPlazaLayout,
        { "--conntest", std::to_string(kTestPage), "--lifetime", std::to_string(kTimeoutSeconds + 60) });
    ASSERT_TRUE(service.Ready());
    std::string dirs[2];
    for (u32 i = 0; i < 2; i++) {
        dirs[i] = root.file(kConsoles[i].name);
        mkdir(dirs[i].c_str(), 0700);
        PrepareConsole(dirs[i], kConsoles[i], service.SimConfig());
        test::WriteFile(dirs[i] + "/play.txt", PlazaScript(i));
    }
    if (HasFatalFailure()) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    const pid_t first = test::StartPlayProgram(ZUL_PROGRAM, dirs[0]);
    // Both land in one room of the plaza's channel when the second comes a
    // little after the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const pid_t second = test::StartPlayProgram(ZUL_PROGRAM, dirs[1]);
    const int codes[2] = { test::WaitPlayProgram(first, deadline), test::WaitPlayProgram(second, deadline) };
    std::string outs[2];
    for (u32 i = 0; i < 2; i++) {
        outs[i] = test::ReadFile(dirs[i] + "/output.txt");
    }
    for (u32 i = 0; i < 2; i++) {
        const std::string &out = outs[i];
        const std::string &other = outs[1 - i];
        ASSERT_EQ(codes[i], 0) << out << "\nthe other:\n" << other;
        for (const char *line : { "continued", "at the desk", "in the plaza", "walked in", "at board A",
                 "sees the other at the board", "flashed", "effect", "back in the plaza", "at the door",
                 "back on the road", "play script done" }) {
            EXPECT_NE(out.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << out;
        }
        // Both players' stamps and plates on each board: its own creature's
        // last stamp on its plate, the other's on the other's, stamps of
        // both kinds on the board.
        const std::string own = std::to_string(kConsoles[i].kind);
        const std::string theOther = std::to_string(kConsoles[1 - i].kind);
        const std::string before = LastLine(out.substr(0, out.find("\nflashed\n") + 1), "board 0: ");
        EXPECT_NE(before.find("players 2, plates own " + own + " other " + theOther + ", kinds seen "),
            std::string::npos)
            << out;
        for (const std::string *kind : { &own, &theOther }) {
            const size_t seen = before.find("kinds seen ");
            const std::string list = " " + before.substr(seen + 11, before.find(',', seen) - seen - 11) + " ";
            EXPECT_NE(list.find(" " + *kind + " "), std::string::npos) << before;
        }
        EXPECT_NE(before.find(", flash 0, effect 0"), std::string::npos) << before;
        // After the chain: the flash was seen and an effect (1-10) ran.
        const std::string after = LastLine(out, "board 0: ");
        const std::string seen = "flash 1, effect ";
        const size_t effect = after.find(seen);
        ASSERT_NE(effect, std::string::npos) << out;
        const int number = std::atoi(after.c_str() + effect + seen.size());
        EXPECT_GE(number, 1) << after;
        EXPECT_LE(number, 10) << after;
    }
}

} // namespace
