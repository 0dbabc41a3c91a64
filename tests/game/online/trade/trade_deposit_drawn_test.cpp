// The deposit's screens drawn, as the program runs them against the trade
// service: the box screen after a look at the summary (the display built
// again), the wish's species list beside the letters, and in a second run
// the own deposit after the menu's check. Each picture is compared with its
// golden by both compositors.
#include "trade_deposit_fixture.h"
#include "trade_service.h"

#include "game/data/items/item.h"
#include "game/data/link/friend_roster.h"
#include "game/data/records/game_records.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm_state.h"
#include "game/online/trade/trade_deposit_drawing.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"

#include "auth/hlx_internet.h"
#include "port/port_trade_exchange.h"
#include "soc/wcm.h"
#include "support/battle_graphics_data.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/trade_exchange_data.h"

#include <utility>

using namespace tradetest;
using namespace deposittest;

namespace {

// The same number goes into the service's arguments and into the client's base address, so the
// child runs reach the service that the test body started.
constexpr u16 kService = 26200;
constexpr u32 kWish = 7;
constexpr u32 kMailItem = ITEM_MAIL_FIRST;
constexpr u32 kPlainItem = 50;
const std::vector<u32> kShownSpecies { 133, 25, 1 };

// Takes the place of the client's phase reader and reports a finished connection on every call, so
// no run has to wait for a wireless link.
u32 Connected()
{
    return WCM_PHASE_CONNECTED;
}

// A creature with a nickname the test font shows.
CreatureRecord Named(u32 species, u32 level, u32 item, const char *name)
{
    CreatureRecord c = Creature(species, level, item);
    std::vector<u16> chars = test::GameChars(name);
    // The nickname is handed over as 11 units, so a shorter name is filled up with the terminator
    // 0xFFFF. "Eve" thus has its end marked within the 11 units that the setter is given.
    chars.resize(11, 0xFFFF);
    Creature_SetValue(&c, CREATURE_VALUE_NICKNAME_CHARS, chars.data());
    return c;
}

// A party of three: the first with an item and a capsule, the second (25,
// level 34) to deposit, the third with mail; four species of the first
// letter group seen; the trainer named.
int SaveStartingGame()
{
    // This runs in a forked process of its own, so nothing it builds in memory reaches the later
    // runs. They see only what the save at the end has written.
    test::WriteCreatureKindArchives({});
    WriteSpeciesData();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Party *party = SaveData_GetParty(save);
    CreatureRecord first = Named(133, 12, kPlainItem, "Eve");
    const u32 capsule = 1;
    Creature_SetValue(&first, CREATURE_VALUE_CAPSULE_ID, &capsule);
    CreatureRecord second = Named(25, 34, 0, "Pika");
    CreatureRecord third = Named(1, 5, kMailItem, "Bulb");
    for (const CreatureRecord *c : { &first, &second, &third }) {
        CHECK(Party_AddCreature(party, c) == 1);
    }
    // The species list is later walked with DOWN until it stands on kWish. Having 1 and 4 seen as
    // well puts entries before 7, so that reaching it takes real scrolling, and 12 leaves one
    // after it.
    for (u32 species : { 1u, 4u, kWish, 12u }) {
        CreatureRecord seen = test::MakeCreature({ species });
        IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), &seen);
    }
    std::vector<u16> trainer = test::GameChars("Ann");
    trainer.resize(8, 0xFFFF);
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save), trainer.data());
    CHECK(SaveData_Save(save) == SAVE_RESULT_SUCCESS);
    return 0;
}

// Static because the process is given its address and goes on using it while the frames run.
TradeExchangeArgs sArgs;
// Kept at file level because Frame takes no arguments: it is passed as a plain callback to the
// golden comparison. Null means that the application has ended and been freed.
Process *sProcess;
// Whether the frame's display was let go while the summary ran, and how
// often it was built again.
bool sReleasedForSummary;
// Copied from the work record on each turn of the loop, since the record can no longer be read
// once the process has been freed.
u32 sRebuilds;

// The player's keys by screen and state; pressed every other frame.
struct Player {
    // Set when the wanted screen reaches its state 15. From then on the menu is answered with B
    // instead of A, which leaves the application instead of starting a second deposit.
    bool deposited = false;
    bool summarySeen = false;
    // Chooses the second run's road: the menu is answered with A as long as the work record shows
    // a deposit on the server, and with B once it shows none.
    bool takeBack = false;

    // Chooses keys from the work record alone, so the script follows the application however many
    // frames a request takes. An empty list means waiting. The calls also update the flags, so the
    // order in which screens are met matters.
    std::vector<SimButton> Keys(const TradeExchangeWork &w)
    {
        const auto a = std::vector<SimButton> { SIM_BUTTON_A };
        switch (w.screen) {
        case TRADE_SCREEN_MENU:
            if (w.state == 6) {
                return { (takeBack ? w.depositOnServer != 0 : !deposited) ? SIM_BUTTON_A : SIM_BUTTON_B };
            }
            return w.state == 13 ? a : std::vector<SimButton> {};
        case TRADE_SCREEN_BOX:
            if (w.state == 1) {
                // The cursor starts on slot 0 and the creature to deposit is in slot 1, so one
                // RIGHT comes first and A confirms there.
                return { w.selectedSlot == 0 ? SIM_BUTTON_RIGHT : SIM_BUTTON_A };
            }
            if (w.state == 8) {
                // The first visit takes the row under the cursor, which opens the summary. After
                // it, DOWN is pressed until the cursor is on row 1, and A there goes on to the
                // wish.
                return { !summarySeen || w.choice.cursor == 1 ? SIM_BUTTON_A : SIM_BUTTON_DOWN };
            }
            return {};
        case TRADE_SCREEN_SUMMARY:
            summarySeen = true;
            return { SIM_BUTTON_B };
        case TRADE_SCREEN_WANTED:
            // The highlighted entry is the scroll offset plus the cursor row, since the cursor
            // counts only within the visible rows. With scroll 1 and cursor 1, for example,
            // values[2] is compared with the wish.
            if (w.state == 6 && w.list.values[w.list.scroll + w.list.cursor] != static_cast<s32>(kWish)) {
                return { SIM_BUTTON_DOWN };
            }
            // Row 5 of the level list is the one that ends up as level 40 in the posted record, so
            // this number and the expected bytes belong together.
            if (w.state == 12 && w.list.cursor != 5) {
                return { SIM_BUTTON_DOWN };
            }
            // The flag is set while the A for this state is being chosen, before the deposit has
            // been sent. By the time the menu is back it already asks for B.
            if (w.state == 15) {
                deposited = true;
            }
            return w.state == 4 || w.state == 6 || w.state == 9 || w.state == 12 || w.state == 15
                ? a
                : std::vector<SimButton> {};
        case TRADE_SCREEN_OWN_DEPOSIT:
            return w.state == 1 || w.state == 8 || w.state == 6 ? a : std::vector<SimButton> {};
        default:
            return {};
        }
    }
};

// A picture to take: on this screen and state, once the condition holds.
struct Shot {
    s32 screen;
    s32 state;
    // A plain function pointer, so the lambdas given here cannot capture. Whatever a condition
    // needs must come through the work record or the player.
    bool (*ready)(const TradeExchangeWork &w, const Player &player);
    const char *golden;
    // Keeps a picture from being taken again when its state is met a second time, and shows at the
    // end whether it was met at all.
    bool taken;
};

// Does nothing once the application has ended, so a caller may ask for more frames than are left.
// Clearing the pointer also ends the loop in RunDrawn.
void Frame()
{
    if (sProcess != nullptr && test::RunGameFrame(sProcess) != 0) {
        Process_Free(sProcess);
        sProcess = nullptr;
    }
}

// Runs the whole application in the calling child process until it ends by itself, taking each
// shot on the way. The caller's player and shots are changed in place, so the flags can be checked
// afterwards.
int RunDrawn(Player &player, std::vector<Shot> &shots)
{
    test::OpenCaptureWindow();
    CHECK(test::StartOnlineStack());
    test::StartPxiChannelInChild();
    test::WriteCreatureKindArchives({});
    test::WriteTradeExchangeData();
    // Icons are written for the three party species and a full picture only for 25, the one
    // creature that is deposited. Another creature in the party or the deposit needs its data
    // added here.
    test::WriteTradeIconArchive(kShownSpecies);
    test::WriteBattleCreaturePictures({ 25 });
    WriteSpeciesData();
    WriteSpeciesOrder(NumberOrder());
    // Opens the save written by an earlier child in the same test, so the party, the seen species
    // and any deposit carry over from run to run.
    SaveData *save = test::StartSaveContainer();
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    Input_Init();
    WebRequestKeys keys {};
    std::strcpy(keys.salt, kSalt);
    keys.multiplier = kMultiplier;
    keys.addend = kAddend;
    keys.checkMask = kMask;
    CHECK(WebRequest_SetKeys(&keys) == 1);
    TradeExchangeClient_SetBaseUrl(BaseUrl(kService).c_str());
    TradeExchangeClient_SetPhaseReaderForTests(Connected);
    HLXi_SetInternetConnectStatus(4);
    PortTradeExchange_RegisterFieldCalls();
    // Cleared before it is filled, so a field not set below is zero or null.
    sArgs = {};
    sArgs.save = save;
    sArgs.tradeBlock = SaveData_GetTradeExchangeData(save);
    sArgs.party = SaveData_GetParty(save);
    sArgs.boxStorage = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    sArgs.globe = SaveData_GetGlobeData(save);
    sArgs.records = SaveData_GetGameRecords(save);
    sArgs.friendRoster = SaveData_GetFriendRoster(save);
    sArgs.trainerInfo = SaveData_GetTrainerInfo(save);
    sArgs.creatureIndex = SaveData_GetIndexProgress(save);
    sArgs.profileId = kPid;
    sArgs.options = SaveData_GetOptions(save);
    EnterSignedIn(&sArgs);
    sProcess = Process_Create(&TradeExchange_ProcessTemplate, &sArgs, HEAP_ID_APPLICATION);
    CHECK(sProcess != nullptr);
    // Holds the largest result of all comparisons and is checked only after the loop. A picture
    // that differs therefore does not keep the later ones from being compared.
    int worst = 0;
    // The turn limit stops a run that hangs in some state. The process is then still there, and
    // the check for null at the end fails.
    for (int i = 0; i < 20000 && sProcess != nullptr; i++) {
        auto *work = static_cast<TradeExchangeWork *>(Process_GetData(sProcess));
        test::ReleaseAllInput();
        if (work != nullptr) {
            // Collected with |= because the display is gone only for part of the run: all three
            // conditions have to hold together on at least one turn, and later turns must not
            // clear the result.
            sReleasedForSummary |= work->screen == TRADE_SCREEN_SUMMARY && work->child != nullptr
                && work->display == nullptr;
            sRebuilds = work->displayRebuilds;
        }
        bool shot = false;
        // Shots are looked for before any key is pressed. Otherwise the player's A could leave the
        // wanted state on the very turn that it is reached.
        for (Shot &s : shots) {
            if (work != nullptr && !s.taken && work->screen == s.screen && work->state == s.state
                && s.ready(*work, player)) {
                // The buttons were released at the top of the turn, so these frames let the
                // drawing settle without moving a cursor or confirming anything.
                for (int f = 0; f < 12; f++) {
                    Frame(); // the list's and the sprites' last changes
                }
                worst = std::max(worst, test::CompareEachCompositorWithGolden(Frame, __FILE__, s.golden));
                s.taken = true;
                shot = true;
            }
        }
        // Taking a picture has run many frames, so the work record may have moved on or be gone.
        // The next turn reads it again before keys are chosen from it.
        if (shot) {
            continue;
        }
        // Keys are held on even turns and released on odd ones, because a button counts as newly
        // pressed only after it has been up. Held throughout, A would confirm just once.
        if (work != nullptr && i % 2 == 0) {
            test::HoldButtons(player.Keys(*work));
        }
        Frame();
        // The service is a separate process and answers in real time, while these frames run as
        // fast as they can. Over the full 20000 turns the pauses add up to at least 5 seconds.
        if (i % 4 == 0) {
            usleep(1000); // the service's turn
        }
    }
    // A state that was never reached would leave its picture uncompared and the worst result at 0,
    // so each shot must also have been taken.
    for (const Shot &s : shots) {
        CHECK(s.taken);
    }
    CHECK(worst == 0);
    CHECK(sProcess == nullptr);
    return 0;
}

TEST(TradeDepositDrawn, TheBoxTheWishAndTheOwnDepositAreDrawn)
{
    test::TempDir dir;
    const std::string posted = dir.file("posted");
    // Each step runs in a forked child, so every start of the application begins with fresh global
    // state, and only the files and the service connect the steps.
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    test::OnlineService service(ServiceArgs(kService, { "--exchange-posted", posted }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        Player player;
        std::vector<Shot> shots {
            { TRADE_SCREEN_BOX, 1,
                [](const TradeExchangeWork &w, const Player &p) { return p.summarySeen && w.selectedSlot == 1; },
                "trade_box_screen.png", false },
            { TRADE_SCREEN_WANTED, 6,
                [](const TradeExchangeWork &w, const Player &) {
                    return w.list.open != 0 && w.list.values[w.list.scroll + w.list.cursor] == static_cast<s32>(kWish);
                },
                "trade_wanted_list_open.png", false },
        };
        CHECK(RunDrawn(player, shots) == 0);
        CHECK(player.deposited);
        CHECK(sReleasedForSummary);
        // Once after the summary, once after the deposit's film.
        CHECK(sRebuilds == 2);
        return 0;
    }));
    const std::vector<unsigned char> record = test::ReadBytes(posted);
    ASSERT_EQ(record.size(), 292u);
    // 25 at level 34 for species 7 of either gender from level 40 on.
    const std::vector<unsigned char> wish { 25, 0, 1, 34, 7, 0, 3, 40, 0, 0 };
    // Bytes 236 to 245 hold, low byte first, species 25, its gender 1 and level 34, then wanted
    // species 7, gender 3 for either, and level 40. The last two bytes are 0.
    EXPECT_EQ(std::vector<unsigned char>(record.begin() + 236, record.begin() + 246), wish);
    ExpectClean(test::ForkRun([] {
        Player player;
        // These flags are set by hand because this is a new process: the first run's player ended
        // with its child.
        player.deposited = true;
        player.summarySeen = true;
        player.takeBack = true;
        std::vector<Shot> shots { { TRADE_SCREEN_OWN_DEPOSIT, 1,
            [](const TradeExchangeWork &, const Player &) { return true; }, "trade_own_deposit.png", false } };
        CHECK(RunDrawn(player, shots) == 0);
        return 0;
    }));
    ExpectClean(test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const Party *party = SaveData_GetParty(save);
        // The deposit left slots 133 and 1, and the creature taken back is added at the end. That
        // makes the order 133, 1, 25, so 25 is looked for at index 2 and not at its old index 1.
        CHECK(Party_GetCount(party) == 3);
        CHECK(Creature_GetValue(Party_GetCreature(party, 2), CREATURE_VALUE_SPECIES, nullptr) == 25);
        return 0;
    }));
}

// Pixels of a window's tiles from tile column first on, other than the
// background (colour 0).
u32 InkFrom(const Window &w, u32 first)
{
    // Each tile takes 32 bytes, with two pixels to a byte, so this counts bytes with ink rather
    // than single pixels. In a window 12 tiles wide, first = 9 on row 1 starts at tile 21, byte
    // 672. A first at or beyond the width gives 0.
    u32 ink = 0;
    const auto *pixels = static_cast<const u8 *>(w.pixels);
    for (u32 ty = 0; ty < w.height; ty++) {
        for (u32 tx = first; tx < w.width; tx++) {
            for (u32 b = 0; b < 32; b++) {
                ink += pixels[(ty * w.width + tx) * 32 + b] != 0 ? 1 : 0;
            }
        }
    }
    return ink;
}

// A record from the service drawn with fields outside their tables: no
// name, sign or picture is drawn from them, and nothing is read outside a
// table (ASan); the valid case draws them all, so the check can fail.
TEST(TradeDepositDrawn, AHostileRecordIsDrawnWithinItsTables)
{
    struct Case {
        const char *what;
        u16 species;
        u8 gender;
        u8 level;
        u8 trainerGender;
        // Fills all eight units of the trainer's name with a letter, so that no 0xFFFF marks its
        // end and the reader has to stop at the field's size.
        bool unterminated;
        // Whether the species' name, the wish's species and the picture are expected. These depend
        // on the species alone: gender 0 or 9 still leaves species 25 named.
        bool named;
        // Whether the gender sign is expected. It depends on the gender alone: genders 1 and 2
        // have a sign, even beside species 0, while 0, 3 and 9 have none.
        bool signed_;
    };
    const Case cases[] = {
        { "a valid record", 25, 2, 34, 1, false, true, true },
        { "species 0", 0, 1, 10, 0, false, false, true },
        { "species 65,535", 0xFFFF, 1, 10, 0, false, false, true },
        { "gender 0", 25, 0, 10, 0, false, true, false },
        { "gender 9", 25, 9, 10, 0, false, true, false },
        { "levels 0 and 255, trainer gender 7", 25, 3, 255, 7, false, true, false },
        { "an unterminated name", 25, 1, 0, 0, true, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::WriteTradeExchangeData();
        test::WriteBattleCreaturePictures({ 25 });
        Screens s;
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        s.AddToParty(Creature(133));
        TradeExchangeRecord r {};
        // The creature itself is a valid 25 in every case and only the fields beside it vary. No
        // picture for species 0 therefore shows that the offered species field decides, not the
        // creature.
        r.creature = Creature(25, 34);
        r.offeredSpecies = c.species;
        r.offeredGender = c.gender;
        r.offeredLevel = c.level;
        r.wantedSpecies = c.species;
        r.wantedGender = c.gender;
        r.trainerGender = c.trainerGender;
        r.trainerAppearance = 99;
        std::fill(r.trainerName, r.trainerName + 8, c.unterminated ? 0x130 : 0xFFFF);
        // The first unit is a letter in every case, so the terminated names are one letter long.
        // This is why the trainer's name must leave ink in all cases.
        r.trainerName[0] = 0x130;
        s.work.ownRecord = r;
        ASSERT_NE(TradeExchange_OpenDisplay(&s.work), nullptr);
        // The screen is driven directly here, without the application around it, so the test
        // itself points the work record at the display's strings.
        s.work.nicknameTemplate = static_cast<TradeExchangeDisplay *>(s.work.display)->strings;
        ASSERT_EQ(TradeDepositScreen_Init(&s.work), 2);
        TradeDepositDrawing *d = TradeDeposit_Drawing(&s.work);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(InkFrom(d->windows[1], 0) != 0, c.named) << "the species' name";
        EXPECT_EQ(InkFrom(d->windows[8], 0) != 0, c.named) << "the wish's species";
        // Counting starts at tile column 9, so anything drawn in columns 0 to 8 of this window
        // cannot pass for a sign.
        EXPECT_EQ(InkFrom(d->windows[0], 9) != 0, c.signed_) << "the gender sign";
        EXPECT_NE(InkFrom(d->windows[6], 0), 0u) << "the trainer's name";
        EXPECT_EQ(d->picture != nullptr && SpriteHandle_GetDrawFlag(d->picture) != 0, c.named) << "the picture";
        // The question names the species only when it is one.
        ASSERT_TRUE(RunTo(TradeDepositScreen_Main, &s.work, 1));
        // The namespace must be written out: the Frame without arguments in this file hides the
        // fixture's function of the same name.
        deposittest::Frame(TradeDepositScreen_Main, &s.work, { SIM_BUTTON_A });
        EXPECT_EQ(s.work.message, 5);
        // State 8 alone is not enough, as the screen wipe may still be running, so both are
        // awaited. The task lists and the wipe are stepped by hand because the fixture's frame
        // runs only the screen's main step.
        for (int i = 0; i < 400 && (s.work.state != 8 || !ScreenWipe_IsDone()); i++) {
            deposittest::Frame(TradeDepositScreen_Main, &s.work);
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        EXPECT_EQ(s.work.state, 8);
        EXPECT_TRUE(ScreenWipe_IsDone());
        TradeDepositScreen_Exit(&s.work);
        EXPECT_EQ(s.work.screenData, nullptr);
        // The fixture's destructor frees only the species order and the heap, so the display has
        // to be closed here, after the screen that draws on it.
        TradeExchange_CloseDisplay(&s.work);
    }
}

// The box screen's prompts go on the two-row line at row 21, its refusals
// in the four-row box at row 19; the wanted screen's messages all on the
// line, clear of the offered creature's panel above it.
TEST(TradeDepositDrawn, PromptsTakeTheLineAndRefusalsTheBox)
{
    test::TempDir dir;
    test::WriteTradeExchangeData();
    Screens s;
    SysTask_InitSystemLists();
    TextPrinter_ResetSlots();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    s.AddToParty(Creature(133));
    // The egg goes into slot 1, behind an ordinary creature in slot 0, so that one party gives
    // both a refusal and a prompt.
    CreatureRecord egg = Creature(25);
    const u32 one = 1;
    Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &one);
    s.AddToParty(egg);
    ASSERT_NE(TradeExchange_OpenDisplay(&s.work), nullptr);
    s.work.nicknameTemplate = static_cast<TradeExchangeDisplay *>(s.work.display)->strings;
    const Window &window = static_cast<TradeExchangeDisplay *>(s.work.display)->messageWindow;
    // Reads the window anew at each call. The reference stays on the display's own window, so a
    // change of place between two messages is seen.
    auto shape = [&] { return std::make_pair(window.top, window.height); };
    // Frames with the printers and wipes running, until the state.
    auto until = [&](s32 (*main)(TradeExchangeWork *), s32 state) {
        // Returns at once if the state already holds and no wipe is running. After 400 frames it
        // gives up, and the result tells whether the state was reached.
        for (int i = 0; i < 400 && (s.work.state != state || !ScreenWipe_IsDone()); i++) {
            deposittest::Frame(main, &s.work);
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetPrintList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        return s.work.state == state;
    };

    s.work.screenArg = 5;
    s.work.selectedSlot = 1;
    TradeBoxScreen_Init(&s.work);
    ASSERT_TRUE(until(TradeBoxScreen_Main, 1));
    deposittest::Frame(TradeBoxScreen_Main, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 27);
    EXPECT_EQ(shape(), std::make_pair(u8 { 19 }, u8 { 4 })) << "a refusal in the box";
    // No key is pressed here: the refusal has to lead back to state 1 by itself before the next
    // choice can be made.
    ASSERT_TRUE(until(TradeBoxScreen_Main, 1));
    deposittest::Frame(TradeBoxScreen_Main, &s.work, { SIM_BUTTON_LEFT });
    deposittest::Frame(TradeBoxScreen_Main, &s.work, { SIM_BUTTON_A });
    EXPECT_EQ(s.work.message, 22);
    EXPECT_EQ(shape(), std::make_pair(u8 { 21 }, u8 { 2 })) << "a prompt on the line";
    TradeBoxScreen_Exit(&s.work);

    // The box screen was left right after its prompt, with no creature confirmed, so the test
    // hands the one in slot 0 to the wanted screen itself.
    s.work.offered = Creature_GetBoxForm(Party_GetCreature(s.args.party, 0));
    ASSERT_EQ(TradeWantedScreen_Init(&s.work), 2);
    deposittest::Frame(TradeWantedScreen_Main, &s.work);
    EXPECT_EQ(s.work.message, 9);
    EXPECT_EQ(shape(), std::make_pair(u8 { 21 }, u8 { 2 }));
    TradeWantedScreen_Exit(&s.work);
    TradeExchange_CloseDisplay(&s.work);
}

// Writes into the main set's characters stay within them: the set of the
// test data ends right after the picture's place.
TEST(TradeDepositDrawn, WritesStayWithinTheMainSetsCharacters)
{
    test::TempDir dir;
    test::WriteTradeExchangeData();
    Screens s;
    ASSERT_NE(TradeExchange_OpenDisplay(&s.work), nullptr);
    constexpr u32 kSetBytes = 0x4A00 + CREATURE_PICTURE_OBJ_BYTES;
    std::vector<u8> data(CREATURE_PICTURE_OBJ_BYTES, 0x11);
    // The second case ends exactly at the set's last byte, and one byte further is refused. In the
    // last case offset plus size wraps in 32 bits: 0xFFFFFFF0 + 512 gives 496, which would pass a
    // plain comparison of the sum with the set's size.
    const struct {
        u32 offset;
        u32 size;
        bool written;
    } cases[] = {
        { 384, 512, true },
        { 0x4A00, CREATURE_PICTURE_OBJ_BYTES, true },
        { 0x4A00 + 1, CREATURE_PICTURE_OBJ_BYTES, false },
        { kSetBytes, 1, false },
        { 0xFFFF'FFF0, 512, false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TradeExchange_WriteMainChars(&s.work, data.data(), c.offset, c.size), c.written) << c.offset;
    }
    TradeExchange_CloseDisplay(&s.work);
    // A zeroed work record has no display, and the write must be refused with false. The offset
    // and size are those of the first case, which succeeds while a display is open.
    TradeExchangeWork none {};
    EXPECT_FALSE(TradeExchange_WriteMainChars(&none, data.data(), 384, 512)) << "no display";
}

} // namespace
