// From power-on to the main menu and on: the real main loop driven by key
// presses from a synthetic data tree and save, with one golden per screen.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/new_game.h"
#include "game/title/opening_movie.h"
#include "game/title/save_erase.h"
#include "game/title/save_problem.h"
#include "game/title/title_screen.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "sim/sim_pxi.h"
#include "support/archive_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/g2d_file_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/walk_field.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// True once the message window's letter count has stopped changing.
std::function<bool()> MessageShown(const ProcessTemplate &screen, u32 letters = 0)
{
    // The template is captured by reference, so it must outlive the predicate. A count of 0 for
    // letters accepts a text of any length, while any other value must match exactly.
    return [&screen, letters] {
        // Static, so the count survives from one poll to the next. It belongs to the lambda's
        // single body, so all predicates made here share it.
        static u32 last;
        u32 n = test::MessageWindowLetters();
        // Two polls in a row must give the same nonzero count. Polls of 0, 5, 9, 9 give false,
        // false, false, true, and with letters set to 12 the last one would be false as well.
        bool settled = n != 0 && n == last && (letters == 0 || n == letters);
        last = n;
        return settled && test::IsShowing(screen);
    };
}

std::function<bool()> Showing(const ProcessTemplate &screen)
{
    // Holds a reference to the template and asks afresh on each poll, so the predicate can be
    // built long before the screen exists.
    return [&screen] { return test::IsShowing(screen); };
}

// Makes the action of a stage that does nothing but press keys. The buttons go down together in
// one press, so a sequence of presses needs one stage for each.
std::function<void()> Press(std::vector<SimButton> buttons)
{
    // The list is copied into the lambda, since the caller's braced list is gone by the time the
    // stage runs.
    return [buttons] { test::PressOnce(buttons); };
}

// For a stage with nothing new to wait for, such as a further key on a screen that an earlier
// stage has already seen.
std::function<bool()> Always()
{
    return [] { return true; };
}

// Entry e has e letters more than entry 0.
const u32 kNoticeEntry0Letters = static_cast<u32>(test::NoticeText(0).size());

// One notice, read and then answered with A. The entry is recovered from the length of its text:
// if entry 0 had 20 letters, a window holding 24 would print entry 4.
TitleStage NoticeStage(bool golden)
{
    // No letter count is asked for, because the stage does not know which entry will come. It
    // prints what it finds and leaves the judgement to the test.
    return { "notice", MessageShown(SaveProblemApp), [golden] {
                 std::printf("notice entry %u\n", test::MessageWindowLetters() - kNoticeEntry0Letters);
                 if (golden) {
                     test::CompareScreenWithGolden(__FILE__, "notice.png");
                 }
                 // Comes after the printing and the comparison, since the key moves the game on
                 // from the text that both of them read.
                 test::PressOnce({ SIM_BUTTON_A });
             },
        10 };
}

TEST(TitleFlow, ASaveWithThreeProblemsShowsThemAndContinuesAtTheSavedLocation)
{
    test::TempDir dir;
    // The arguments are map, warp, x, z and direction, in the order in which the field stage
    // prints them back.
    test::WriteSavedGame(3, -1, 7, 9, 1);
    test::TitleRunOptions options;
    options.window = true;
    options.setLoadFlags = true;
    // 0x15 is binary 01 01 01, the lower bit of each of three pairs. Each pair brings one notice,
    // here entries 0, 4 and 2 in that order.
    options.loadFlags = 0x15;
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), [] {
             test::CompareScreenWithGolden(__FILE__, "opening.png");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "title", Showing(TitleScreen_ProcessTemplate), [] {
             // Prints the sequence number itself when the count is nonzero and 0 otherwise, so one
             // line in the output tells whether the title's music plays.
             std::printf("first entry flag %d, sequence %u\n", TitleScreen_FirstEntryFlag,
                 Sound_CountPlayingOnPlayerOf(1173) != 0 ? 1173u : 0u);
             test::CompareScreenWithGolden(__FILE__, "title.png");
             test::PressOnce({ SIM_BUTTON_START });
         },
            10 },
        NoticeStage(true),
        NoticeStage(false),
        NoticeStage(false),
        { "main menu", Showing(MainMenuApp), [] {
             test::CompareScreenWithGolden(__FILE__, "main_menu.png");
             // A without moving the cursor takes the entry the menu starts on, which with a save
             // present leads to the continued field.
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "field", Showing(FieldProcess_ContinueTemplate), [] {
             const Location *at = FieldSystem_GetCurrent()->location;
             // The load flags are printed again here, after all three notices, to show that
             // displaying a problem does not clear it.
             std::printf("field at %d,%d,%d,%d,%d, load flags 0x%X\n", at->mapId, at->warpId, at->x, at->z,
                 at->direction, SaveData_GetLoadFlags(Main_GetArgs()->saveData));
         } },
    };
    // The stages run in a child process, so nothing they set reaches this one. What they print is
    // the evidence checked below.
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("first entry flag 0, sequence 1173\n"), std::string::npos) << out;
    size_t at = 0;
    // The last string also holds the line that follows it, so a fourth notice between entry 2 and
    // the main menu would make the search fail.
    for (const char *entry : { "notice entry 0\n", "notice entry 4\n", "notice entry 2\nstage main menu\n" }) {
        // Each search starts where the previous one matched, so the entries have to appear in this
        // order and not merely somewhere in the output.
        at = out.find(entry, at);
        // Stops the test on a miss, because the next search would otherwise start from npos and
        // fail for no reason of its own.
        ASSERT_NE(at, std::string::npos) << entry << "\n" << out;
    }
    EXPECT_NE(out.find("field at 3,-1,7,9,1, load flags 0x15\n"), std::string::npos) << out;
    for (const char *golden : { "opening.png", "title.png", "notice.png", "main_menu.png" }) {
        // The comparison prints its result after the golden's name, and only a 0 passes.
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

// No saved game is written here, which is what leaves the menu with its single entry. B then
// returns to the title, and a second visit to the menu starts the new game.
TEST(TitleFlow, WithoutASaveTheMenuOffersNewGameOnlyAndBGoesBackToTheTitle)
{
    test::TempDir dir;
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_B }) },
        { "title again", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "main menu again", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }) },
        // One entry: Down leaves the cursor on it.
        { "choose", Always(), Press({ SIM_BUTTON_A }), 3 },
        { "new game", Showing(NewGame_ProcessTemplate), [] { std::printf("new game\n"); } },
    };
    // Mid-way through each entry's fade-in, the side of the brightness tells
    // the colour it comes from.
    test::TitleRunOptions options;
    static int sTitleFrames;
    // Set by assignment, since a static keeps its last value if the test is run again in the same
    // process.
    sTitleFrames = 0;
    options.everyFrame = [] {
        const Process *process = Main_GetCurrentProcess();
        // A process is recognised by its main step function, compared with the one in the screen's
        // template.
        bool title = process != nullptr && process->steps.main == TitleScreen_ProcessTemplate.main;
        // Any frame under another process sets the count back to 0, so each visit to the title
        // counts from 1 and passes 3 exactly once.
        sTitleFrames = title ? sTitleFrames + 1 : 0;
        if (sTitleFrames == 3) {
            // The sign of the decoded level gives the direction: above 0 the screen is pushed
            // towards white, below 0 towards black, and 0 means no fade at all.
            s32 level = GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright);
            std::printf("title fades in from %s\n", level > 0 ? "white" : level < 0 ? "black" : "nothing");
        }
    };
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The two lines must be neighbours: the fade is reported first, and only then does the stage
    // find the title showing. This first visit comes from the opening, the later one from the
    // menu.
    EXPECT_NE(child.output.find("title fades in from white\nstage title\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("title fades in from black\nstage title again\n"), std::string::npos)
        << child.output;
    // The script's closing line right after the last action's text shows that the whole list was
    // worked through.
    EXPECT_NE(child.output.find("new game\nscript done\n"), std::string::npos) << child.output;
}

TEST(OpeningMovie, WithoutKeysTheTitleFollowsAfterTheFixedTime)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    static int sOpeningFrames;
    sOpeningFrames = 0;
    options.everyFrame = [] {
        const Process *process = Main_GetCurrentProcess();
        // Adds the comparison's result, 1 on a frame where the opening is the current process and
        // 0 on any other. The null test covers frames that have no current process.
        sOpeningFrames += process != nullptr && process->steps.main == OpeningMovie_ProcessTemplate.main;
    };
    const std::vector<TitleStage> stages = {
        { "title", Showing(TitleScreen_ProcessTemplate),
            [] { std::printf("opening frames %d\n", sOpeningFrames); }, 1 },
    };
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    int frames = -1;
    size_t at = child.output.find("opening frames ");
    // Has to come before the cut below, which would work from a meaningless position if the text
    // were not there.
    ASSERT_NE(at, std::string::npos) << child.output;
    // 15 is the length of the searched text including its last space, so the cut begins at the
    // first digit. The conversion stops at the line's end.
    frames = std::stoi(child.output.substr(at + 15));
    // The fixed time after the fade-in, then the fade-out to white.
    EXPECT_GE(frames, static_cast<int>(OPENING_MOVIE_FRAMES));
    // Leaves less than 30 frames for the fades. A count equal to the fixed time passes, as does
    // one 29 above it, while 30 above fails.
    EXPECT_LT(frames, static_cast<int>(OPENING_MOVIE_FRAMES) + 30);
}

// One way in which the saved identity may differ from the running device, with the penalty that
// continuing must then give.
struct ContinueCase {
    const char *name;
    bool otherDevice;
    // Added to the stored clock offset, so 0 leaves the clock as the device has it.
    s64 clockShift;
    u32 penalty;
};

// The penalty does not grow with the difference: a small shift of the clock offset costs the same
// maximum as another device does.
TEST(ContinueGame, ASaveFromAnotherDeviceOrClockTakesTheDayPenalty)
{
    const ContinueCase cases[] = {
        { "same device and clock", false, 0, 0 },
        { "another device", true, 0, SAVE_CLOCK_MAX_PENALTY },
        { "another clock offset", false, 60, SAVE_CLOCK_MAX_PENALTY },
    };
    for (const ContinueCase &c : cases) {
        test::TempDir dir;
        test::WriteSavedGame(3, -1, 7, 9, 1);
        // The hook below captures nothing and reads the case through this static. It is assigned
        // on every pass, since an initialiser on a static would run for the first case alone.
        static ContinueCase sCase;
        static bool sStored;
        sCase = c;
        sStored = false;
        test::TitleRunOptions options;
        // The identity of the device the game runs on, as a save made here
        // would hold it, then changed as the case asks.
        options.everyFrame = [] {
            // The change is made on the first frame only. It is in place long before the menu
            // continues the game, and whatever the game stores later is left alone.
            if (sStored) {
                return;
            }
            SystemData *system = SaveData_GetSystemData(Main_GetArgs()->saveData);
            SystemData_StoreDeviceIdentity(system);
            // Flipping all eight bits gives a different byte whatever was there, for example 0x12
            // becomes 0xED. With 0 the byte stays as it is.
            system->macAddress[0] ^= sCase.otherDevice ? 0xFF : 0;
            system->rtcOffset += sCase.clockShift;
            sStored = true;
        };
        const std::vector<TitleStage> stages = {
            { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
            { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_A }) },
            { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_A }) },
            { "field", Showing(FieldProcess_ContinueTemplate), [] {
                 std::printf("penalty %u\n", SaveData_GetSaveClock(Main_GetArgs()->saveData)->penaltyMinutes);
             } },
        };
        test::ChildResult child = test::RunTitleScript(options, stages);
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        // The line end is part of the search, so a longer number that merely begins with the
        // expected digits does not pass.
        EXPECT_NE(child.output.find("penalty " + std::to_string(c.penalty) + "\n"), std::string::npos)
            << c.name << "\n" << child.output;
    }
}

// Load flags forced on the save, and the notice entries they must bring, in the order of display.
struct NoticeCase {
    u32 flags;
    std::vector<u32> entries;
};

TEST(SaveProblem, EachProblemGroupShowsOneEntryAndTheSavesFlagsStay)
{
    // The flags work in pairs: bits 0 and 1, 2 and 3, 4 and 5. The lower bit alone gives entries
    // 0, 4 and 2, and both bits together give 1, 5 and 3, still as one notice for each pair.
    const NoticeCase cases[] = {
        { 0x00, {} },
        { 0x03, { 1 } },
        { 0x0C, { 5 } },
        { 0x30, { 3 } },
        { 0x15, { 0, 4, 2 } },
        { 0x3F, { 1, 5, 3 } },
    };
    for (const NoticeCase &c : cases) {
        test::TempDir dir;
        test::TitleRunOptions options;
        // Set for the case without problems too, where the flags are forced to 0.
        options.setLoadFlags = true;
        options.loadFlags = c.flags;
        static int noticeFrames;
        static int wipeFrames;
        noticeFrames = 0;
        wipeFrames = 0;
        options.everyFrame = [] {
            const Process *process = Main_GetCurrentProcess();
            if (process != nullptr && process->steps.main == SaveProblemApp.main) {
                noticeFrames++;
                // Counts the notice's frames during which a screen wipe is still under way, so a
                // notice that never fades leaves it at 0.
                wipeFrames += ScreenWipe_IsDone() ? 0 : 1;
            }
        };
        std::vector<TitleStage> stages = {
            { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
            { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        };
        // One stage for each expected notice. With no entries the main menu follows the title
        // directly.
        for (size_t i = 0; i < c.entries.size(); i++) {
            stages.push_back(NoticeStage(false));
        }
        stages.push_back({ "main menu", Showing(MainMenuApp), [] {
                              std::printf("notice frames %d, wiping %d, load flags 0x%X\n", noticeFrames,
                                  wipeFrames, SaveData_GetLoadFlags(Main_GetArgs()->saveData));
                          } });
        test::ChildResult child = test::RunTitleScript(options, stages);
        EXPECT_EQ(child.exitCode, 0) << c.flags << "\n" << child.output;
        std::string shown;
        // Builds the exact text for the whole run of notices. For 0x0C it is the stage line
        // followed by the line for entry 5.
        for (u32 entry : c.entries) {
            shown += "stage notice\nnotice entry " + std::to_string(entry) + "\n";
        }
        // Tying the notices to the title before and the main menu after leaves no room for one too
        // many, one too few or a changed order.
        EXPECT_NE(child.output.find("stage title\n" + shown + "stage main menu\n"), std::string::npos)
            << c.flags << "\n" << child.output;
        char flags[32];
        // Even eight hex digits need only 23 characters with the line end and the terminator, so
        // the buffer always holds the whole text.
        std::snprintf(flags, sizeof flags, "load flags 0x%X\n", c.flags);
        EXPECT_NE(child.output.find(flags), std::string::npos) << child.output;
        if (c.flags == 0) {
            // Init, set-up, the one step of the notice, tear-down: no fade.
            EXPECT_NE(child.output.find("notice frames 4, wiping 0,"), std::string::npos) << child.output;
        }
    }
}

// Each answer is a list of presses made one after another, and each press is a list of buttons
// held together.
struct EraseCase {
    const char *name;
    std::vector<std::vector<SimButton>> firstAnswer;
    std::vector<std::vector<SimButton>> secondAnswer; // empty: no second question
    bool erased;
    // Also decides whether the run opens a window, so only the case with a golden gets one.
    bool golden;
};

// Every press becomes a stage of its own, so Up and then A arrive as two separate keys. The
// question is already on screen, hence no condition to wait for.
void AddAnswer(std::vector<TitleStage> &stages, const std::vector<std::vector<SimButton>> &presses)
{
    for (const std::vector<SimButton> &buttons : presses) {
        stages.push_back({ "answer", Always(), Press(buttons), 3 });
    }
}

u32 Letters(const char *text)
{
    // Counts bytes, which equals the letters shown only for a text with one byte to each letter.
    return static_cast<u32>(std::strlen(text));
}

TEST(SaveErase, TheEraseKeysAskTwiceEraseOnlyOnYesYesAndResetEitherWay)
{
    // The cursor starts on no: A by itself declines, and Up has to come first to accept.
    const std::vector<SimButton> kYes = { SIM_BUTTON_UP };
    const EraseCase cases[] = {
        { "yes twice", { kYes, { SIM_BUTTON_A } }, { kYes, { SIM_BUTTON_A } }, true, true },
        { "no at the first", { { SIM_BUTTON_A } }, {}, false, false },
        { "B at the second", { kYes, { SIM_BUTTON_A } }, { { SIM_BUTTON_B } }, false, false },
    };
    for (const EraseCase &c : cases) {
        test::TempDir dir;
        test::WriteSavedGame(5, -1, 1, 2, 0);
        // Read before the run, as the cases that decline compare the file byte for byte with this
        // copy afterwards.
        const std::vector<u8> before = test::ReadSaveFile();
        test::TitleRunOptions options;
        options.window = c.golden;
        options.argvProbe = dir.file("argv.txt");
        std::vector<TitleStage> stages = {
            { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
            { "title", Showing(TitleScreen_ProcessTemplate),
                [] { test::HoldFor({ SIM_BUTTON_UP, SIM_BUTTON_SELECT, SIM_BUTTON_B }, 3); } },
            { "first question", MessageShown(SaveEraseApp, Letters(test::kEraseTexts[0])),
                [] { std::printf("sequence %u\n", Sound_CountPlayingOnPlayerOf(1173) != 0 ? 1173u : 0u); }, 10 },
        };
        AddAnswer(stages, c.firstAnswer);
        // Declining at the first question must lead straight to the reset, so that case adds no
        // stage for a second one.
        if (!c.secondAnswer.empty()) {
            bool golden = c.golden;
            // Asks for the second text's own length, so the stage does not pass while the letters
            // are still being printed.
            stages.push_back({ "second question", MessageShown(SaveEraseApp, Letters(test::kEraseTexts[1])),
                [golden] {
                    if (golden) {
                        test::CompareScreenWithGolden(__FILE__, "erase_question.png");
                    }
                },
                10 });
            AddAnswer(stages, c.secondAnswer);
        }
        // This condition never holds, so the script cannot end by itself. The run can finish
        // properly only through the game's own reset, and the missing action is never needed.
        stages.push_back({ "reset", [] { return false; }, nullptr });
        test::ChildResult child = test::RunTitleScript(options, stages);
        // Checked apart from the exit code, since a child that did not end by exiting has no
        // meaningful code.
        EXPECT_TRUE(child.exited) << c.name << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        EXPECT_EQ(test::ReadFile(options.argvProbe), "zul-title\n") << c.name << "\n" << child.output;
        // The title's music must be silent by the time the first question stands complete.
        EXPECT_NE(child.output.find("sequence 0\n"), std::string::npos) << c.name << "\n" << child.output;
        std::vector<u8> after = test::ReadSaveFile();
        if (c.erased) {
            // The size is settled first, because an empty file would satisfy the count below with
            // 0 equal to 0. 0x80000 is 524,288 bytes.
            ASSERT_EQ(after.size(), 0x80000u) << c.name;
            // An erased save is filled with 0xFF from the first byte to the last, the state of
            // blank flash memory.
            EXPECT_EQ(std::count(after.begin(), after.end(), 0xFF), static_cast<long>(after.size())) << c.name;
        } else {
            EXPECT_TRUE(after == before) << c.name;
        }
        if (c.golden) {
            EXPECT_NE(child.output.find("golden erase_question.png: 0\n"), std::string::npos) << child.output;
        }
    }
}

// A member whose sizes point past its end, in the title's archive.
std::vector<u8> LyingMember(u32 member)
{
    // Uses the same picture set as the front of the archive in the test below, so a member number
    // means the same file in both places.
    std::vector<std::vector<u8>> members = test::TitlePictureMembers(5);
    std::vector<u8> file = members[member];
    // The first block's data starts after the 16-byte header and its own
    // 8-byte head; each kind keeps its byte count at a field of its record.
    const size_t fields[] = { test::G2D_CHAR_SIZE_FIELD, 8, test::G2D_PALETTE_SIZE_FIELD };
    // 24 is the header plus the block head. For the screen file the write lands at 24 + 8 = 32 and
    // claims 16,777,200 bytes. The member must be 0, 1 or 2, as the table has three fields.
    test::PutU32(file, 24 + fields[member], 0x00FFFFF0);
    return file;
}

TEST(TitleLayers, AMemberLyingAboutItsSizeLeavesItsLayerEmptyWithOneMessage)
{
    const char *const kinds[] = { "character file", "screen file", "palette file" };
    for (u32 member = 0; member < 3; member++) {
        test::TempDir dir;
        test::TitleRunOptions options;
        // Rebuilds the archive for this case before the game starts, so the title loads the
        // altered member as it would any other.
        options.beforeStart = [member] {
            std::vector<std::vector<u8>> members = test::TitlePictureMembers(5);
            // The second picture's members follow the first's unchanged, which confines the damage
            // to the first picture.
            for (std::vector<u8> &m : test::TitlePictureMembers(9)) {
                members.push_back(m);
            }
            members[member] = LyingMember(member);
            test::WriteDataFile(Archive_GetPath(48), test::BuildArchive(members));
        };
        const std::vector<TitleStage> stages = {
            { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
            { "title", Showing(TitleScreen_ProcessTemplate),
                [] { std::printf("main layers 0x%X\n", Display_GetMainLayers()); } },
        };
        test::ChildResult child = test::RunTitleScript(options, stages);
        EXPECT_EQ(child.exitCode, 0) << child.output;
        std::string message = "title screen: archive 48 member " + std::to_string(member) + " is no usable "
            + kinds[member] + "; layer 1 stays empty\n";
        size_t at = child.output.find(message);
        EXPECT_NE(at, std::string::npos) << child.output;
        // The search resumes one character past the message found, because that message itself
        // begins with the same words. A further complaint about the title's data would be caught
        // here.
        EXPECT_EQ(child.output.find("title screen:", at + 1), std::string::npos) << child.output;
        // BG1 hidden, and the title shows no text.
        EXPECT_NE(child.output.find("main layers 0x0\n"), std::string::npos) << child.output;
    }
}

} // namespace

namespace {

// A new game on the walk tree: the player stands on (6, 5) facing left and
// the field saves the game as the save script's command would.
int SaveFromTheField()
{
    // Declared before the field, so it is destroyed after it and the overlays remain while the
    // field shuts down.
    test::FieldOverlayScope overlays;
    test::WalkField walk;
    if (!walk.Start()) {
        // Differs from the 2 returned for a failed save, so the exit code tells a field that never
        // started from one that could not save.
        return 90;
    }
    // The field has to be open before the player's map object is fetched and moved.
    walk.RunUntilOpen(60);
    MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
    // Passes the player's own height back in, so only the tile and the direction change.
    MapObject_SetTilePositionAndDirection(player, 6, player->y, 5, 2);
    const u32 saved = FieldSystem_SaveGame(walk.field);
    // Read after the save, because only the map object was moved above. By now the location must
    // show the new tile too.
    const Location *at = walk.field->location;
    std::printf("saved %u at %d,%d,%d,%d,%d\n", saved, at->mapId, at->warpId, at->x, at->z, at->direction);
    // Pushes the line out before the field closes, so the parent has it even if the shutdown goes
    // wrong.
    std::fflush(stdout);
    walk.Close();
    return saved == 1 ? 0 : 2;
}

} // namespace

TEST(TitleFlow, ContinueAfterSavingFromTheFieldPutsThePlayerWhereTheSaveLeftIt)
{
    test::TempDir dir;
    // Saving and continuing run in two separate processes, so the second can learn the player's
    // place only from the save file.
    test::ChildResult saved = test::ForkRun(SaveFromTheField, 60);
    // Without a good save the rest would test nothing, so both checks end the test at once.
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    ASSERT_NE(saved.output.find("saved 1 at 415,-1,6,5,2\n"), std::string::npos) << saved.output;
    test::TitleRunOptions options;
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_A }); }, 10 },
        { "title", Showing(TitleScreen_ProcessTemplate), [] { test::PressOnce({ SIM_BUTTON_START }); }, 10 },
        { "main menu", Showing(MainMenuApp), [] { test::PressOnce({ SIM_BUTTON_A }); }, 10 },
        { "field", Showing(FieldProcess_ContinueTemplate), [] {
             const Location *at = FieldSystem_GetCurrent()->location;
             std::printf("field at %d,%d,%d,%d,%d\n", at->mapId, at->warpId, at->x, at->z, at->direction);
         } },
    };
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("field at 415,-1,6,5,2\n"), std::string::npos) << child.output;
}

// The pen reaches the game however long the run: each frame's touch sample
// goes through the inter-processor ring, which the program's own threads
// drain. Without them the ring filled 2,048 frames in and every later touch
// was lost, by mouse or by the register.
TEST(TitleRun, ThePenReachesTheGameAfterMoreFramesThanTheRingHolds)
{
    // The same script runs once without a window and once with one, and the trace names the pass
    // in any failure.
    for (const bool window : { false, true }) {
        SCOPED_TRACE(window ? "window" : "headless");
        test::TempDir dir;
        test::TitleRunOptions options;
        options.window = window;
        options.pxiChannel = true;
        // Room to go past the ring's size and then still touch: with 2,048 places the run may last
        // 2,448 frames, and the touch starts at frame 2,149.
        options.maxFrames = static_cast<int>(PXI_RING_CAPACITY) + 400;
        static int sFrames;
        sFrames = 0;
        options.everyFrame = [] { sFrames++; };
        const std::vector<TitleStage> stages = {
            // Held for long: frames run unpaced here, and on a loaded machine
            // the draining threads may sleep through a few of them.
            { "late", [] { return sFrames > static_cast<int>(PXI_RING_CAPACITY) + 100; },
                [] { test::TouchOnce(100, 60, 200); }, 1 },
            { "pen", [] { return Input_GetState()->touchHeld != 0; }, [] {
                 // Printed only once the game's own input state reports a touch, so the
                 // coordinates have made the whole way through the ring.
                 std::printf("pen at %d %d\n", Input_GetState()->touchX, Input_GetState()->touchY);
             },
                1 },
        };
        const test::ChildResult child = test::RunTitleScript(options, stages);
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("pen at 100 60\n"), std::string::npos) << child.output;
    }
}
