// The gauges in the real window, both compositors against PNG goldens: a
// wild battle's two gauges slid in (the player's with its numbers and
// experience bar, the foe's with the caught mark), the foe's bar mid-drain
// in its middle colour, the experience bar mid-fill, the level-up flash at
// its peak; then a wild double battle's four gauges. The commands go to the
// displays as the engine sends them.
#include "game/battle/display/battle_gauge.h"

#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/display_handlers.h"
#include "game/data/creature/creature.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/frame/system.h"
#include "game/system/text/font.h"
#include "support/battle_gauge_data.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/scripted_battle.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class BattleGaugeGoldenTest : public test::BattleFixture {
protected:
    // Needs the setup to exist already. The HP and level given here are not what the gauges
    // report: those come from the bytes of the entering command, such as 33 HP for the player's
    // creature against the 40 set here.
    void AddNamed(u32 side, u32 species, const char *name)
    {
        CreatureRecord creature = test::MakeBattler({ .species = species, .hp = 40, .level = 25 });
        test::Codes codes = test::GameText(name);
        // The nickname is handed over as a full array of 11 codes, so a short name is filled up
        // with 0xFFFF.
        codes.resize(11, 0xFFFF);
        Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, codes.data());
        BattleSetup_AddCreatureToParty(setup_, &creature, side);
    }
};

// One call is one game frame, and the tests count their animations in these calls. The process and
// both task lists run before the host frame, so what they change is in place when the frame is
// shown.
void RunGameFrame(Process *process)
{
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
}

// Writes the command area directly instead of going through the channel, and dispatches at once,
// so the handler has started before the next frame. The bytes must fit in the area.
void Command(BattleSystem *system, u32 battler, const std::vector<u8> &bytes)
{
    BattlerDisplay *display = system->battlers[battler];
    // Commands differ in length: without the clearing, the one-byte flash command would leave
    // bytes of a longer, earlier command behind it.
    std::memset(display->commandArea, 0, sizeof display->commandArea);
    std::memcpy(display->commandArea, bytes.data(), bytes.size());
    BattleDisplay_Dispatch(system, display);
}

// Lays out the entering command: HP and maximum as two bytes each, experience and span as four
// each, all low byte first. The bytes from 16 on stay 0.
std::vector<u8> Enter(u8 command, u8 level, u16 hp, u16 maxHp, u8 slot, u8 icons, u32 exp, u32 span)
{
    std::vector<u8> p(24, 0);
    p[0] = command;
    p[1] = level;
    p[2] = static_cast<u8>(hp);
    p[3] = static_cast<u8>(hp >> 8);
    p[4] = static_cast<u8>(maxHp);
    p[5] = static_cast<u8>(maxHp >> 8);
    p[6] = slot;
    p[7] = icons;
    for (u32 i = 0; i < 4; i++) {
        p[8 + i] = static_cast<u8>(exp >> (8 * i));
        p[12 + i] = static_cast<u8>(span >> (8 * i));
    }
    return p;
}

// Builds a command with one signed 32-bit amount at offset at, low byte first; at + 4 must not
// exceed size. A change of -32 becomes E0 FF FF FF. Callers fill in the other fields afterwards.
std::vector<u8> Change(u8 command, u32 at, s32 value, u32 size)
{
    std::vector<u8> p(size, 0);
    p[0] = command;
    for (u32 i = 0; i < 4; i++) {
        p[at + i] = static_cast<u8>(static_cast<u32>(value) >> (8 * i));
    }
    return p;
}

void WriteData()
{
    test::WriteBattleScreenData();
    test::WriteGaugeFontArchive();
    test::WriteCreatureKindArchives({ .growthRate = 1 });
    // Entry 964 becomes a lone placeholder with its string end, so the text it produces is just
    // the name put in. It is the last index of the 965 entries.
    test::Codes name = test::Placeholder(0);
    const test::Codes end = test::GameText("");
    name.insert(name.end(), end.begin(), end.end());
    std::vector<test::Codes> entries(965, test::GameText(""));
    entries[964] = name;
    std::vector<test::Codes> kinds(test::kCreatureDataSpecies, test::GameText("Name"));
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 368, test::BuildMessageBank(entries, 0x2468) },
            { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(kinds, 0x4321) } });
}

// The battle up to its idle run state, the background and the sprites in
// their colours (the intro's fade would bring them).
BattleSystem *StartBattle(Process *process)
{
    while (process->subState != BATTLE_APP_RUN) {
        RunGameFrame(process);
    }
    auto *system = static_cast<BattleSystem *>(Process_GetData(process));
    // The loop ends as soon as the slide's task is gone, and after 40 frames at the latest.
    for (int slide = 0; system->slideTask != nullptr && slide < 40; slide++) {
        RunGameFrame(process);
    }
    PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
        sizeof system->bgPaletteBackup);
    // Despite its name, this backup holds the colours for the main screen's sprites.
    PaletteData_LoadBuffer(system->paletteData, system->subPaletteBackup, PALETTE_KIND_MAIN_OBJ, 0,
        sizeof system->subPaletteBackup);
    return system;
}

void Finish(Process *process)
{
    auto *system = static_cast<BattleSystem *>(Process_GetData(process));
    for (u32 b = 0; b < system->battlerCount; b++) {
        BattlerDisplay *display = system->battlers[b];
        // A gauge animation may still be running when the captures are done. The field is cleared
        // along with the task, so nothing later takes it for a live one.
        if (display->gauge.task != nullptr) {
            SysTask_Remove(display->gauge.task);
            display->gauge.task = nullptr;
        }
    }
    // The task lists keep running while the process winds down, and the process is freed only
    // after it reports its end.
    while (Process_Run(process) == 0) {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
    }
    Process_Free(process);
}

TEST_F(BattleGaugeGoldenTest, BothGaugesSlideInThenDrainFillAndFlash)
{
    WriteData();
    // The window and the battle live in a child process. Its findings come back in two ways: the
    // comparison result as the exit code, and gauge values as printed text that the parent
    // searches.
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        NewSetup(BATTLE_TYPE_WILD);
        AddNamed(0, 7, "Tide");
        AddNamed(1, 16, "Gust");
        // The battle has to stay in its run state through all captures. The frame loops below take
        // 148 frames and the opening slide at most 40, well within 600.
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(600) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        BattleSystem *system = StartBattle(process);
        // The player's: level 25, 33 of 60, male (code 0), poisoned (1),
        // 30 of 100 into the level. The foe's: 40 of 48, female, caught.
        Command(system, 0, Enter(12, 25, 33, 60, 0, 1, 30, 100));
        // The last byte of flags is 32 + 128 = 160: bit 5 gives the female code and bit 7 the
        // caught mark.
        Command(system, 1, Enter(12, 18, 40, 48, 0, 1 << 5 | 1 << 7, 0, 1));
        for (int f = 0; f < 16; f++) {
            RunGameFrame(process);
        }
        // The later comparisons are folded in with std::max, so a match cannot hide an earlier
        // mismatch.
        int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_gauges_in.png"));
        std::printf("player hp %d level %d, foe hp %d caught %d\n", system->battlers[0]->gauge.hp,
            system->battlers[0]->gauge.level, system->battlers[1]->gauge.hp, system->battlers[1]->gauge.caught);

        // 40 to 8 of 48 at 1 HP a frame: after 20 frames 20 HP, 20 pixels.
        std::vector<u8> drain = Change(24, 8, -32, 20);
        // Bytes 1, 2 and 4 are level, current HP and maximum. Only their low bytes are set, as
        // each value is below 256.
        drain[1] = 18;
        drain[2] = 40;
        drain[4] = 48;
        Command(system, 1, drain);
        // The comparison runs a frame of its own, which makes the twentieth: 40 - 20 = 20 HP.
        for (int f = 0; f < 19; f++) {
            RunGameFrame(process);
        }
        result = std::max(result, test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                                      test::GoldenPath(__FILE__, "battle_gauge_foe_draining.png")));
        // This is the bar's moving value, read in the middle of the drain.
        std::printf("foe mid-drain hp %d\n", system->battlers[1]->gauge.hpBarState);
        // The bar has 12 HP left to lose, from 20 to 8, so 20 frames finish the drain before the
        // next command.
        for (int f = 0; f < 20; f++) {
            RunGameFrame(process);
        }

        // 30 to 90 of 100: 58 pixels at about one a frame; half way.
        std::vector<u8> gain = Change(25, 4, 30, 16);
        // Byte 4 holds the 30 to start from, byte 8 the 90 to reach and byte 12 the span of 100.
        gain[8] = 90;
        gain[12] = 100;
        Command(system, 0, gain);
        // With the comparison's own frame this makes 29, half of the 58 pixels.
        for (int f = 0; f < 28; f++) {
            RunGameFrame(process);
        }
        result = std::max(result, test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                                      test::GoldenPath(__FILE__, "battle_gauge_exp_filling.png")));
        // The other 29 pixels or so are filled well within these frames, so the flash starts on a
        // resting gauge.
        for (int f = 0; f < 60; f++) {
            RunGameFrame(process);
        }

        // The flash's fifth frame, level 10 of 16, is the frame after the
        // command's start and four more.
        Command(system, 0, { 36 });
        for (int f = 0; f < 5; f++) {
            RunGameFrame(process);
        }
        result = std::max(result, test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                                      test::GoldenPath(__FILE__, "battle_gauge_level_up_flash.png")));
        Finish(process);
        // Flushed by hand so that the printed values reach the parent however the child ends.
        std::fflush(stdout);
        return result;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("player hp 33 level 25, foe hp 40 caught 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("foe mid-drain hp 20"), std::string::npos) << child.output;
}

TEST_F(BattleGaugeGoldenTest, ADoubleBattleShowsKinds2To5)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        NewSetup(BATTLE_TYPE_DOUBLE);
        AddNamed(0, 7, "Tide");
        AddNamed(0, 25, "Volt");
        AddNamed(1, 16, "Gust");
        AddNamed(1, 19, "Nib");
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(600) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        BattleSystem *system = StartBattle(process);
        std::printf("kinds");
        for (u32 b = 0; b < 4; b++) {
            // Battlers 0 and 1 get slot 0, battlers 2 and 3 slot 1.
            const u8 slot = static_cast<u8>(b / 2);
            // Every gauge gets values of its own, so that a mix-up would show in the picture:
            // levels 20 to 23 and HP 10, 19, 28 and 37 of 48. Battler 3's flags are 32 + 3 = 35.
            Command(system, b, Enter(12, static_cast<u8>(20 + b), static_cast<u16>(10 + 9 * b), 48, slot,
                static_cast<u8>((b % 2) << 5 | b), 0, 1));
            // The kind is already set by the dispatch, before any frame has run.
            std::printf(" %d", system->battlers[b]->gauge.kind);
        }
        std::printf("\n");
        for (int f = 0; f < 16; f++) {
            RunGameFrame(process);
        }
        const int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "battle_gauges_double.png"));
        Finish(process);
        std::fflush(stdout);
        return result;
    }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("kinds 2 3 4 5"), std::string::npos) << child.output;
}

} // namespace
