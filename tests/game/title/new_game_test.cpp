// A new game from the main menu: the introduction's message and question by
// key presses, both names from the naming screen's defaults (OK with nothing
// typed) or the player's typed on the keyboard by keys and touch, the new
// game's data in the save, and the field's new-game start; and a soft reset
// in the introduction that leaves an older save alone.
#include "game/field/map/map_events.h"
#include "game/field/map/map_matrix.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/naming/naming_screen_internal.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/title/main_menu.h"
#include "game/title/new_game.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::TitleStage;

// Seeds the generators in the game run and again in the test, which then works out the same names
// and trainer id by itself.
constexpr u32 kSeed = 11;

// Keeps a reference to the template, so pass one that outlives the whole script.
std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen); };
}

std::function<bool()> IntroMessage(u32 letters)
{
    return [letters] {
        // One variable shared by every condition this function makes. A message counts as settled
        // when two polls in a row see the expected number of letters, so a text that is still
        // being printed is not taken too early. If the previous stage waited for the same message,
        // the first poll can already succeed.
        static u32 last;
        u32 n = test::MessageWindowLetters();
        bool settled = n == letters && n == last;
        last = n;
        return settled && test::IsShowing(NewGame_ProcessTemplate);
    };
}

// The buttons are copied into the returned action, so a temporary list may be passed.
std::function<void()> Press(std::vector<SimButton> buttons)
{
    return [buttons] { test::PressOnce(buttons); };
}

u32 Letters(const char *text)
{
    // Counts bytes, so it fits texts where one byte stands for one letter in the window.
    return static_cast<u32>(std::string(text).size());
}

std::string Ascii(const u16 *chars, u32 capacity)
{
    // The tree's names are letters only; back from game codes by the table.
    std::string text;
    // Stops at the end code or at the capacity, whichever comes first. For each code it encodes
    // the characters from 'A' to 'z' one at a time until one gives the same code. A code without a
    // match becomes '?', so a wrong name keeps its length and shows up in the output.
    for (u32 i = 0; i < capacity && chars[i] != CHAR_END; i++) {
        bool found = false;
        for (char c = 'A'; c <= 'z' && !found; c++) {
            if (test::GameText(std::string(1, c))[0] == chars[i]) {
                text += c;
                found = true;
            }
        }
        if (!found) {
            text += '?';
        }
    }
    return text;
}

// Runs inside the game's process and reports through its output, which the tests search for exact
// lines. A change to a format string here has to be made in the expected strings too.
void PrintNewGameData()
{
    SaveData *save = Main_GetArgs()->saveData;
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    const Location *at = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save));
    std::printf("player %s, gender %u, language %u, version %u, id %u\n",
        Ascii(TrainerInfo_GetNameChars(info), TRAINER_NAME_LENGTH + 1).c_str(), TrainerInfo_GetGender(info),
        TrainerInfo_GetLanguage(info), TrainerInfo_GetGameVersion(info), TrainerInfo_GetId(info));
    std::printf("rival %s\n", Ascii(MiscData_GetRivalNameChars(SaveData_GetMiscData(save)), 8).c_str());
    std::printf("at %d,%d,%d,%d,%d, new game %u, field current %d\n", at->mapId, at->warpId, at->x, at->z,
        at->direction, SaveData_IsNewGame(save), FieldSystem_GetCurrent() != nullptr);
    // These lines appear only once a field system exists. The name is limited to four characters
    // by the format, and cell (1, 1) is the last one of the 2x2 matrix the tests expect.
    if (const FieldSystem *field = FieldSystem_GetCurrent()) {
        const MapMatrix *matrix = field->mapMatrix;
        std::printf("matrix %u %ux%u %.4s cell %u, events %u %u %u %u, mode %d, map heap %d\n",
            MapMatrix_GetId(matrix), MapMatrix_GetWidth(matrix), MapMatrix_GetHeight(matrix), matrix->name,
            MapMatrix_GetMapIdAt(matrix, 1, 1), MapEvents_GetBgEventCount(field),
            MapEvents_GetObjectEventCount(field), field->mapEvents->warpCount, MapEvents_GetCoordEventCount(field),
            field->locationMode, Heap_Exists(4));
    }
}

// The expected side of the game's own cut; a shorter name comes back whole.
std::string Cut(const std::string &name)
{
    return name.substr(0, NEW_GAME_NAME_LENGTH);
}

// The naming keyboard of a kind taking input, the test's check on it true.
std::function<bool()> Keyboard(u32 kind, std::function<bool(const NamingScreen &)> check = nullptr)
{
    return [kind, check] {
        // There may be no naming screen at the moment of the poll, so the pointer is tested before
        // anything is read through it. Waiting for the input state and for the press effect to end
        // keeps a key from being sent while the keyboard is still busy with the last one.
        const NamingScreen *screen = NamingScreen_GetRunning();
        return screen != nullptr && screen->kind == kind && screen->mainState == NAMING_MAIN_KEYBOARD
            && screen->keyboardState == NAMING_KEYBOARD_INPUT && screen->pressEffect == 0
            && (check == nullptr || check(*screen));
    };
}

// The cell with OK. The row with y 0 lies above the letters, whose first row is y 1.
bool AtOk(const NamingScreen &screen)
{
    return screen.cursorX == 12 && screen.cursorY == 0;
}

// Start puts the cursor on OK; A there ends the screen with what it holds.
std::vector<TitleStage> ConfirmName(const char *name, u32 kind)
{
    // The second stage waits for the cursor to arrive on OK before it sends A; pressed earlier, A
    // would act on the cell the cursor was still on. The kind keeps the rival's stages waiting
    // until the player's screen has given way to the rival's.
    return {
        { std::string(name) + " to OK", Keyboard(kind), Press({ SIM_BUTTON_START }) },
        { std::string(name) + " OK", Keyboard(kind, AtOk), Press({ SIM_BUTTON_A }) },
    };
}

// Steps the same sequence as the game's seeded generator and returns the upper 16 bits. The
// unsigned product wraps at 32 bits, which the sequence relies on. From seed 11 the first state is
// 3548757794, so the first value is 54149.
u16 NextRandom(u32 *state)
{
    *state = *state * 1103515245u + 24691u;
    return static_cast<u16>(*state >> 16);
}

TEST(NewGame, TheIntroductionAsksGenderNamesBothAndTheFieldStartsAtHome)
{
    // Has to live to the end of the test, since the second run continues from the save that the
    // first one wrote.
    test::TempDir dir;
    test::TitleRunOptions options;
    // Asked for in the runs that compare the screen with a golden image; the restart below
    // compares none and uses the default options.
    options.window = true;
    std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_A }) },
        { "welcome", IntroMessage(Letters(test::kIntroTexts[0])), [] {
             test::CompareScreenWithGolden(__FILE__, "intro_message.png");
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "question", IntroMessage(Letters(test::kIntroTexts[1])), [] {
             test::CompareScreenWithGolden(__FILE__, "gender_question.png");
             // B has no way back; Down moves to the second choice.
             test::PressOnce({ SIM_BUTTON_B });
         },
            10 },
        { "down", IntroMessage(Letters(test::kIntroTexts[1])), Press({ SIM_BUTTON_DOWN }), 3 },
        { "choose", IntroMessage(Letters(test::kIntroTexts[1])), [] {
             // Both generators are seeded right before the key that confirms the gender. The names
             // and the id drawn later are then fixed, as long as nothing else draws from them in
             // between.
             Random_SetSeed(kSeed);
             RandomMT_Init(kSeed);
             test::PressOnce({ SIM_BUTTON_A });
         },
            3 },
    };
    // Adds the two confirmations in the order the game asks for them, player first and rival
    // second.
    for (const std::vector<TitleStage> &naming : { ConfirmName("player", NAMING_KIND_PLAYER),
             ConfirmName("rival", NAMING_KIND_RIVAL) }) {
        stages.insert(stages.end(), naming.begin(), naming.end());
    }
    stages.insert(stages.end(), {
        { "field", Showing(FieldProcess_NewGameTemplate), [] {
             PrintNewGameData();
             // Saves after the data is printed, so the line above still reports a new game while
             // the run after the restart reports 0.
             std::printf("save result %d\n", SaveData_Save(Main_GetArgs()->saveData));
         } },
        // Home's ground under the field camera once the map is made and faded in.
        { "first map", [] {
             // The field system may not exist yet, hence the null test first. The picture waits
             // for an active map, no running task and a finished wipe, so that it is not taken in
             // the middle of the fade.
             FieldSystem *field = FieldSystem_GetCurrent();
             return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field)
                 && ScreenWipe_IsDone();
         },
            [] { test::CompareScreenWithGolden(__FILE__, "first_map.png"); } },
    });
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    for (const char *golden : { "intro_message.png", "gender_question.png", "first_map.png" }) {
        // The line end is part of the search, so the reported number must be exactly 0.
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
    // The player's default of the second gender's run, then the rival's,
    // from the seeded generator; both longer than a name and cut to fit.
    u32 state = kSeed;
    // With seed 11 the first value is 54149, and 54149 % 18 = 5 picks entry 23.
    const u32 playerEntry = 18 + NextRandom(&state) % 18;
    // The rival takes the second value of the sequence. It is odd, so the entry is 88 + 1 = 89.
    const u32 rivalEntry = 88 + (NextRandom(&state) & 1u);
    // The game's generator was seeded in the child process, so this process seeds its own before
    // drawing the first number, the expected id.
    RandomMT_Init(kSeed);
    const u32 id = RandomMT_Next();
    // Makes sure both defaults really are too long. With short names the comparisons below would
    // pass even if nothing were cut.
    ASSERT_GT(test::DefaultNameText(playerEntry).size(), NEW_GAME_NAME_LENGTH);
    ASSERT_GT(test::DefaultNameText(rivalEntry).size(), NEW_GAME_NAME_LENGTH);
    // Gender 1 is the second choice, reached with Down. The comma right after the name also
    // rejects a name that was cut too late.
    const std::string player = "player " + Cut(test::DefaultNameText(playerEntry))
        + ", gender 1, language 2, version 12, id " + std::to_string(id) + "\n";
    EXPECT_NE(out.find(player), std::string::npos) << player << out;
    const std::string rival = "rival " + Cut(test::DefaultNameText(rivalEntry)) + "\n";
    EXPECT_NE(out.find(rival), std::string::npos) << rival << out;
    EXPECT_NE(out.find("at 415,-1,4,6,0, new game 1, field current 1\n"), std::string::npos) << out;
    // Map 415's own matrix and events (a row of the tree's header table).
    EXPECT_NE(out.find("matrix 1 2x2 home cell 415, events 3 2 1 1, mode 0, map heap 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("save result " + std::to_string(SAVE_RESULT_SUCCESS) + "\n"), std::string::npos) << out;

    // After a restart the saved game is there: Continue is the first entry
    // and enters home.
    const std::vector<TitleStage> again = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), [] {
             // Shows that the save was found at start-up, before A picks the first menu entry.
             std::printf("exists %u\n", SaveData_Exists(Main_GetArgs()->saveData));
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "field", Showing(FieldProcess_ContinueTemplate), PrintNewGameData },
    };
    test::ChildResult second = test::RunTitleScript({}, again);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("exists 1\n"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find(player), std::string::npos) << second.output;
    EXPECT_NE(second.output.find(rival), std::string::npos) << second.output;
    // The search ends at the cleared new-game flag; the place is the one that was saved.
    EXPECT_NE(second.output.find("at 415,-1,4,6,0, new game 0"), std::string::npos) << second.output;
    const std::string home = "matrix 1 2x2 home cell 415, events 3 2 1 1, mode 0, map heap 1\n";
    EXPECT_NE(second.output.find(home), std::string::npos) << second.output;
}

// The player's name typed: three letters and one more by keys, one by
// touch, Select slides the next page in (the golden on its seventh frame),
// R finds no variant for a letter of the pages, OK; the rival's OK with
// nothing typed gives a default of the seeded generator.
TEST(NewGame, ThePlayersNameIsTypedOnTheKeyboardByKeysAndTouch)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    // Waits for a text length and, where given, a cursor position; -1 means that the coordinate
    // does not matter. Each stage thus waits for the result of the key before it and is named
    // after what its own key does.
    auto length = [](u32 n, s32 x = -1, s32 y = -1) {
        return Keyboard(NAMING_KIND_PLAYER, [n, x, y](const NamingScreen &k) {
            return k.textLength == n && (x < 0 || k.cursorX == x) && (y < 0 || k.cursorY == y);
        });
    };
    // The letters stand ten to a row, from A at column 0. M is letter 12 counted from 0, so it is
    // at column 2 of the second letter row, two steps down from C by way of OK's neighbours' rows:
    // y 1, then y 2. Z is letter 25, at column 5 of the third row. Its touch point is x = 28 + 80
    // + 8 = 116 and y = 88 + 38 + 9 = 135, inside a cell 16 wide and 19 high.
    std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_A }) },
        { "welcome", IntroMessage(Letters(test::kIntroTexts[0])), Press({ SIM_BUTTON_A }), 10 },
        { "choose", IntroMessage(Letters(test::kIntroTexts[1])), [] {
             // Only this generator is seeded, because the trainer id is not compared in this test.
             // A without Down takes the first choice, gender 0.
             Random_SetSeed(kSeed);
             test::PressOnce({ SIM_BUTTON_A });
         },
            10 },
        { "keyboard", length(0), [] {
             test::CompareScreenWithGolden(__FILE__, "naming_keyboard.png");
             test::PressOnce({ SIM_BUTTON_A });
         },
            6 },
        { "right", length(1, 0), Press({ SIM_BUTTON_RIGHT }) },
        { "B", length(1, 1), Press({ SIM_BUTTON_A }) },
        { "right again", length(2, 1), Press({ SIM_BUTTON_RIGHT }) },
        { "C", length(2, 2), Press({ SIM_BUTTON_A }) },
        { "down", length(3, 2, 1), Press({ SIM_BUTTON_DOWN }) },
        { "M", length(3, 2, 2), Press({ SIM_BUTTON_A }) },
        // Z, row 3 column 5, touched.
        { "touch Z", length(4), [] { test::TouchOnce(28 + 16 * 5 + 8, 88 + 19 * 2 + 9); } },
        // After a touch the first key only brings the cursor back.
        { "cursor back", Keyboard(NAMING_KIND_PLAYER, [](const NamingScreen &k) {
             // The touch has added the fifth letter and hidden the cursor. Select is therefore
             // pressed twice: here to show the cursor, and in the next stage, once it is visible,
             // to change the page.
             return k.textLength == 5 && !k.cursorShown;
         }),
            Press({ SIM_BUTTON_SELECT }) },
        { "select", Keyboard(NAMING_KIND_PLAYER, [](const NamingScreen &k) {
             return k.textLength == 5 && k.cursorShown;
         }),
            Press({ SIM_BUTTON_SELECT }) },
        { "slide", [] {
             // The exact offset picks one moment of the moving page, so the picture is the same in
             // every run. If the slide stepped by other amounts and skipped 118, this stage would
             // not be reached.
             const NamingScreen *k = NamingScreen_GetRunning();
             return k != nullptr && k->keyboardState == NAMING_KEYBOARD_SLIDE_IN && k->layerOffset[0].x == 118;
         },
            [] { test::CompareScreenWithGolden(__FILE__, "naming_slide.png"); }, 1 },
        // No code of pages 0-2 has a variant: R leaves the typed Z, as the
        // saved name shows (the cycling is shown on an initial name, in
        // NamingScreenTest.ThePlayersKeyboardCyclesAnInitialNamesLastCharacterWithR).
        { "variant", Keyboard(NAMING_KIND_PLAYER, [](const NamingScreen &k) { return k.page == 1; }), [] {
             // No stage looks at the effect of R; it is the saved name, still ending in Z, that
             // shows it.
             test::PressOnce({ SIM_BUTTON_R });
         } },
    };
    // The same two stages serve both names: OK keeps the player's typed text, while the rival's
    // empty text is replaced by a default.
    for (const std::vector<TitleStage> &naming : { ConfirmName("player", NAMING_KIND_PLAYER),
             ConfirmName("rival", NAMING_KIND_RIVAL) }) {
        stages.insert(stages.end(), naming.begin(), naming.end());
    }
    stages.push_back({ "field", Showing(FieldProcess_NewGameTemplate), [] {
                          PrintNewGameData();
                          std::printf("save result %d\n", SaveData_Save(Main_GetArgs()->saveData));
                      } });
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    for (const char *golden : { "naming_keyboard.png", "naming_slide.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
    u32 state = kSeed;
    // The typed name uses no random number, so the rival gets the first value here. 54149 is odd,
    // which gives entry 89 again.
    const u32 rivalEntry = 88 + (NextRandom(&state) & 1u);
    // Stops at the gender because the id that follows in the line is not fixed by a seed.
    EXPECT_NE(out.find("player ABCMZ, gender 0"), std::string::npos) << out;
    const std::string rival = "rival " + Cut(test::DefaultNameText(rivalEntry)) + "\n";
    EXPECT_NE(out.find(rival), std::string::npos) << rival << out;
    EXPECT_NE(out.find("save result " + std::to_string(SAVE_RESULT_SUCCESS) + "\n"), std::string::npos) << out;

    // The save holds both names after a restart.
    const std::vector<TitleStage> again = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_A }) },
        { "field", Showing(FieldProcess_ContinueTemplate), PrintNewGameData },
    };
    test::ChildResult second = test::RunTitleScript({}, again);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("player ABCMZ, gender 0"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find(rival), std::string::npos) << second.output;
}

TEST(NewGame, ASoftResetInTheIntroductionLeavesTheOlderSaveByteForByte)
{
    test::TempDir dir;
    test::WriteSavedGame(5, -1, 1, 2, 0);
    const std::vector<u8> before = test::ReadSaveFile();
    // An empty file on both sides would make the final comparison pass without proving anything.
    ASSERT_FALSE(before.empty());
    test::TitleRunOptions options;
    options.argvProbe = dir.file("argv.txt");
    // With a save present Continue is the first entry, so Down and then A start a new game. The
    // last stage's condition is never true: the run has to end through the reset, not by reaching
    // the end of the script.
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_A }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }) },
        { "new game", [] { return true; }, Press({ SIM_BUTTON_A }), 3 },
        { "welcome", IntroMessage(Letters(test::kIntroTexts[0])), [] {
             // Confirms that the introduction is running as a new game on top of the older save,
             // the situation in which a stray write would do harm.
             std::printf("would overwrite %u\n", SaveData_WouldOverwrite(Main_GetArgs()->saveData));
             test::HoldFor({ SIM_BUTTON_L, SIM_BUTTON_R, SIM_BUTTON_START, SIM_BUTTON_SELECT }, 4);
         },
            10 },
        { "reset", [] { return false; }, nullptr },
    };
    test::ChildResult child = test::RunTitleScript(options, stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("would overwrite 1\n"), std::string::npos) << child.output;
    EXPECT_EQ(test::ReadFile(options.argvProbe), "zul-title\n") << child.output;
    // Compares the size and every byte of the file with what was read before the run.
    EXPECT_TRUE(test::ReadSaveFile() == before);
}

TEST(NewGame, ANameLongerThanTheFieldIsCutToSevenCodes)
{
    struct Case {
        const char *text;
        const char *kept;
    };
    // Covers the empty name, one below the limit, one exactly at it, one a single code over it and
    // one far over it.
    const Case cases[] = {
        { "", "" },
        { "Abc", "Abc" },
        { "Abcdefg", "Abcdefg" },
        { "Abcdefgh", "Abcdefg" },
        { "Abcdefghijklmnopqrst", "Abcdefg" },
    };
    // In a child: the game runs of the other tests start from this
    // process's state, which fresh heaps here would spoil.
    test::ChildResult child = test::ForkRun([&]() -> int {
        test::ResetGameHeaps();
        for (const Case &c : cases) {
            // Room for 32 codes, enough for the longest case of 20 letters and its end code.
            String *name = String_New(32, HEAP_ID_APPLICATION);
            // Held in a variable so that the codes are still there while they are copied.
            const test::Codes codes = test::GameText(c.text);
            String_CopyChars(name, codes.data());
            NewGame_CutName(name, NEW_GAME_NAME_LENGTH);
            std::printf("%s -> %s\n", c.text, Ascii(String_GetChars(name), 32).c_str());
            String_Free(name);
        }
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const Case &c : cases) {
        // The line end closes the kept text, so "Abcdefgh -> Abcdefgh" would not pass for a name
        // that should have lost its last letter.
        EXPECT_NE(child.output.find(std::string(c.text) + " -> " + c.kept + "\n"), std::string::npos)
            << c.text << "\n" << child.output;
    }
}

} // namespace
