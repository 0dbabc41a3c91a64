// The deposit's road through the application as the field starts it,
// against the trade service: the menu's first item, the box screen (with a
// look at the summary), the wish and the deposit; then, in a second run,
// the menu's check opens the own deposit and the take-back brings the
// creature home. save.bin is read back after each run, and the record the
// service got is checked byte by byte.
#include "trade_deposit_fixture.h"
#include "trade_service.h"

#include "game/data/link/friend_roster.h"
#include "game/data/records/game_records.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_state.h"
#include "game/online/trade/trade_transfer_screen.h"
#include "game/system/memory/sys_task.h"

#include "auth/hlx_internet.h"
#include "soc/wcm.h"
#include "support/creature_data_tree.h"
#include "support/temp_dir.h"

#include <fstream>

using namespace tradetest;
using namespace deposittest;

namespace {

// Used both to start the service and to build the client's base address. The child processes take
// it from here too, so the two sides cannot drift apart.
constexpr u16 kService = 44300;
// Four letters, the terminator and three zero units. The posted record is compared over all eight,
// so the units after the terminator must also arrive unchanged.
constexpr u16 kTrainerName[8] = { 0x121, 0x122, 0x123, 0x124, 0xFFFF, 0, 0, 0 };

u32 Connected()
{
    return WCM_PHASE_CONNECTED;
}

// A party of two (the second, 25 at level 34, is deposited), species 7
// seen, the trainer and the home place.
int SaveStartingGame()
{
    // The values set here come back in the byte checks on the posted record: gender, id,
    // appearance and the two place bytes. A change here needs the same change there.
    test::WriteCreatureKindArchives({});
    WriteSpeciesData();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Party *party = SaveData_GetParty(save);
    CreatureRecord first = Creature(133, 12);
    CreatureRecord second = Creature(25, 34);
    CHECK(Party_AddCreature(party, &first) == 1);
    CHECK(Party_AddCreature(party, &second) == 1);
    CreatureRecord seen = test::MakeCreature({ 7 });
    IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), &seen);
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    TrainerInfo_SetNameChars(trainer, kTrainerName);
    // The upper half is not zero on purpose of the check: the record carries only the low 16 bits,
    // so 0x00091234 must arrive as 0x1234.
    TrainerInfo_SetId(trainer, 0x0009'1234);
    TrainerInfo_SetGender(trainer, 1);
    TrainerInfo_SetAppearance(trainer, 5);
    // The two place bytes are written straight into the raw block at offsets 5 and 6, and are
    // expected in the record as bytes 286 and 287.
    u8 *globe = reinterpret_cast<u8 *>(SaveData_GetGlobeData(save));
    globe[5] = 12;
    globe[6] = 3;
    CHECK(SaveData_Save(save) == SAVE_RESULT_SUCCESS);
    return 0;
}

// Static so that it outlives the process that holds its address. The result that the application
// leaves in it is read after the process has been freed.
TradeExchangeArgs sArgs;

// The player's keys by screen and state; pressed every other frame.
struct Player {
    bool deposited = false;
    bool summarySeen = false;
    bool takeBack = false;

    std::vector<SimButton> Keys(const TradeExchangeWork &w)
    {
        switch (w.screen) {
        case TRADE_SCREEN_MENU:
            if (w.state == 6) {
                // In a take-back run A is pressed only while the work record shows a deposit on
                // the server. Otherwise A starts one deposit, and B leaves once it has been made.
                return { (takeBack ? w.depositOnServer != 0 : !deposited) ? SIM_BUTTON_A : SIM_BUTTON_B };
            }
            return w.state == 13 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {};
        case TRADE_SCREEN_BOX:
            if (w.state == 1) {
                return { w.selectedSlot == 0 ? SIM_BUTTON_RIGHT : SIM_BUTTON_A };
            }
            if (w.state == 8) {
                // The first A takes the row under the cursor and opens the summary. On return, row
                // 0 is stepped over with DOWN and the next row is confirmed.
                if (!summarySeen) {
                    return { SIM_BUTTON_A };
                }
                return { w.choice.cursor == 0 ? SIM_BUTTON_DOWN : SIM_BUTTON_A };
            }
            return {};
        case TRADE_SCREEN_SUMMARY:
            summarySeen = true;
            return { SIM_BUTTON_B };
        case TRADE_SCREEN_WANTED:
            // Only the level list is steered, down to row 5, which becomes level 40 in the record.
            // The species list is answered with A where it stands, and the posted bytes confirm
            // that this gave species 7.
            if (w.state == 12 && w.list.cursor != 5) {
                return { SIM_BUTTON_DOWN };
            }
            if (w.state == 15) {
                deposited = true;
            }
            return w.state == 4 || w.state == 6 || w.state == 9 || w.state == 12 || w.state == 15
                ? std::vector<SimButton> { SIM_BUTTON_A }
                : std::vector<SimButton> {};
        case TRADE_SCREEN_OWN_DEPOSIT:
            if (w.state == 6) {
                // With this cleared, the menu's answer depends on deposited again. The second run
                // sets that flag beforehand, so the menu then gets B.
                takeBack = false; // answered: back in the menu, leave
            }
            return w.state == 1 || w.state == 8 || w.state == 6 ? std::vector<SimButton> { SIM_BUTTON_A }
                                                                 : std::vector<SimButton> {};
        default:
            return {};
        }
    }
};

// Logs a screen only when it differs from the one before, so the result is the road taken and does
// not depend on how many frames each screen lasted. A visit that returns to an earlier screen is
// logged again.
std::vector<s32> RunApplication(Process *process, Player &player, u32 *rebuilds, int limit)
{
    std::vector<s32> screens;
    for (int frame = 0; frame < limit; frame++) {
        auto *work = static_cast<TradeExchangeWork *>(Process_GetData(process));
        test::ReleaseAllInput();
        // Input is updated once with everything released and once with the keys held, so each
        // press counts as new even if the same button was used before.
        Input_Update();
        if (work != nullptr && frame % 2 == 0) {
            test::HoldButtons(player.Keys(*work));
        }
        Input_Update();
        if (work != nullptr && (screens.empty() || screens.back() != work->screen)) {
            screens.push_back(work->screen);
        }
        // Copied out before the process runs, because the last run ends the application and the
        // record is not read after it.
        if (work != nullptr) {
            *rebuilds = work->displayRebuilds;
        }
        if (Process_Run(process) == 1) {
            return screens;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        if (frame % 4 == 0) {
            usleep(1000); // the service's turn
        }
    }
    // No real screen list in this test contains -1, so a run that hits the frame limit cannot
    // match the expected road.
    screens.push_back(-1);
    return screens;
}

int StartApplication(Player &player, std::vector<s32> *screens, u32 *rebuilds)
{
    CHECK(test::StartOnlineStack());
    test::WriteCreatureKindArchives({});
    WriteSpeciesData();
    WriteSpeciesOrder(NumberOrder());
    // Opens what the previous child saved. The second run thereby finds the deposit that the first
    // one made.
    SaveData *save = test::StartSaveContainer();
    WebRequestKeys keys {};
    std::strcpy(keys.salt, kSalt);
    keys.multiplier = kMultiplier;
    keys.addend = kAddend;
    keys.checkMask = kMask;
    CHECK(WebRequest_SetKeys(&keys) == 1);
    TradeExchangeClient_SetBaseUrl(BaseUrl(kService).c_str());
    TradeExchangeClient_SetPhaseReaderForTests(Connected);
    HLXi_SetInternetConnectStatus(4);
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
    EnterSignedIn(&sArgs);
    Process *process = Process_Create(&TradeExchange_ProcessTemplate, &sArgs, HEAP_ID_APPLICATION);
    CHECK(process != nullptr);
    *screens = RunApplication(process, player, rebuilds, 20000);
    Process_Free(process);
    return 0;
}

// Prints the road actually taken when it differs, since the check around it sees only true or
// false.
bool Same(const std::vector<s32> &screens, const std::vector<s32> &expected)
{
    if (screens == expected) {
        return true;
    }
    for (s32 s : screens) {
        std::printf("%d ", s);
    }
    std::printf("\n");
    return false;
}

TEST(TradeDepositFlow, ACreatureIsDepositedWithItsWishAndTakenBack)
{
    test::TempDir dir;
    const std::string posted = dir.file("posted");
    const std::string trace = dir.file("trace");
    ASSERT_EQ(test::ForkRun(SaveStartingGame).exitCode, 0);
    test::OnlineService service(ServiceArgs(kService, { "--exchange-posted", posted, "--exchange-trace", trace }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        Player player;
        std::vector<s32> screens;
        u32 rebuilds = 0;
        CHECK(StartApplication(player, &screens, &rebuilds) == 0);
        // Entry, the first check, the menu, the boxes, the summary and the
        // boxes again, the wish, the deposit, its scene, the menu, the end.
        CHECK(Same(screens, { 0, 1, 7, 1, 5, 8, 5, 6, 7, 9, 1, 0 }));
        CHECK(rebuilds == 1);
        // Read from the static arguments, as the process and its work record are already gone
        // here.
        CHECK(sArgs.result == 1);
        return 0;
    }));
    const std::vector<unsigned char> record = test::ReadBytes(posted);
    ASSERT_EQ(record.size(), 292u);
    // The offered summary and the wish: either gender, level row 5.
    const std::vector<unsigned char> summary { 25, 0, 1, 34, 7, 0, 3, 40, 0, 0 };
    EXPECT_EQ(std::vector<unsigned char>(record.begin() + 236, record.begin() + 246), summary);
    EXPECT_EQ(record[246], 1) << "trainer gender";
    // Each unit is two bytes, low byte first: unit 0 is at 268 and unit 7 at 282, so the name ends
    // right before the id at 284.
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(record[268 + 2 * i] | record[269 + 2 * i] << 8, kTrainerName[i]) << "name " << i;
    }
    EXPECT_EQ(record[284] | record[285] << 8, 0x1234);
    EXPECT_EQ(record[286], 12);
    EXPECT_EQ(record[287], 3);
    EXPECT_EQ(record[288], 5);
    EXPECT_EQ(record[289], 0);
    EXPECT_EQ(record[290], 12);
    EXPECT_EQ(record[291], 2);
    ExpectClean(test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        // The creature has left the party, yet the save's trade block keeps a copy of it and the
        // deposit flag. Both sides are checked so that it is neither lost nor still in the party.
        CHECK(Party_GetCount(SaveData_GetParty(save)) == 1);
        TradeExchangeSaveBlock *block = SaveData_GetTradeExchangeData(save);
        CHECK(TradeExchangeSave_IsDeposited(block) == 1);
        CreatureRecord kept {};
        TradeExchangeSave_GetCreature(block, &kept);
        CHECK(Creature_GetValue(&kept, CREATURE_VALUE_SPECIES, nullptr) == 25);
        return 0;
    }));
    ExpectClean(test::ForkRun([] {
        Player player;
        // Not read while takeBack is set. Once the own deposit's answer clears takeBack, this
        // makes the menu press B, so that no second deposit is started.
        player.deposited = true;
        player.takeBack = true;
        std::vector<s32> screens;
        u32 rebuilds = 0;
        CHECK(StartApplication(player, &screens, &rebuilds) == 0);
        // The first check, the menu's check of the deposit, the own
        // deposit, the take-back, its scene, the menu, the end.
        CHECK(Same(screens, { 0, 1, 7, 1, 7, 2, 7, 9, 1, 0 }));
        return 0;
    }));
    ExpectClean(test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        const Party *party = SaveData_GetParty(save);
        // The creature taken back is in the party behind 133, and the deposit flag is cleared
        // again, so the save holds it in one place only.
        CHECK(Party_GetCount(party) == 2);
        CHECK(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_SPECIES, nullptr) == 25);
        CHECK(TradeExchangeSave_IsDeposited(SaveData_GetTradeExchangeData(save)) == 0);
        return 0;
    }));
}

} // namespace
