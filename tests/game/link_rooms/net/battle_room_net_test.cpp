// Two processes battle from the link battle room: the reception links
// them, both walk to the seats of the table, the table of each asks and
// waits for the other (sync 93), the room's flow goes to relay mode by
// itself and starts the battle on both. What each machine's battle showed
// and its display records are printed and checked here; a partner killed
// mid-battle leaves the other on the link error screen. In the swap
// service each player chooses three creatures in the party menu, picks
// one of the partner's and the picked ones change sides for the battle.
#include "../../battle/link_screens/link_screen_fixture.h"

#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/menu/battle_menu.h"
#include "game/data/records/battle_recording.h"
#include "game/graphics/display.h"
#include "game/system/text/font.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/link_rooms/battle_table.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/system/records/entry_rules.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/bg/bg_config.h"
#include "game/field/process/field_map.h"
#include "game/system/frame/main_loop.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "os/os_irq.h"
#include "port/port_game.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/online_user_record_data.h"
#include "support/reception_keys.h"
#include "support/save_fixture.h"
#include "support/battle_demo_data.h"
#include "support/battle_graphics_data.h"
#include "support/battle_room_data.h"
#include "support/battle_screen_data.h"
#include "support/battle_script_builder.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/menu_screen_archive.h"
#include "support/menu_sprite_data.h"
#include "support/encounter_effect_archive.h"
#include "support/error_screen_tree.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/golden_screenshot.h"
#include "support/index_data_builder.h"
#include "support/input_registers.h"
#include "support/link_room_harness.h"
#include "support/net_console.h"
#include "support/party_menu_data.h"
#include "support/party_menu_keys.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Mostly two turns; a critical hit can end the battle in the first.
const test::DemoFighter kHostFighter { 7, 100, 100, 100 };
const test::DemoFighter kGuestFighter { 16, 60, 100, 100 };

// A link battle's end: the message, the result to the other machine, the fade.
test::Bytes LinkEnd(u32 message)
{
    test::BattleScriptBuilder b;
    b.Op(test::kBtlPrintMessage, { message, 0 })
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlSendLinkResult)
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlFadeOutBattle)
        .Op(test::kBtlWaitDisplay)
        .Return();
    return b.Build();
}

const char *const kNames[2] = { "LUCA", "NOAH" };
// A two-player single battle service: the table without entry rules.
constexpr u32 kService = 1;
// The swap service's teams: each fighter leads two more of its own.
constexpr u32 kHostTeam[3] = { kHostFighter.species, 11, 12 };
constexpr u32 kGuestTeam[3] = { kGuestFighter.species, 17, 18 };

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("machine %u failed at line %d: %s (room state %u, table %d, error %u)\n", id_, __LINE__,     \
                #cond, static_cast<unsigned>(FieldComm_GetState()), BattleRoomTable_GetState(), Comm_HasError());    \
            std::fflush(stdout);                                                                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

int sScreenFrames;

// The link error screen's frames: A is pressed once its 30 frames are up.
void PressAOnTheErrorScreen()
{
    sScreenFrames++;
    if (sScreenFrames == 39 || sScreenFrames == 40) {
        std::printf("error screen frame %d\n", sScreenFrames);
        std::fflush(stdout);
    }
    if (sScreenFrames == 40) {
        test::HoldButtons({ SIM_BUTTON_A });
    }
    OS_RunHostFrameIrqs();
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BattleRoomNetTest : public test::LinkScreenFixture {
public:
    u32 id_ = 0;
    // The other machine is killed once its table starts or once its battle
    // asks it for its first action; this one's saved game is written
    // before the table.
    enum class Kill { None, AtTheTable, InTheBattle };

protected:
    Kill kill_ = Kill::None;
    bool killGuest_ = false;
    u32 service_ = kService;
    // The swap's host backs out of its list.
    bool backOut_ = false;
    // Both hold the video item and answer yes to the results screen's
    // question; the host's screen after the save is its golden.
    bool videoItem_ = false;
    bool Swap() const { return service_ == BATTLE_ROOM_TABLE_SWAP_SERVICE; }
    // The field holds entry rules of two creatures (as a counter with rules
    // leaves them): the table's party-menu path without the swap.
    bool rules_ = false;
    EntryRules rulesRecord_ {};
    bool PartyMenuPath() const { return Swap() || rules_; }
    std::optional<test::TempDir> root_;
    std::string base_;
    std::unique_ptr<test::LinkRoomHarness> room_;
    bool battleStarted_ = false;
    u32 battleKind_ = 0;
    u32 relayAtStart_ = 0;

    void SetUp() override
    {
        startsInChild_ = true;
        test::LinkScreenFixture::SetUp();
    }

    std::string Mark(const std::string &name) const { return base_ + "/" + name; }

    // The room's frame: keys, the field's tasks (the table), printers, the
    // main loop's frame wait with the link's update; the harness then
    // runs the linked players and the main tasks.
    void RoomLinkFrame()
    {
        // The reception's screens wait for a player: the guest picks the
        // host, the host lets it in.
        test::AnswerReception();
        // The party menu's keys come with their own input update.
        if (test::PartyMenuKeys::IsRunning(processes_.childProcess)) {
            partyKeys_.Frame(processes_.childProcess);
        } else {
            PressTableKey();
            Input_Update();
        }
        FieldSystem_RunTasks(&field_);
        RunFieldProcesses();
        SysTask_RunList(SysTask_GetPrintList());
        Main_WaitFrame();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    bool RoomUntil(const std::function<bool()> &done, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            room_->Frame();
        }
        return true;
    }

    bool BattleUntil(const std::function<bool()> &done, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            BattleFrame();
        }
        return true;
    }

    // The fixture's frame with the field's child process (the battle) run
    // after its tasks, as the field's own frame runs it.
    void BattleFrame()
    {
        Input_Update();
        FieldSystem_RunTasks(&field_);
        RunFieldProcesses();
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        if (realFrameWait_) {
            Main_WaitFrame();
        } else {
            VBlank_RunCallback();
        }
        SysTask_RunList(SysTask_GetVBlankList());
        Watch();
    }

    // The field's processes: the map's (a stand-in, this field has none)
    // and a child's (the party menu, the battle).
    void RunFieldProcesses()
    {
        Process *map = processes_.mapProcess;
        if (map != nullptr && map->state <= PROCESS_STATE_INIT && map->steps.init == FieldMap_ProcessTemplate.init) {
            map->steps = kMapStandIn;
        }
        FieldSystem_RunProcessSlot(&processes_.mapProcess);
        FieldSystem_RunProcessSlot(&processes_.childProcess);
    }
    static s32 MapStandInInit(Process *process, u32 *)
    {
        static_cast<FieldSystem *>(Process_GetArgs(process))->mapActive = 1;
        return 1;
    }
    static s32 MapStandInMain(Process *process, u32 *)
    {
        return static_cast<FieldSystem *>(Process_GetArgs(process))->mapActive == 0 ? 1 : 0;
    }
    static s32 MapStandInExit(Process *, u32 *) { return 1; }
    static constexpr ProcessTemplate kMapStandIn { MapStandInInit, MapStandInMain, MapStandInExit, -1 };

    // The table's list and choice take this machine's keys, one press a
    // frame with a frame let go between.
    std::vector<SimButton> tableKeys_;
    bool tableKeyHeld_ = false;
    test::PartyMenuKeys partyKeys_;
    static constexpr s32 kListState = 32;
    static constexpr s32 kChoiceState = 38;
    void PressTableKey()
    {
        if (tableKeyHeld_) {
            test::ReleaseAllInput();
            tableKeyHeld_ = false;
            return;
        }
        const s32 state = BattleRoomTable_GetState();
        if ((state == kListState || state == kChoiceState) && !tableKeys_.empty()) {
            test::HoldButtons({ tableKeys_.front() });
            tableKeys_.erase(tableKeys_.begin());
            tableKeyHeld_ = true;
        }
    }

    // What the running table knew last: the picks and the swapped party.
    u32 ownPick_ = BATTLE_ROOM_TABLE_NO_PICK;
    u32 partnerPick_ = BATTLE_ROOM_TABLE_NO_PICK;
    bool tableSeen_ = false;
    void NoteTable()
    {
        if (BattleRoomTable_GetState() >= 0) {
            tableSeen_ = true;
            ownPick_ = BattleRoomTable_GetOwnPick();
            partnerPick_ = BattleRoomTable_GetPartnerPick();
        }
    }

    static std::string SpeciesList(const Party *party)
    {
        std::string list;
        for (u32 i = 0; party != nullptr && i < Party_GetCount(party); i++) {
            list += (i == 0 ? "" : " ")
                + std::to_string(Creature_GetValue(Party_GetCreature(party, i), CREATURE_VALUE_SPECIES, nullptr));
        }
        return list;
    }

    // The battle's two parties as the engine holds them, once, at the
    // first action request.
    bool partiesShown_ = false;
    void ShowBattleParties()
    {
        const Process *child = processes_.childProcess;
        if (partiesShown_ || turnHashes_.empty() || child == nullptr || child->steps.main != BattleApp_ProcessTemplate.main
            || child->data == nullptr) {
            return;
        }
        partiesShown_ = true;
        auto *system = static_cast<BattleSystem *>(child->data);
        std::printf("machine %u: battle parties %s | %s\n", id_, SpeciesList(BattleSystem_GetParty(system, 0)).c_str(),
            SpeciesList(BattleSystem_GetParty(system, 1)).c_str());
        std::fflush(stdout);
    }

    BattleMenu *Menu() const
    {
        const Process *child = processes_.childProcess;
        if (child == nullptr || child->steps.main != BattleApp_ProcessTemplate.main) {
            return nullptr;
        }
        const auto *system = static_cast<const BattleSystem *>(child->data);
        return system != nullptr ? system->bottomScreen : nullptr;
    }

    // The first turn's command choice against this machine's golden: A
    // let go, the menu's entry done, then both compositors.
    bool goldenTaken_ = false;
    void TakeGoldenAtTheFirstChoice()
    {
        BattleMenu *menu = Menu();
        if (goldenTaken_ || !window_ || menu == nullptr || menu->screen != kCommandScreen || !BattleMenu_IsSettled(menu)) {
            return;
        }
        goldenTaken_ = true;
        test::ReleaseAllInput();
        for (int f = 0; f < 30; f++) {
            BattleFrame();
        }
        // The menu's colour pulse has run since the battle began, as long
        // as the link's waits took: its phase starts again for the picture.
        menu->pulse = 0;
        menu->pulseDirection = 0;
        BattleFrame();
        BattleFrame();
        const int result = test::CompareEachCompositorWithGolden([&] { BattleFrame(); }, test::GoldenPath(__FILE__,
            GoldenName().c_str()));
        std::printf("machine %u: golden %d\n", id_, result);
        std::fflush(stdout);
    }
    static constexpr s8 kCommandScreen = 1;
    std::string GoldenName() const
    {
        const char *kind = Swap() ? "battle_room_swap_first_choice_"
            : rules_             ? "battle_room_rules_first_choice_"
                                 : "battle_room_first_choice_";
        return std::string(kind) + (id_ == 0 ? "host.png" : "guest.png");
    }
    // The results screen's question: A when it asks, up to yes and A; the
    // messages it showed, in order.
    bool inResults_ = false;
    int videoStep_ = 0;
    int videoWait_ = 0;
    int savedFrames_ = 0;
    std::vector<u32> videoMessages_;
    std::vector<u32> videoSounds_;
    void AnswerVideoQuestion(const TeamIntroView &view)
    {
        inResults_ = view.mode == TEAM_INTRO_RESULTS;
        if (!inResults_) {
            return;
        }
        if (view.lastMessage != 0xFFFF'FFFF && (videoMessages_.empty() || videoMessages_.back() != view.lastMessage)) {
            videoMessages_.push_back(view.lastMessage);
        }
        videoSounds_ = Sounds(view);
        savedFrames_ += view.lastMessage == 6 ? 1 : 0;
        test::ReleaseAllInput();
        if (videoWait_ > 0) {
            videoWait_--;
            return;
        }
        if (view.promptState == 2 && videoStep_ == 0) {
            test::HoldButtons({ SIM_BUTTON_A });
        } else if (view.promptState == 4 && videoStep_ == 1) {
            test::HoldButtons({ SIM_BUTTON_UP }); // the cursor starts on no
        } else if (view.promptState == 4 && videoStep_ == 2) {
            test::HoldButtons({ SIM_BUTTON_A });
        } else {
            return;
        }
        videoStep_++;
        videoWait_ = 1;
    }

    // The host's screen a few frames after the saved message; a golden for
    // each outcome, as either side may win.
    bool videoGoldenTaken_ = false;
    void TakeVideoGolden()
    {
        if (!videoItem_ || videoGoldenTaken_ || id_ != 0 || !window_ || savedFrames_ < 3) {
            return;
        }
        videoGoldenTaken_ = true;
        const char *name = resultShown_ == 1 ? "battle_room_video_saved_host_won.png"
                                             : "battle_room_video_saved_host_lost.png";
        const int result = test::CompareEachCompositorWithGolden([&] { BattleFrame(); }, test::GoldenPath(__FILE__, name));
        std::printf("machine %u: video golden %d\n", id_, result);
        std::fflush(stdout);
    }

    FieldProcessBlock processes_ {};
    // A real window for the goldens (not with the killed partner).
    bool window_ = false;

    bool WaitMark(const std::string &name) { return RoomUntil([&] { return test::PathExists(Mark(name)); }, 60000); }

    // The table's field: its heaps, and layer 3 of the main screen for
    // the table's message window.
    void StartTableField()
    {
        StartField();
        // The table's party menu and the battle run as the field's children.
        processes_ = {};
        field_.processBlock = &processes_;
        if (rules_) {
            // Two of level 100 at most; evolved kinds allowed.
            rulesRecord_ = {};
            rulesRecord_.partySize = 2;
            rulesRecord_.maxLevel = 100;
            rulesRecord_.ruleBits = 1;
            field_.entryRules = &rulesRecord_;
        }
        if (!Heap_Exists(HEAP_ID_FIELD_MAP)) {
            Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000);
        }
        field_.bgConfig = Bg_NewConfig(HEAP_ID_FIELD_MAP);
        BgTemplate layer {};
        layer.bufferSize = 0x800;
        layer.screenSize = BG_SCREEN_SIZE_32x32;
        layer.screenBase = 2;
        layer.charBase = 2;
        layer.extPaletteSlot = 1;
        Bg_InitLayer(field_.bgConfig, 3, &layer, BG_TYPE_TEXT);
    }

    void EndTableField()
    {
        if (field_.bgConfig != nullptr) {
            Bg_FreeTilemapBuffer(field_.bgConfig, 3);
            Heap_Free(field_.bgConfig);
            field_.bgConfig = nullptr;
        }
    }

    // The room's texts and the battle's data: the demonstration's fights,
    // the battle screens and menus, and the link screens.
    static void WriteBattleData(bool partyMenu)
    {
        test::WriteCreatureDataTree({ .growthRate = 1 });
        test::WriteTrainerMessageTables({});
        test::WriteLinkScreenData();
        test::WriteBattleDemoData();
        test::WriteBattleScreenData();
        // The link battles' background (6) too.
        test::WriteMenuBackgrounds(7);
        test::WritePlatformArchive();
        test::WriteTrainerPictureArchives();
        test::WriteTextSpriteCellArchive();
        if (partyMenu) {
            test::WriteBattleCreaturePictures({ kHostTeam[0], kHostTeam[1], kHostTeam[2], kGuestTeam[0], kGuestTeam[1],
                kGuestTeam[2] });
            // The party menu's screens and icons (their archive also gives
            // the battle's menu its icons).
            test::WritePartyMenuGraphics();
            test::WritePartyMenuSprites();
            // The map is back when the battle starts: its opening effect.
            test::WriteEncounterEffectArchive();
            // The kinds' heights and weights the rules are checked with.
            test::WriteIndexData();
        } else {
            test::WriteBattleCreaturePictures({ kHostFighter.species, kGuestFighter.species });
            test::WriteCreatureIconArchive(kHostFighter.species);
        }
        test::WritePointingHandArchive();
        test::WriteWindowFrameArchive();
        std::map<u32, std::vector<u8>> banks = test::LinkScreenBanks();
        for (auto &[bank, bytes] : test::BattleRoomBanks()) {
            banks[bank] = bytes;
        }
        banks[ERROR_SCREEN_BANK_LINK] = test::BuildMessageBank(test::ErrorScreenEntries(8, "Link", -1), 0x0214);
        if (partyMenu) {
            banks[test::kPartyMenuMessageBank] = test::PartyMenuMessageBank();
        }
        test::WriteMenuCaptions(banks);
    }

    // The saved game's party: the fighter, then the others of its team.
    void OwnFighter(const test::DemoFighter &f, const std::vector<u32> &others = {})
    {
        Party *party = SaveData_GetParty(save_);
        Party_InitWithCapacity(party, PARTY_CAPACITY);
        CreatureRecord creature = test::MakeCreature({ .species = f.species });
        const u32 pp = 10;
        const u32 values[][2] = {
            { CREATURE_VALUE_HP, f.hp }, { CREATURE_VALUE_MAX_HP, f.hp }, { CREATURE_VALUE_LEVEL, f.level },
            { CREATURE_VALUE_ATTACK, f.attack }, { CREATURE_VALUE_ATTACK + 1, f.defense },
            { CREATURE_VALUE_MOVE_1, f.move }, { CREATURE_VALUE_PP_1, pp }, { CREATURE_VALUE_ATTACK + 2, f.speed },
            { CREATURE_VALUE_EXPERIENCE, f.level * f.level * f.level },
        };
        for (const auto &[value, amount] : values) {
            Creature_SetValue(&creature, value, &amount);
        }
        Party_AddCreature(party, &creature);
        for (u32 species : others) {
            const CreatureRecord other = test::MakeCreature({ .species = species });
            Party_AddCreature(party, &other);
        }
    }

    // The console, its saved game and the data of the room and battle.
    void StartMachine()
    {
        char mac[16];
        std::snprintf(mac, sizeof mac, "98e2550002%02x", id_);
        test::NetConsole console { kNames[id_], mac, id_ == 0 ? "--net-host" : "--net-client" };
        console.coprocessor = true;
        test::StartNetConsole(Mark("machine" + std::to_string(id_)), console);
        SIM_Net_SetDumpFrames(false);
        SIM_GetOptions()->capFrameRate = 1;
        window_ = !killGuest_;
        if (window_) {
            test::OpenConsoleWindow();
        }
        WriteBattleData(PartyMenuPath());
        StartGame();
        Port_InstallGame();
        Display_SetMainOnTop(1);
        Font_Load(2, HEAP_ID_APPLICATION);
        Random_SetSeed(id_ + 1);
        LinkSetup(1, true, videoItem_);
        if (videoItem_) {
            onFrame_ = [this](const TeamIntroView &view) { AnswerVideoQuestion(view); };
        }
        // The scripted battle's opening goes: the demonstration's scripts
        // fight it, and each side's end sends the other its result.
        std::map<u32, test::Bytes> subScripts = test::BattleDemoSubScripts();
        subScripts[4] = LinkEnd(test::kDemoWonMessage);
        subScripts[5] = LinkEnd(test::kDemoLostMessage);
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subScripts));
        const u32 *team = id_ == 0 ? kHostTeam : kGuestTeam;
        OwnFighter(id_ == 0 ? kHostFighter : kGuestFighter,
            PartyMenuPath() ? std::vector<u32> { team[1], team[2] } : std::vector<u32> {});
        TrainerInfo *player = SaveData_GetTrainerInfo(save_);
        const test::Codes name = test::GameText(kNames[id_]);
        std::fill(std::begin(player->name), std::end(player->name), 0);
        std::copy(name.begin(), name.end(), player->name);
        for (u32 badge = 0; badge < 8; badge++) {
            TrainerInfo_SetBadge(player, badge);
        }
        // The own friend entry: one per machine.
        test::SetOwnLoginEntry(save_, 0x41 + id_);
        StartTableField();
    }

    // The reception links, the room's entry exchanges the cards.
    bool LinkAndEnter(u16 x, u8 direction)
    {
        room_ = std::make_unique<test::LinkRoomHarness>([this] { RoomLinkFrame(); }, x, 7, direction);
        // The battle runs as the field's child process.
        room_->SetBattleStart([this](const u8 *selection, u32 kind) {
            NoteBattleStart(kind);
            FieldSystem_StartLinkBattleWithSelection(&field_, selection, kind);
        });
        room_->SetBattleStartWithParty([this](const Party *party, u32 kind) {
            NoteBattleStart(kind);
            std::printf("machine %u: table picks own %u partner %u party %s\n", id_, ownPick_, partnerPick_,
                SpeciesList(party).c_str());
            std::fflush(stdout);
            FieldSystem_StartLinkBattleWithParty(&field_, party, kind);
        });
        if (id_ == 0) {
            LinkReception_StartParent(&field_, service_, 0, 0);
        } else {
            LinkReception_StartChild(&field_, service_, 0, 0);
        }
        u32 result = 0;
        if (!RoomUntil([&] { return (result = LinkReception_GetResult()) != 0; }, 60000)
            || result != LINK_RECEPTION_LINKED) {
            std::printf("machine %u: reception result %u\n", id_, result);
            return false;
        }
        FieldComm_EnterBattleRoom(&field_);
        return RoomUntil([] { return FieldComm_GetState() == FieldCommState::RoomWaitSeated; }, 30000);
    }

    void NoteBattleStart(u32 kind)
    {
        battleStarted_ = true;
        battleKind_ = kind;
        relayAtStart_ = Comm_IsRelayMode();
        realFrameWait_ = true;
    }

    // Holds a direction until the own ruling tile reads x.
    bool WalkTo(SimButton button, u16 x)
    {
        test::HoldButtons({ button });
        const bool done = RoomUntil([&] { return CommPlayer_GetX(Comm_GetCurrentNetId()) == x; }, 20000);
        test::ReleaseAllInput();
        return done;
    }

    // Reception, room, seat, table, battle; what the machine saw is
    // printed for the parent process.
    int RunMachine()
    {
        if (id_ != 0 && !test::WaitUntil([&] { return test::PathExists(Mark("host_up")); }, 60000)) {
            return 2;
        }
        StartMachine();
        if (id_ == 0) {
            test::Touch(Mark("host_up"));
        }
        const bool host = id_ == 0;
        CHECK(LinkAndEnter(host ? 9 : 5, host ? 3 : 2));
        CHECK(Comm_IsRelayMode() == 0);
        CHECK(RegisterPartnerAsFriend());
        if (killGuest_ && host) {
            CHECK(SaveData_Save(save_) != 0);
            std::ofstream(Mark("machine0/save_before.bin"), std::ios::binary) << ReadFile(Mark("machine0/save.bin"));
        }
        test::Touch(Mark("in" + std::to_string(id_)));
        CHECK(WaitMark("in" + std::to_string(id_ ^ 1)));
        // The swap's keys: the party menu's first three, then the host
        // picks the guest's second and the guest the host's third (or the
        // host backs out of the list), "choose" in the choice window.
        partyKeys_.SetKeys(rules_ ? test::PartyMenuKeys::Choose(0, { 0, 1 }, true)
                                  : test::PartyMenuKeys::Choose(0, { 0, 1, 2 }, true));
        if (host) {
            tableKeys_ = backOut_ ? std::vector<SimButton> { SIM_BUTTON_B }
                                  : std::vector<SimButton> { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A };
        } else {
            tableKeys_ = { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A };
        }
        // The host sits right (from 9 to 11), the other left (5 to 4).
        if (host) {
            CHECK(WalkTo(SIM_BUTTON_RIGHT, 10));
            CHECK(WalkTo(SIM_BUTTON_RIGHT, 11));
        } else {
            CHECK(WalkTo(SIM_BUTTON_LEFT, 4));
        }
        if (backOut_) {
            return RunCalledOffTable();
        }
        // The table asks, both answer at sync 93, and the room's flow
        // orders relay mode before it starts the battle.
        CHECK(RoomUntil(
            [&] {
                NoteTable();
                if (kill_ == Kill::AtTheTable && !host && BattleRoomTable_GetState() >= 0) {
                    std::printf("machine 1: killed at its table\n");
                    std::fflush(stdout);
                    raise(SIGKILL);
                }
                if (killGuest_ && host && CommState_GetErrorKind() != 0) {
                    LinkErrorScreen();
                }
                return battleStarted_;
            },
            60000));
        CHECK(FieldComm_GetMan() == nullptr);
        CHECK(BattleRoomTable_GetState() == -1);
        room_.reset();
        EndTableField();
        // A held every other frame: each machine's menu picks the fight
        // and the one move for its battler when the engine asks.
        u32 frame = 0;
        const bool done = BattleUntil(
            [&] {
                // The results screen's question takes its own keys.
                if (!inResults_) {
                    test::HoldButtons(frame++ % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
                }
                TakeVideoGolden();
                HashNewRecords();
                ShowBattleParties();
                TakeGoldenAtTheFirstChoice();
                if (kill_ == Kill::InTheBattle && !host && !turnHashes_.empty()) {
                    std::printf("machine 1: killed at its first action\n");
                    std::fflush(stdout);
                    raise(SIGKILL);
                }
                if (killGuest_ && host && CommState_GetErrorKind() != 0) {
                    LinkErrorScreen();
                }
                return !FieldSystem_HasTask(&field_);
            },
            120000);
        test::ReleaseAllInput();
        Report();
        test::Touch(Mark("done" + std::to_string(id_)));
        CHECK(done);
        // Back in the room: the map's entry restarts the room's flow (the
        // step-in), and both roam again before the link ends in order.
        realFrameWait_ = false;
        room_ = std::make_unique<test::LinkRoomHarness>([this] { RoomLinkFrame(); }, host ? 11 : 4, 7, host ? 3 : 2);
        FieldComm_EnterBattleRoom(&field_);
        CHECK(RoomUntil([] { return FieldComm_IsRoaming() == 1; }, 60000));
        CHECK(Comm_IsRelayMode() == 0);
        const FriendRecord &partner = SaveData_GetFriendRoster(save_)->records[kFriendEntry];
        std::printf("machine %u: back in the room, roster won %u lost %u\n", id_, partner.battlesWon, partner.battlesLost);
        std::fflush(stdout);
        test::Touch(Mark("back" + std::to_string(id_)));
        CHECK(WaitMark("back" + std::to_string(id_ ^ 1)));
        CHECK(FieldComm_EndLink() != nullptr);
        CHECK(RoomUntil([] { return FieldComm_GetMan() == nullptr && CommState_Exists() == 0; }, 30000));
        room_.reset();
        SIM_Net_Shutdown();
        return 0;
    }

    // The host backs out of the swap's list: both tables end with the
    // called-off message and the room lets both roam again, no battle;
    // then the link ends in order.
    int RunCalledOffTable()
    {
        CHECK(RoomUntil(
            [&] {
                NoteTable();
                return battleStarted_
                    || (tableSeen_ && BattleRoomTable_GetState() == -1 && FieldComm_IsRoaming() == 1);
            },
            60000));
        std::printf("machine %u: table called off, message %d, own pick %u partner pick %u, battle %d\n", id_,
            BattleRoomTable_GetLastMessage(), ownPick_, partnerPick_, battleStarted_ ? 1 : 0);
        std::fflush(stdout);
        CHECK(!battleStarted_);
        test::Touch(Mark("back" + std::to_string(id_)));
        CHECK(WaitMark("back" + std::to_string(id_ ^ 1)));
        CHECK(FieldComm_EndLink() != nullptr);
        CHECK(RoomUntil([] { return FieldComm_GetMan() == nullptr && CommState_Exists() == 0; }, 30000));
        room_.reset();
        EndTableField();
        SIM_Net_Shutdown();
        return 0;
    }

    // What the main loop does each frame on a link error: its screen, the
    // link's end, A, and the reset (the re-run writes its arguments and
    // exits).
    [[noreturn]] void LinkErrorScreen()
    {
        std::printf("machine 0: link error kind %u in battle %d\n", CommState_GetErrorKind(),
            battleStarted_ && FieldSystem_HasTask(&field_) ? 1 : 0);
        std::fflush(stdout);
        // The battle's A may still be held: the screen takes a new press only.
        test::ReleaseAllInput();
        setenv(test::kArgvProbeVariable, Mark("argv.txt").c_str(), 1);
        OS_SetHostFrameHook(PressAOnTheErrorScreen);
        Main_CheckLinkError();
        std::printf("machine 0: no error screen\n");
        std::fflush(stdout);
        std::_Exit(7);
    }

    // The partner as the friend at roster entry 3 of this saved game, by
    // the friend key its info brought.
    static constexpr u32 kFriendEntry = 3;
    bool RegisterPartnerAsFriend()
    {
        const u8 *key = CommInfo_GetFriendKey(id_ ^ 1);
        if (key == nullptr) {
            return false;
        }
        FriendRoster *roster = SaveData_GetFriendRoster(save_);
        std::memcpy(roster->keys[kFriendEntry].bytes, key, sizeof(FriendKey));
        roster->records[kFriendEntry] = {};
        roster->records[kFriendEntry].name[0] = 'F';
        roster->records[kFriendEntry].name[1] = 0xFFFF;
        roster->records[kFriendEntry].trainerId = 1;
        return FriendRoster_IsFriendValid(roster, kFriendEntry);
    }

    // The display records this machine's receive task delivered, in
    // order: the engine's display commands folded into one hash (FNV-1a
    // over kind, battler, length and bytes), whose value at each turn's
    // command choice (the engine's action request, command 14) is kept;
    // the displays' answers and acknowledgements are counted.
    u64 hash_ = 0xcbf29ce484222325ull;
    u32 hashed_ = 0;
    u32 answers_ = 0;
    std::vector<u64> turnHashes_;
    void Fold(u8 byte)
    {
        hash_ = (hash_ ^ byte) * 0x100000001b3ull;
    }
    void HashNewRecords()
    {
        const BattleChannelLog *log = BattleChannel_GetLog();
        if (log->count < hashed_) {
            hashed_ = 0;
        }
        for (; hashed_ < log->count; hashed_++) {
            const BattleChannelLogEntry &e = log->entries[hashed_];
            if (e.kind != BATTLE_CHANNEL_COMMAND) {
                answers_++;
                continue;
            }
            Fold(e.kind);
            Fold(e.battler);
            Fold(static_cast<u8>(e.size));
            Fold(static_cast<u8>(e.size >> 8));
            for (u32 i = 0; i < e.size && i < BATTLE_CHANNEL_MAX_PAYLOAD; i++) {
                Fold(e.bytes[i]);
            }
            if (e.size != 0 && e.bytes[0] == kActionRequest) {
                turnHashes_.push_back(hash_);
            }
        }
    }
    static constexpr u8 kActionRequest = 14;

    void Report()
    {
        const std::vector<TeamIntroView> results = ViewsOf(TEAM_INTRO_RESULTS);
        std::printf("machine %u: kind %u relay %u versus %d results %d result %u heap %d\n", id_, battleKind_,
            relayAtStart_, ViewsOf(TEAM_INTRO_VERSUS).empty() ? 0 : 1, results.empty() ? 0 : 1, resultShown_,
            Heap_Exists(BATTLE_HEAP) ? 1 : 0);
        std::printf("machine %u: commands %u answers %u hash %016llx turns", id_, hashed_ - answers_, answers_,
            static_cast<unsigned long long>(hash_));
        for (u64 h : turnHashes_) {
            std::printf(" %016llx", static_cast<unsigned long long>(h));
        }
        std::printf("\n");
        if (videoItem_) {
            std::printf("machine %u: video messages", id_);
            for (u32 m : videoMessages_) {
                std::printf(" %u", m);
            }
            std::printf(", sound 1563 x%d\n",
                static_cast<int>(std::count(videoSounds_.begin(), videoSounds_.end(), 1563u)));
        }
        std::fflush(stdout);
    }

    std::vector<test::ChildResult> RunMachines(Kill kill = Kill::None)
    {
        kill_ = kill;
        killGuest_ = kill != Kill::None;
        root_.emplace();
        base_ = root_->path();
        std::vector<std::function<int()>> bodies;
        for (u32 id = 0; id < 2; id++) {
            bodies.push_back([this, id] {
                id_ = id;
                return RunMachine();
            });
        }
        return test::ForkRunSideBySide(bodies, 240);
    }
};

bool Holds(const test::ChildResult &child, const std::string &text)
{
    return child.output.find(text) != std::string::npos;
}

// The rest of the machine's line that starts with the prefix ("" when none).
std::string LineAfter(const test::ChildResult &child, const std::string &prefix)
{
    const size_t at = child.output.find(prefix);
    if (at == std::string::npos) {
        return "";
    }
    const size_t from = at + prefix.size();
    return child.output.substr(from, child.output.find('\n', from) - from);
}

// One battle fought on both machines to its end: each saw the versus
// and results screens in relay mode, its golden matched, the same display
// commands in the same order on both (equal hashes at every turn's
// command choice), one win and one loss, each scored for the friend
// across the table, and both back in the room.
void ExpectOneBattleFoughtOnBoth(const std::vector<test::ChildResult> &machines)
{
    ASSERT_EQ(machines.size(), 2u);
    std::string stream[2];
    u32 result[2] = {};
    for (u32 id = 0; id < 2; id++) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(machines[id].exited) << machines[id].output;
        EXPECT_EQ(machines[id].exitCode, 0) << machines[id].output;
        const std::string prefix = "machine " + std::to_string(id) + ": ";
        EXPECT_TRUE(Holds(machines[id], prefix + "kind 5 relay 1 versus 1 results 1 result ")) << machines[id].output;
        const std::string shown = LineAfter(machines[id], prefix + "kind 5 relay 1 versus 1 results 1 result ");
        result[id] = shown.empty() ? 0 : static_cast<u32>(std::stoul(shown));
        stream[id] = LineAfter(machines[id], prefix + "commands ");
        EXPECT_TRUE(Holds(machines[id], prefix + "golden 0")) << machines[id].output;
        const std::string roster = result[id] == 1 ? "won 1 lost 0" : "won 0 lost 1";
        EXPECT_TRUE(Holds(machines[id], prefix + "back in the room, roster " + roster)) << machines[id].output;
    }
    EXPECT_TRUE((result[0] == 1 && result[1] == 2) || (result[0] == 2 && result[1] == 1)) << result[0] << " " << result[1];
    ASSERT_FALSE(stream[0].empty());
    EXPECT_EQ(stream[0], stream[1]) << "the same display commands, turn by turn";
    // Both battlers were asked for their actions each turn (a critical
    // hit may end the battle in the first).
    const std::string turns = stream[0].substr(stream[0].find("turns") + 5);
    const auto asked = std::count(turns.begin(), turns.end(), ' ');
    EXPECT_GE(asked, 2) << stream[0];
    EXPECT_EQ(asked % 2, 0) << stream[0];
}

// Both seated, the battle on both in the relay mode the room ordered,
// fought to its end with each machine's keys.
TEST_F(BattleRoomNetTest, TwoSeatedAtTheTableFightOneBattleAndComeBackToTheRoom)
{
    ExpectOneBattleFoughtOnBoth(RunMachines());
}

// Both hold the video item: after the battle each results screen asks
// (message 1), yes saves the video (message 6, sound 1563; the host's
// screen is the golden), and each save.bin then holds slot 0: a fresh
// start of the saved game loads it valid with both sides' creatures.
TEST_F(BattleRoomNetTest, WithTheVideoItemYesKeepsTheBattleInSlot0)
{
    videoItem_ = true;
    const std::vector<test::ChildResult> machines = RunMachines();
    ExpectOneBattleFoughtOnBoth(machines);
    ASSERT_EQ(machines.size(), 2u);
    for (u32 id = 0; id < 2; id++) {
        SCOPED_TRACE(id);
        const std::string prefix = "machine " + std::to_string(id) + ": ";
        EXPECT_EQ(LineAfter(machines[id], prefix + "video messages "), "0 1 5 8 6 9, sound 1563 x1")
            << machines[id].output;
        std::filesystem::copy_file(base_ + "/machine" + std::to_string(id) + "/save.bin", "save.bin",
            std::filesystem::copy_options::overwrite_existing);
        SaveData *save = test::StartSaveContainer();
        u32 result = 9;
        BattleRecording_LoadAndCheck(save, HEAP_ID_APPLICATION, &result, nullptr, 0);
        EXPECT_EQ(result, u32 { BATTLE_RECORDING_LOAD_VALID });
        if (result == BATTLE_RECORDING_LOAD_VALID) {
            const u8 *header = BattleRecording_GetHeader();
            std::vector<u32> kinds;
            for (u32 i = 0; i < 12; i++) {
                if (const u32 species = BattleVideoHeader_GetField(header, 0, i)) {
                    kinds.push_back(species);
                    EXPECT_EQ(BattleVideoHeader_GetField(header, 1, i), 0u) << "form of " << species;
                }
            }
            std::sort(kinds.begin(), kinds.end());
            EXPECT_EQ(kinds, (std::vector<u32> { kHostFighter.species, kGuestFighter.species }));
            EXPECT_EQ(BattleVideoHeader_GetField(header, 5, 0), 0u) << "not watched";
        }
        if (BattleRecording_Exists()) {
            BattleRecording_Free();
        }
    }
    EXPECT_TRUE(Holds(machines[0], "machine 0: video golden 0")) << machines[0].output;
}

// The swap service: each chooses its three in the party menu by keys, the
// teams cross (106), the host picks the guest's second and the guest the
// host's third (107); each table hands the room its own team with the
// partner's pick given up for its own, and the battle's engine holds
// exactly those parties on both machines.
TEST_F(BattleRoomNetTest, InTheSwapEachChoosesThreeInThePartyMenuAndFightsWithTheCreatureItPicked)
{
    service_ = BATTLE_ROOM_TABLE_SWAP_SERVICE;
    const std::vector<test::ChildResult> machines = RunMachines();
    ExpectOneBattleFoughtOnBoth(machines);
    ASSERT_EQ(machines.size(), 2u);
    const std::string host = "7 11 17";
    const std::string guest = "16 12 18";
    EXPECT_EQ(LineAfter(machines[0], "machine 0: table picks "), "own 1 partner 2 party " + host) << machines[0].output;
    EXPECT_EQ(LineAfter(machines[1], "machine 1: table picks "), "own 2 partner 1 party " + guest) << machines[1].output;
    for (u32 id = 0; id < 2; id++) {
        SCOPED_TRACE(id);
        const std::string parties = LineAfter(machines[id], "machine " + std::to_string(id) + ": battle parties ");
        EXPECT_TRUE(parties == host + " | " + guest || parties == guest + " | " + host) << parties;
    }
}

// With entry rules of two on the field, each chooses its first two in the
// party menu by keys; the choice goes to the link state and the battle's
// engine holds those two of each party on both machines.
TEST_F(BattleRoomNetTest, WithEntryRulesEachChoosesTwoInThePartyMenuAndFightsWithThem)
{
    rules_ = true;
    const std::vector<test::ChildResult> machines = RunMachines();
    ExpectOneBattleFoughtOnBoth(machines);
    ASSERT_EQ(machines.size(), 2u);
    for (u32 id = 0; id < 2; id++) {
        SCOPED_TRACE(id);
        const std::string parties = LineAfter(machines[id], "machine " + std::to_string(id) + ": battle parties ");
        EXPECT_TRUE(parties == "7 11 | 16 17" || parties == "16 17 | 7 11") << parties;
    }
}

// The host backs out of the swap's list (B): its pick 255 reaches the
// guest, both tables print message 15 and give the room "not agreed", no
// battle starts, both roam again and the link ends in order.
TEST_F(BattleRoomNetTest, BackingOutOfTheSwapsListCallsTheSwapOffOnBoth)
{
    service_ = BATTLE_ROOM_TABLE_SWAP_SERVICE;
    backOut_ = true;
    const std::vector<test::ChildResult> machines = RunMachines();
    ASSERT_EQ(machines.size(), 2u);
    const char *const expected[2] = { "message 15, own pick 255 partner pick 2, battle 0",
        "message 15, own pick 2 partner pick 255, battle 0" };
    for (u32 id = 0; id < 2; id++) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(machines[id].exited) << machines[id].output;
        EXPECT_EQ(machines[id].exitCode, 0) << machines[id].output;
        EXPECT_EQ(LineAfter(machines[id], "machine " + std::to_string(id) + ": table called off, "), expected[id])
            << machines[id].output;
    }
}

// The other machine killed (SIGKILL) as its table starts, or as its battle
// asks for its first action: the host's link fails (kind 1), the main
// loop's check shows the link error screen, A after its 30 frames resets
// the game, and the saved game written before the table is as it was.
struct KillCase {
    const char *name;
    int kill; // BattleRoomNetTest::Kill
    const char *killed;
    const char *error;
};

class BattleRoomKillNetTest : public BattleRoomNetTest, public ::testing::WithParamInterface<KillCase> { };

TEST_P(BattleRoomKillNetTest, APartnerKilledLeavesTheOtherOnTheLinkErrorScreenAndAReset)
{
    const KillCase &c = GetParam();
    const std::vector<test::ChildResult> machines = RunMachines(static_cast<Kill>(c.kill));
    ASSERT_EQ(machines.size(), 2u);
    EXPECT_TRUE(machines[1].signal == SIGKILL) << machines[1].output;
    EXPECT_TRUE(Holds(machines[1], c.killed)) << machines[1].output;
    const test::ChildResult &host = machines[0];
    ASSERT_TRUE(host.exited) << host.output;
    EXPECT_EQ(host.exitCode, 0) << host.output;
    EXPECT_TRUE(Holds(host, c.error)) << host.output;
    EXPECT_TRUE(Holds(host, "error screen frame 40\n")) << host.output;
    EXPECT_FALSE(Holds(host, "no error screen")) << host.output;
    EXPECT_TRUE(test::PathExists(base_ + "/argv.txt")) << "the reset ran the program again";
    const std::string before = ReadFile(base_ + "/machine0/save_before.bin");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before == ReadFile(base_ + "/machine0/save.bin")) << "the saved game is as it was";
}

INSTANTIATE_TEST_SUITE_P(Kills, BattleRoomKillNetTest,
    ::testing::Values(KillCase { "MidBattle", static_cast<int>(BattleRoomNetTest::Kill::InTheBattle),
                          "machine 1: killed at its first action", "machine 0: link error kind 1 in battle 1" },
        KillCase { "AtTheTable", static_cast<int>(BattleRoomNetTest::Kill::AtTheTable), "machine 1: killed at its table",
            "machine 0: link error kind 1 in battle 0" }),
    [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.name); });

} // namespace

