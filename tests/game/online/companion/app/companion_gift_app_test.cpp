// The companion gift application as the player reaches it: the main menu's
// companion entry, the notice without a creature index, the message with
// every gift slot taken, and the link with the companion game in a console
// of its own over the program's transport: the gift saved (save.bin read
// back), the companion leaving between its records, no companion at all
// and B while searching; after a failure A resets the game. The searching,
// identity, success and failure screens against goldens with both
// compositors; and the whole road on to Continue, where the field's gift
// handout gives the special egg.
#include "game/data/creature/creature.h"
#include "game/data/link/gift_data.h"
#include "game/data/storage/party.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/vars/field_vars.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_state.h"
#include "game/online/companion/companion_beacon.h"
#include "game/online/companion/companion_gift_app.h"
#include "game/online/gift/gift_save.h"
#include "game/system/frame/main_loop.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "os/os_system.h"
#include "sim/sim_boot.h"
#include "sim/sim_net.h"
#include "support/companion_data_tree.h"
#include "support/companion_parent.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test::TitleStage;

// The windows take their tiles in the order they are added: the message
// box first, then the title window; the notice alone when it shows.
constexpr u32 kMessageTile = 40;
constexpr u32 kMessageWidth = 27;
constexpr u32 kNoticeTile = 40;
constexpr u32 kNoticeWidth = 22;
constexpr u16 kGiftKind = 7;

u32 LettersAt(u32 tile, u32 width)
{
    const u8 *chars = static_cast<const u8 *>(Bg_GetCharPtr(0));
    return chars == nullptr ? 0 : test::CountWindowLetters(chars + tile * 32, width, 0);
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

std::function<bool()> Message(u32 entry)
{
    const u32 letters = static_cast<u32>(test::GiftText(entry).size());
    return [letters] {
        return test::IsShowing(CompanionGiftApp_ProcessTemplate) && LettersAt(kMessageTile, kMessageWidth) == letters;
    };
}

std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

std::function<void()> Say(const char *line, std::vector<SimButton> buttons = {}, const char *golden = nullptr)
{
    return [line, buttons, golden] {
        if (golden != nullptr) {
            test::CompareScreenWithGolden(__FILE__, golden);
        }
        std::printf("%s\n", line);
        if (!buttons.empty()) {
            test::PressOnce(buttons);
        }
    };
}

std::function<bool()> Always()
{
    return [] { return true; };
}

// `at` (map, x, z, direction) where the save stands; the creature index
// when `index`; `takenSlots` gift slots already in use.
struct SavePlace {
    s32 map = 3;
    s32 x = 7;
    s32 z = 9;
    s32 direction = 1;
};

void WriteSaveAt(const SavePlace &at, bool index, u32 takenSlots)
{
    test::WriteSavedGame(at.map, -1, at.x, at.z, at.direction, [index, takenSlots](SaveData *save) {
        if (index) {
            IndexProgress_SetObtained(SaveData_GetIndexProgress(save));
        }
        GiftData *block = GiftData_FromSave(save);
        for (u32 i = 0; i < takenSlots; ++i) {
            Gift gift {};
            gift.kind = 1;
            GiftData_AddGift(block, &gift, GIFT_CARD_INDEX_NONE);
        }
    });
}

void WriteSave(bool index, u32 takenSlots = 0)
{
    WriteSaveAt({}, index, takenSlots);
}

test::TitleRunOptions Options()
{
    test::TitleRunOptions options;
    options.window = true;
    options.timeoutSeconds = 90;
    options.maxFrames = 3000;
    options.writeTree = [] { test::WriteCompanionDataTree(); };
    return options;
}

// Title, main menu (Continue, New Game, Companion) and the entry; `first`
// is the opening's stage.
std::vector<TitleStage> ToCompanion(TitleStage first)
{
    return {
        first,
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        // Keys count once the menu has faded in.
        { "main menu", [] { return test::IsShowing(MainMenuApp) && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_DOWN }), 3 },
        { "down", Always(), Press({ SIM_BUTTON_DOWN }), 3 },
        { "pick companion", Always(), Press({ SIM_BUTTON_A }), 3 },
    };
}

TitleStage Opening(bool net)
{
    return { "opening", Showing(OpeningMovie_ProcessTemplate), [net] {
                if (net) {
                    char program[] = "zul";
                    char role[] = "--net-client";
                    char *argv[] = { program, role, nullptr };
                    SIM_StartNet(2, argv);
                    SIM_Net_SetDumpFrames(false);
                }
                test::PressOnce({ SIM_BUTTON_START });
            } };
}

void ExpectInOrder(const std::string &out, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
    }
}

// What save.bin holds, read in a process of its own.
std::string SavedGifts()
{
    test::ChildResult saved = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        GiftData *block = GiftData_FromSave(save);
        u32 used = 0;
        for (const Gift &gift : block->gifts) {
            used += gift.kind != 0 ? 1 : 0;
        }
        std::printf("slots %u, first kind %u, card index %u, cards %u, crc %u\n", used, block->gifts[0].kind,
            block->gifts[0].flags & 3u, GiftData_HasCard(block), GiftData_IsCrcValid(save));
        return 0;
    });
    return saved.output;
}

// The companion console forked before the game's run (from this thread
// alone: a fork beside the run's threads could inherit a held lock), the
// run, then the console stopped and its result checked.
struct CompanionRun {
    test::ChildResult game;
    int parentStatus = -1;
};

CompanionRun RunWithCompanion(const test::CompanionParentFaults &faults, const std::vector<TitleStage> &stages,
    const std::function<void()> &writeTree = {})
{
    // In the test's directory, beside the game's save.
    char cwd[4096] = {};
    const std::string root = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    const std::string stop = root + "/stop";
    const pid_t parent = fork();
    if (parent == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        static test::CompanionParent p;
        p.faults = faults;
        for (u32 i = 0; i < 42; ++i) {
            p.records[0][i] = static_cast<u8>(i + 1);
            p.records[1][i] = static_cast<u8>(0x80 + i);
        }
        std::_Exit(test::RunCompanionParentConsole(root + "/companion", p, stop, 80, root + "/leave"));
    }
    CompanionRun run;
    if (parent < 0) {
        return run;
    }
    test::TitleRunOptions options = Options();
    if (writeTree) {
        options.writeTree = writeTree;
    }
    options.radio = true;
    // The link's budgets count frames: at the handheld's pace while the
    // companion answers in real time.
    options.everyFrame = [] {
        if (test::IsShowing(CompanionGiftApp_ProcessTemplate)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    };
    run.game = test::RunTitleScript(options, stages);
    test::Touch(stop);
    const bool ended = test::WaitUntil([&] { return waitpid(parent, &run.parentStatus, WNOHANG) == parent; }, 20000);
    if (!ended) {
        kill(parent, SIGKILL);
        waitpid(parent, &run.parentStatus, 0);
    }
    return run;
}

TEST(CompanionGiftApp, TheCompanionsGiftIsStoredAndSaved)
{
    test::TempDir dir;
    WriteSave(true);
    std::vector<TitleStage> stages = ToCompanion(Opening(true));
    const std::vector<TitleStage> rest = {
        // With the companion there, the search is over within a few frames.
        { "connected", Message(30), Say("connected shown", { SIM_BUTTON_A }, "identity.png"), 10 },
        { "success", Message(73), Say("success shown", {}, "success.png"), 10 },
        { "finished", Message(73), Press({ SIM_BUTTON_A }), 30 },
        { "title again", Showing(TitleScreen_ProcessTemplate), Say("title again") },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    const CompanionRun run = RunWithCompanion({}, stages);
    EXPECT_EQ(run.game.exitCode, 0) << run.game.output;
    EXPECT_TRUE(WIFEXITED(run.parentStatus) && WEXITSTATUS(run.parentStatus) == 0) << run.parentStatus;
    ExpectInOrder(run.game.output, { "golden identity.png: 0\n", "connected shown\n", "golden success.png: 0\n",
                                       "success shown\n", "title again\n" });
    // The special egg in the first slot, without a card.
    const std::string saved = SavedGifts();
    EXPECT_NE(saved.find("slots 1, first kind 7, card index 3, cards 0, crc 1\n"), std::string::npos) << saved;
}

bool FieldOpen()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && FieldSystem_GetPlayerAvatar(field) != nullptr && PlayerAvatar_IsFree(FieldSystem_GetPlayerAvatar(field));
}

u16 FieldVar(u16 id)
{
    return *ScriptManager_GetVarPointer(FieldSystem_GetCurrent(), nullptr, id);
}

// The party's size, its first member's kind and whether it is an egg, and
// the first gift slot's kind.
void PrintHeld(const char *when)
{
    SaveData *save = Main_GetArgs()->saveData;
    const Party *party = SaveData_GetParty(save);
    const u32 count = Party_GetCount(party);
    const CreatureRecord *first = count == 0 ? nullptr : Party_GetCreature(party, 0);
    std::printf("%s: party %u kind %u egg %u, gift kind %u\n", when, count,
        first == nullptr ? 0 : Creature_GetValue(first, CREATURE_VALUE_SPECIES, nullptr),
        first == nullptr ? 0 : Creature_GetValue(first, CREATURE_VALUE_IS_EGG, nullptr),
        GiftData_FromSave(save)->gifts[0].kind);
}

// Success, the title, Continue, and the person at home hands the gift out.
TEST(CompanionGiftApp, TheSpecialEggIsHandedOutInTheFieldAfterwards)
{
    test::TempDir dir;
    WriteSaveAt({ static_cast<s32>(test::kGiftHomeMap), test::kGiftPersonX, test::kGiftPersonZ + 1,
                    test::kGiftTalkerDirection },
        true, 0);
    std::vector<TitleStage> stages = ToCompanion(Opening(true));
    const std::vector<TitleStage> rest = {
        { "connected", Message(30), Press({ SIM_BUTTON_A }), 10 },
        { "success", Message(73), Press({ SIM_BUTTON_A }), 40 },
        { "title again", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        // Continue is first.
        { "main menu again", [] { return test::IsShowing(MainMenuApp) && ScreenWipe_IsDone(); },
            Press({ SIM_BUTTON_A }), 3 },
        { "field", FieldOpen, [] {
             PrintHeld("continued");
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "handed out", [] { return FieldOpen() && FieldVar(test::kGiftHandoutDoneVar) != 0; },
            [] { PrintHeld("handed out"); } },
    };
    stages.insert(stages.end(), rest.begin(), rest.end());
    const CompanionRun run = RunWithCompanion({}, stages, [] { test::WriteCompanionFieldTree(); });
    EXPECT_EQ(run.game.exitCode, 0) << run.game.output;
    ExpectInOrder(run.game.output, { "continued: party 0 kind 0 egg 0, gift kind 7\n",
                                       "handed out: party 1 kind 490 egg 1, gift kind 0\n" });
}

TEST(CompanionGiftApp, AFailedLinkLeavesTheSaveAndAResetsTheGame)
{
    struct Case {
        const char *name;
        bool companion;
        test::CompanionParentFaults faults;
        const char *golden;
        const char *searchGolden;
        const char *saveState; // the gift save's, as the failure shows
    };
    test::CompanionParentFaults drop;
    drop.dropAfterFirst = true;
    const Case cases[] = {
        // The first record arrived and all but the last footer was written.
        // Everything but the last footer written: the save waits.
        { "leaving between the records", true, drop, nullptr, nullptr, "save state 4\n" },
        // 1,600 frames of searching.
        { "no companion", false, {}, "failure.png", "searching.png", "save state 3\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        WriteSave(true);
        const std::string before = SavedGifts();
        std::vector<TitleStage> stages = ToCompanion(Opening(c.companion));
        if (c.companion) {
            stages.push_back({ "connected", Message(30), Press({ SIM_BUTTON_A }), 10 });
            // The companion leaves once all but the last footer is written.
            stages.push_back({ "footer held", [] { return GiftSave_GetState() == GIFT_SAVE_WAITING; },
                [] { test::Touch("leave"); }, 1 });
        } else {
            stages.push_back({ "searching", Message(70), Say("searching shown", {}, c.searchGolden), 10 });
        }
        const char *golden = c.golden;
        stages.push_back({ "failure", Message(74), [golden] {
                              Say("failure shown", {}, golden)();
                              std::printf("save state %u\n", GiftSave_GetState());
                          },
            10 });
        // A counts once the transport has finished and the driver stopped.
        stages.push_back({ "reset", [] { return Message(74)() && CommWireless_IsDriverStartedOrStarting() == 0; },
            Press({ SIM_BUTTON_A }), 3, {}, true });
        stages.push_back({ "opening after the reset", Showing(OpeningMovie_ProcessTemplate), Say("restarted") });
        CompanionRun run;
        if (c.companion) {
            run = RunWithCompanion(c.faults, stages);
            EXPECT_TRUE(WIFEXITED(run.parentStatus) && WEXITSTATUS(run.parentStatus) == 0) << run.parentStatus;
        } else {
            test::TitleRunOptions options = Options();
            options.radio = true;
            run.game = test::RunTitleScript(options, stages);
        }
        EXPECT_EQ(run.game.exitCode, 0) << run.game.output;
        ExpectInOrder(run.game.output, { "failure shown\n", c.saveState, "restarted as", "restarted\n" });
        for (const char *golden : { c.searchGolden, c.golden }) {
            if (golden != nullptr) {
                ExpectInOrder(run.game.output, { std::string("golden ") + golden + ": 0\n" });
            }
        }
        EXPECT_EQ(SavedGifts(), before);
    }
}

// In a font whose letters read as themselves: the player's name, the
// public id 7 as five digits, and the device number of a console whose
// address bytes 2-5 hold 123,456,789: "2345 6789".
TEST(CompanionGiftApp, TheIdentityWindowReadsNameIdAndDeviceNumber)
{
    test::TempDir dir;
    test::WriteSavedGame(3, -1, 7, 9, 1, [](SaveData *save) {
        IndexProgress_SetObtained(SaveData_GetIndexProgress(save));
        TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
        const test::Codes name = test::GameText("Robin");
        TrainerInfo_SetNameChars(trainer, name.data());
        TrainerInfo_SetId(trainer, 7);
    });
    test::TitleRunOptions options = Options();
    options.radio = true;
    options.simConfig = "MacAddr=000915CD5B07\n";
    options.writeTree = [] {
        test::WriteCompanionDataTree();
        test::WriteDemoFontArchive();
    };
    std::vector<TitleStage> stages = ToCompanion(Opening(false));
    stages.push_back({ "searching",
        [] { return test::IsShowing(CompanionGiftApp_ProcessTemplate) && ScreenWipe_IsDone(); },
        [] {
            u8 mac[6] = {};
            OS_GetMacAddress(mac);
            u16 low = 0;
            u16 high = 0;
            CompanionLink_SplitId(CompanionLink_MacToId(mac), &low, &high);
            std::printf("device number %04u %04u\n", high, low);
            const TrainerInfo *trainer = SaveData_GetTrainerInfo(Main_GetArgs()->saveData);
            std::printf("public id %u\n", TrainerInfo_GetPublicId(trainer));
            test::CompareScreenWithGolden(__FILE__, "identity_text.png");
        },
        30 });
    const test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "device number 2345 6789\n", "public id 7\n", "golden identity_text.png: 0\n" });
}

TEST(CompanionGiftApp, BWhileSearchingGoesBackToTheTitle)
{
    test::TempDir dir;
    WriteSave(true);
    const std::vector<u8> before = test::ReadSaveFile();
    std::vector<TitleStage> stages = ToCompanion(Opening(false));
    stages.push_back({ "searching", Message(70), Press({ SIM_BUTTON_B }), 10 });
    stages.push_back({ "title again", Showing(TitleScreen_ProcessTemplate), Say("title again") });
    test::TitleRunOptions options = Options();
    options.radio = true;
    const test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    ExpectInOrder(child.output, { "title again\n" });
    EXPECT_EQ(test::ReadSaveFile(), before);
}

TEST(CompanionGiftApp, RefusalsGoBackToTheTitleWithoutTheLink)
{
    struct Case {
        const char *name;
        bool index;
        u32 takenSlots;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        { "no creature index", false, 0, [] {
             return test::IsShowing(CompanionGiftApp_ProcessTemplate)
                 && LettersAt(kNoticeTile, kNoticeWidth) == std::string(test::kCompanionNoticeText).size();
         } },
        { "no free gift slot", true, GIFT_SLOT_COUNT, Message(21) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        WriteSave(c.index, c.takenSlots);
        const std::vector<u8> before = test::ReadSaveFile();
        std::vector<TitleStage> stages = ToCompanion(Opening(false));
        stages.push_back({ "refused", c.shown, Say("refusal shown", { SIM_BUTTON_A }), 10 });
        stages.push_back({ "title again", Showing(TitleScreen_ProcessTemplate), Say("title again") });
        const test::ChildResult child = test::RunTitleScript(Options(), stages);
        EXPECT_EQ(child.exitCode, 0) << child.output;
        ExpectInOrder(child.output, { "refusal shown\n", "title again\n" });
        EXPECT_EQ(test::ReadSaveFile(), before);
    }
}

} // namespace
