// The command menu's screens as the engine's requests show them, on the
// lower screen of a real window, both compositors against PNG goldens:
// battles of the demonstration data over the menu's test members, played
// by touches. A played-back battle shows its end button and, once END is
// touched, the end notice.
#include "../engine/demo_battle_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/battle/menu/target_screen.h"
#include "game/data/records/battle_recording.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "support/battle_demo_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_script_builder.h"
#include "support/battle_screen_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/menu_screen_archive.h"
#include "support/menu_sprite_data.h"
#include "support/pxi_channel.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Used both for the setup helper and for trainers[1] in the double battle, where it is narrowed to
// a byte; a value above 255 would no longer fit there.
constexpr u32 kTrainerClass = 65;
constexpr u32 kAskYesNo = 175;
constexpr u32 kWaitYesNoAnswer = 176;
// The key under which the first test puts its asking script into the demonstration's sub scripts,
// taking the place of an entry already there.
constexpr u32 kReplacementSubScript = 276;
// An index into both the move table and the move script map of the second test; the two entries
// have to agree for the move to run.
constexpr u32 kSpreadMove = 42;
// As a target flag this value gives target mode 3, the one that joins the four positions.
constexpr u32 kAllBattlersRange = 64;
// The asking script leaves its outcome here: 1 for yes, 2 for no. The test reads 0 as no answer
// yet, so neither branch may store 0.
constexpr u32 kVarScratch = 23;
constexpr u32 kSet = 7;

// Each test writes its data in the parent, then plays the battle in a forked child: OpenWindow, a
// setup, Process_Create, then ToScreen, Touch and Golden in turn, and Close last. The members
// below are filled in the child only, so the parent judges by the printed lines and the exit code.
// A changed printf therefore needs the matching find changed too.
class MenuRequestsGoldenTest : public test::DemoBattleFixture {
protected:
    Process *process_ = nullptr;
    // Counts every Frame call since the child began, those made inside Golden included, and is not
    // reset between steps.
    int frames_ = 0;
    // One entry per frame in order of play, so a test can look back for a command sent at some
    // earlier moment.
    std::vector<test::SoundCommandList> sounds_;

    // Called before ForkRun, so the child finds the archives in place. A test that wants other
    // scripts or moves writes them after this call and still before the fork.
    void WriteData()
    {
        test::WriteBattleScreenData();
        test::WriteMenuBackgrounds();
        test::WriteMenuCaptions();
        test::WritePlatformArchive();
        test::WriteTrainerPictureArchives();
        test::WriteTextSpriteCellArchive();
        test::WriteCreatureIconArchive(7);
    }

    // The first step in each child, ahead of the setup, since the creatures made there draw from
    // the generators seeded here. The font manager has to exist before the three fonts are loaded
    // into it.
    void OpenWindow()
    {
        // Creatures are made with the game's random numbers: the same
        // draws whatever ran before in this process.
        Random_SetSeed(0x1234'5678);
        RandomMT_Init(0x1234'5678);
        test::StartPxiChannelInChild();
        test::OpenCaptureWindow();
        test::ResetTextSystems();
        Font_InitManager();
        for (u32 font : { 0u, 1u, 2u }) {
            Font_Load(font, HEAP_ID_APPLICATION);
        }
    }

    BattleSystem *System() const { return static_cast<BattleSystem *>(Process_GetData(process_)); }
    // Null while the process has no data or the battle no lower screen yet, which lets ToScreen
    // and the hand loop poll from the very first frame.
    BattleMenu *Menu() const { return System() != nullptr ? System()->bottomScreen : nullptr; }

    // Runs one frame and keeps the sound commands it produced, also for the frame that ends the
    // process. Callers take a nonzero result as the end of the battle.
    int Frame()
    {
        frames_++;
        const int ended = test::RunGameFrame(process_);
        sounds_.push_back(layer_->Frame());
        return ended;
    }

    // Frames until the menu shows the screen and has settled.
    bool ToScreen(s32 screen, int limit = 1500)
    {
        for (int f = 0; f < limit; f++) {
            // A battle that ends while the screen is awaited gives false at once instead of using
            // up the limit.
            if (Frame() != 0) {
                return false;
            }
            BattleMenu *menu = Menu();
            // The screen number alone is not enough: the menu must also be idle and take input, or
            // a touch sent right after could fall into an entry effect.
            if (menu != nullptr && menu->screen == screen && BattleMenu_IsIdle(menu) != 0
                && menu->inputBlocked == 0) {
                for (int g = 0; g < 4; g++) {
                    Frame();
                }
                return true;
            }
        }
        return false;
    }

    // A touch that begins this frame, released on the next.
    void Touch(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        // Without the release the same touch would carry on into the next screen; the second frame
        // lets the game see the pen lifted.
        test::ReleaseAllInput();
        Frame();
    }

    // The comparison gets its pictures by calling Frame, so the battle moves on while it is
    // compared and those frames count too. The printed number is the one before the comparison.
    // Zero means both compositors matched, as the parent expects of the exit code.
    int Golden(const char *name)
    {
        std::printf("%s at frame %d\n", name, frames_);
        return test::CompareEachCompositorWithGolden([&] { Frame(); }, test::GoldenPath(__FILE__, name));
    }

    // The limit is a total for the whole run, not a number of further frames: Close(600) at frame
    // 450 runs at most 150 more, and at frame 600 or later it runs none. The process is freed
    // whether it ended by itself or the count stopped it.
    void Close(int limit = 3000)
    {
        while (frames_ < limit && Frame() == 0) {
        }
        std::printf("closed at %d\n", frames_);
        Process_Free(process_);
        // Pushes the buffered lines out before the child's function returns, as the parent
        // searches them.
        std::fflush(stdout);
    }
};

// The trainer's first creature faints; its replacement's script asks the
// switch question (command 175, prompt kind 0: screen 13), and KEEP
// answers no, which the script's wait command takes.
TEST_F(MenuRequestsGoldenTest, TheSwitchQuestionAsTheTrainerSendsItsNextCreature)
{
    WriteData();
    test::BattleScriptBuilder ask;
    // The question is put by one command and its answer taken by another, which goes on at the
    // label "yes" or "no". Each branch stores a different number, so the test can tell which one
    // ran.
    ask.Op(kAskYesNo, { 0 })
        .Op(kWaitYesNoAnswer, { "yes", "no" })
        .Label("yes")
        .UpdateVar(kSet, kVarScratch, 1)
        .Return()
        .Label("no")
        .UpdateVar(kSet, kVarScratch, 2)
        .Return();
    std::map<u32, test::Bytes> subs = test::BattleDemoSubScripts();
    // Only this entry differs from the demonstration's scripts, so the rest of the battle runs as
    // usual until the replacement is due.
    subs[kReplacementSubScript] = ask.Build();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subs));
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        // An attack of 200 against 10 HP is meant to make the foe's first creature faint from the
        // one move chosen below.
        setup_ = test::NewBattleDemoSetup({ .species = 7, .hp = 300, .attack = 200, .defense = 100, .speed = 30 },
            { .species = 7, .hp = 10, .attack = 10, .defense = 10 }, kTrainerClass);
        // A second creature on side 1 is what the trainer can send next; without it the battle
        // would be won and no question asked.
        test::AddBattleDemoFighter(setup_, 1, { .species = 7, .hp = 300, .attack = 10, .defense = 100 });
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        std::printf("command %d\n", ToScreen(BATTLE_MENU_COMMAND_ENTRY));
        Touch(128, 80);
        std::printf("moves %d\n", ToScreen(BATTLE_MENU_MOVES_SCREEN));
        Touch(64, 50);
        const bool asked = ToScreen(BATTLE_MENU_SWITCH_QUESTION);
        std::printf("asked %d labels %d %d\n", asked, Menu()->labels[0].sprite != nullptr,
            Menu()->labels[1].sprite != nullptr);
        const int result = Golden("battle_menu_asked_switch_question.png");
        Touch(128, 140);
        // Waits until a branch of the script has stored its number, at most 30 frames. A question
        // left unanswered prints 0 and fails the check for 2.
        for (int f = 0; f < 30 && BattleScript_ReadVar(System(), System()->ctx, kVarScratch) == 0; f++) {
            Frame();
        }
        std::printf("answer %u screen %d\n", BattleScript_ReadVar(System(), System()->ctx, kVarScratch), Menu()->screen);
        Close();
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("command 1\nmoves 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("asked 1 labels 1 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("answer 2 screen 0"), std::string::npos) << child.output;
}

// A double battle of two trainers: the first creature's move of range 64
// opens the target screen in mode 3 (all four positions joined, the foes'
// icons above their captions); its partner's command screen then has a
// back button, and touching it brings the first creature's choice back.
TEST_F(MenuRequestsGoldenTest, ASpreadMovesTargetScreenThenThePartnersBackButton)
{
    WriteData();
    // The archive is indexed by move number, so the table is filled throughout and then three
    // entries are changed: number 0 gets a default record, the demonstration's move its usual
    // power, and move 42 the range that opens the target screen in mode 3.
    std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
    moves[0] = test::MoveRecord({});
    moves[test::kDemoMove] = test::MoveRecord({ .power = test::kDemoPower, .accuracy = 100, .pp = 10 });
    moves[kSpreadMove] = test::MoveRecord({ .power = 40, .accuracy = 100, .pp = 10, .range = kAllBattlersRange });
    test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, moves);
    std::map<u32, test::Bytes> scripts = test::BattleDemoMoveScripts();
    // The new move needs a script of its own beside its record, as the demonstration's map is made
    // for its own moves.
    scripts[kSpreadMove] = test::BattleDemoMoveScript(false);
    test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, scripts);
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        setup_ = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
        setup_->randomSeed = 0x1234'5678;
        setup_->trainers[1].data.trainerClass = static_cast<u8>(kTrainerClass);
        test::GiveBattleDemoBadges(setup_);
        // Two fighters a side fill the four positions. Only the first knows the spread move, so
        // the target screen in mode 3 belongs to its choice and not to its partner's.
        test::AddBattleDemoFighter(setup_, 0, { 7, 300, 100, 100, 50, kSpreadMove, 30 });
        test::AddBattleDemoFighter(setup_, 0, { 7, 300, 100, 100, 50, test::kDemoMove, 5 });
        test::AddBattleDemoFighter(setup_, 1, { 7, 300, 100, 100, 50, test::kDemoMove, 10 });
        test::AddBattleDemoFighter(setup_, 1, { 7, 300, 100, 100, 50, test::kDemoMove, 20 });
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        std::printf("command %d\n", ToScreen(BATTLE_MENU_COMMAND_ENTRY));
        Touch(128, 80);
        std::printf("moves %d\n", ToScreen(BATTLE_MENU_MOVES_SCREEN));
        Touch(64, 50);
        const bool targets = ToScreen(BATTLE_MENU_TARGETS);
        std::printf("targets %d mode %u icons %d %d\n", targets, Menu()->targetMode,
            Menu()->creatureIcons[1] != nullptr, Menu()->creatureIcons[3] != nullptr);
        int result = Golden("battle_menu_asked_spread_targets.png");
        // In a joined mode each button presses the whole set, so touching one of the four
        // positions is enough to confirm the move.
        Touch(196, 40);
        const bool partner = ToScreen(BATTLE_MENU_COMMAND_ENTRY_RIGHT);
        std::printf("partner %d back %d\n", partner, Menu()->backLabel);
        // Keeping the larger result stops a match here from hiding a mismatch of the first
        // picture.
        result = std::max(result, Golden("battle_menu_asked_partner_back.png"));
        Touch(128, 172);
        // Stepping back leads to the plain command screen, not to the entry screen awaited at the
        // start of the battle.
        std::printf("again %d\n", ToScreen(BATTLE_MENU_COMMAND));
        // No more touches follow to play the battle on, so the lower total keeps the child from
        // running long.
        Close(600);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("command 1\nmoves 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("targets 1 mode 3 icons 1 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("partner 1 back 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("again 1"), std::string::npos) << child.output;
}

// The catch demonstration (battle type 0x400) taps by itself: its first
// action screen brings the pointing hand over fight, which bobs until its
// tap chooses fight.
TEST_F(MenuRequestsGoldenTest, TheCatchDemonstrationsHandOverFight)
{
    WriteData();
    // Needed by this test alone, as the other battles here bring up no pointing hand.
    test::WritePointingHandArchive();
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        setup_ = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_CATCH_DEMO);
        setup_->randomSeed = 0x1234'5678;
        test::GiveBattleDemoBadges(setup_);
        test::AddBattleDemoFighter(setup_, 0, { .species = 7, .hp = 300, .attack = 10, .defense = 100 });
        test::AddBattleDemoFighter(setup_, 1, { .species = 7, .hp = 300, .attack = 10, .defense = 100 });
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        bool shown = false;
        // ToScreen would wait for a settled menu and lose count of the hand's movement. This loop
        // stops on the very frame the hand first shows, which fixes the point of the bob the
        // picture is taken at: that frame and the eight below make nine.
        while (!shown && frames_ < 1500 && Frame() == 0) {
            shown = Menu() != nullptr && Menu()->handPointer != nullptr && PointingHand_IsShown(Menu()->handPointer);
        }
        // Nine frames into its bob: the top, over the fight button.
        for (int f = 0; f < 8; f++) {
            Frame();
        }
        std::printf("hand %d screen %d\n", shown, Menu()->screen);
        const int result = Golden("battle_menu_demonstration_hand.png");
        // No Touch comes before this wait: reaching the move screen proves that the demonstration
        // tapped fight by itself.
        const bool moves = ToScreen(BATTLE_MENU_MOVES_SCREEN, 300);
        std::printf("tapped to the moves %d\n", moves);
        Close(1200);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("hand 1 screen 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("tapped to the moves 1"), std::string::npos) << child.output;
}

// The battle runs from recorded inputs instead of touches, so the single touch here is the one on
// END. Its effect is checked in three places: the battle's stopped state, the sound commands
// gathered frame by frame, and the picture of the notice.
TEST_F(MenuRequestsGoldenTest, APlayedBackBattleShowsItsEndButtonAndTouchingEndTheNotice)
{
    WriteData();
    test::ChildResult child = test::ForkRun([&] {
        OpenWindow();
        setup_ = test::NewBattleDemoSetup({ .species = 7, .hp = 300, .attack = 10, .defense = 100 },
            { .species = 7, .hp = 300, .attack = 10, .defense = 100 }, kTrainerClass);
        // Set before the process is created, so that the battle starts as a playback.
        setup_->specialFlags = BATTLE_RECORD_PLAYBACK;
        // Old inputs are cleared first; then entries 0 to 39 of the first index get the value 1,
        // enough for the battle to be under way when END is touched.
        BattleRecording_ClearInputs();
        for (u32 i = 0; i < 40; i++) {
            BattleRecording_SetInput(0, i, 1);
        }
        process_ = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        const bool shown = ToScreen(BATTLE_MENU_PLAYBACK);
        std::printf("end button %d\n", shown);
        int result = Golden("battle_menu_played_back_end_button.png");
        Touch(128, 170);
        for (int f = 0; f < 12; f++) {
            Frame();
        }
        std::printf("stopped %d\n", BattleSystem_IsPlaybackStopped(System()));
        // The stop reached the sound driver: the master volume went to 0.
        bool silenced = false;
        for (const test::SoundCommandList &list : sounds_) {
            for (const test::SoundCommandRecord &record : test::SoundCommandsOf(list, SND_COMMAND_MASTER_VOLUME)) {
                // Each master volume command overwrites the result, so the last one decides:
                // volumes of 127 and then 0 give true, 0 and then 127 give false.
                silenced = record.words[0] == 0;
            }
        }
        std::printf("silenced %d\n", silenced);
        result = std::max(result, Golden("battle_menu_playback_end_notice.png"));
        Close();
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("end button 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("stopped 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("silenced 1"), std::string::npos) << child.output;
}

} // namespace
