// Two processes meet at the link-room reception and trade: each runs the
// home field with a person whose script opens the reception (the host 242,
// the guest 243, trade service 0), then command 174 on the link it made.
// The guest picks the host in row 1 of its list, the host is asked about
// the guest and lets it in, both trade screens show the partner's party,
// both offer and agree, the film plays, the screens save both games
// together and both quit (each registers the other as a friend); the
// script ends the link and saves. After the processes ended each save.bin
// holds the other's creature and the partner in its friend roster. A second
// run uses the scripts alone: reception, a sync point, the friend
// registration and the end of the link.
#include "game/data/creature/creature_init.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/field/menu/friend_registration.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/link_reception.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "sim/sim_net.h"
#include "sim/sim_options.h"
#include "support/console_pair.h"
#include "support/evolution_scene_data.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/net_console.h"
#include "support/online_user_record_data.h"
#include "support/reception_bank.h"
#include "support/reception_keys.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/temp_dir.h"
#include "support/trade_anim_data.h"
#include "support/trade_screen_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u32 kService = 0;
constexpr u16 kReceptionResult = 0x4002;
constexpr u16 kDone = 0x4003;
constexpr u16 kSaved = 0x4004;

// One console's player: its card, its own friend key's byte and its party
// (kind, personality) of which slot 0 is offered.
struct Side {
    const char *name;
    u32 id;
    u8 keyByte;
    u32 kinds[2];
    u32 personalities[2];
};

const Side kHost { "HOST", 0x10000 + 4321, 0x11, { 25, 133 }, { 0x1020, 0x2040 } };
const Side kGuest { "ANN", 0x20000 + 5678, 0x22, { 1, 4 }, { 0x3003, 0x4004 } };

std::vector<u8> ReceptionTradeScript(bool host)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest)
        .Value(kService)
        .Value(0)
        .Value(0)
        .Var(kReceptionResult);
    b.Op(ScriptOp::InGameTrade).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::LeaveLinkRoom).Op(ScriptOp::SaveGame).Var(kSaved);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

CreatureRecord MakeCreature(u32 kind, u32 personality, u32 trainerId)
{
    CreatureRecord creature;
    Creature_Init(&creature, kind, 20, 5, 1, personality, 1, trainerId);
    return creature;
}

// Where each console is in the film, in memory both processes share.
struct FilmPace {
    static constexpr u32 kShowing = 1;
    static constexpr u32 kOver = 2;
    struct Progress {
        std::atomic<u32> state;
        std::atomic<u32> frames;
    };
    Progress consoles[2];
};

// The home field of one console in its own directory, after the console's
// start-up; frames run in the main loop's order with the link's update.
class TradeConsole : public test::SceneField {
public:
    void TestBody() override {}

    bool OpenAs(bool host, const std::vector<u8> &script)
    {
        clock_.SetUtc(2010, 5, 17, 12, 0, 0);
        Open(script, { "x" });
        if (!opened_) {
            return false;
        }
        const Side &me = host ? kHost : kGuest;
        TrainerInfo *own = SaveData_GetTrainerInfo(save_);
        const test::Codes name = test::GameChars(me.name);
        std::copy(name.begin(), name.end(), own->name);
        own->name[name.size()] = CHAR_END;
        own->id = me.id;
        own->gender = host ? 0 : 1;
        // The key the console's info carries: the partner registers it.
        test::SetOwnLoginEntry(save_, me.keyByte);
        Party *party = SaveData_GetParty(save_);
        Party_Init(party);
        for (u32 i = 0; i < 2; i++) {
            const CreatureRecord creature = MakeCreature(me.kinds[i], me.personalities[i], me.id);
            Party_AddCreature(party, &creature);
        }
        return true;
    }

    void Frame(const std::vector<SimButton> &held = {})
    {
        test::HoldButtons(held);
        test::AnswerReception(&seen);
        Input_Update();
        Main_WaitFrame();
        Process_Run(process_);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetPrintList());
        BlendFade_Update();
        ScreenWipe_Update();
        Sound_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        frames++;
        Pace();
    }

    bool Until(const std::function<bool()> &done, int milliseconds = 60000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                std::printf("timed out: link %u, reception %d, screen %d/%d/%d, film %d, frames %u\n",
                    static_cast<u32>(CommState_GetState()),
                    LinkReception_Get() != nullptr ? static_cast<int>(LinkReception_Get()->state) : -1,
                    Screen() != nullptr ? static_cast<int>(Screen()->mainState) : -1,
                    Screen() != nullptr ? static_cast<int>(Screen()->dialogState) : -1,
                    Screen() != nullptr ? static_cast<int>(Screen()->setupState) : -1, FilmRunning() ? 1 : 0,
                    frames);
                return false;
            }
            Frame();
        }
        return true;
    }

    // The film sends nothing over the link: while both consoles show it,
    // both run at full speed, the one ahead waiting for the other; once
    // either is out, both at the console's rate again.
    void Pace()
    {
        if (pace == nullptr) {
            return;
        }
        const bool film = FilmRunning();
        FilmPace::Progress &mine = pace->consoles[own];
        const FilmPace::Progress &theirs = pace->consoles[1 - own];
        if (film) {
            mine.state = FilmPace::kShowing;
            mine.frames++;
        } else if (mine.state == FilmPace::kShowing) {
            mine.state = FilmPace::kOver;
        }
        const bool both = film && theirs.state == FilmPace::kShowing;
        SIM_GetOptions()->capFrameRate = both ? 0 : 1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (both && mine.frames > theirs.frames + 4 && theirs.state == FilmPace::kShowing
            && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Press(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    Process *Child()
    {
        return fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess : nullptr;
    }

    TradeScreen *Screen()
    {
        const Process *child = Child();
        if (child == nullptr || child->steps.main != TradeScreen_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<TradeScreen *>(child->data);
    }

    bool FilmRunning()
    {
        const Process *child = Child();
        return child != nullptr && child->steps.main == TradeAnim_ProcessTemplate.main;
    }

    bool Browsing()
    {
        TradeScreen *s = Screen();
        return s != nullptr && s->mainState == TRADE_MAIN_BROWSE && s->dialogState == TRADE_DIALOG_BROWSE;
    }

    bool InDialog(u32 state)
    {
        TradeScreen *s = Screen();
        return s != nullptr && s->dialogState == state;
    }

    // Waits for the dialog state, then presses the key.
    bool PressIn(u32 state, SimButton button)
    {
        if (!Until([&] { return InDialog(state); }, 30000)) {
            return false;
        }
        Frame();
        Press(button);
        return true;
    }

    // The person's script, as talking to it starts it.
    void StartPersonsScript() { ScriptManager_Start(fieldSystem_, 100, nullptr); }
    u16 Var(u16 id) { return SceneField::Var(id); }
    SaveData *Save() { return save_; }

    // Ends the map and the field as the fixture's end does.
    void Close() { TearDown(); }

    test::ReceptionSeen seen;
    u32 frames = 0;
    FilmPace *pace = nullptr;
    u32 own = 0;

protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::TradeScreenBanks();
        banks[TRADE_ANIM_MESSAGE_BANK] = test::BuildMessageBank(test::TradeSceneMessages(), 0x3500);
        banks[EVOLUTION_SCENE_MESSAGE_BANK] = test::BuildMessageBank(test::EvolutionSceneMessages(), 0x1111);
        banks[675] = test::BuildMessageBank(std::vector<test::Codes>(61, test::GameText("F")), 0x0675);
        test::AddReceptionBank(banks);
        return banks;
    }
    // The film's scenes and the evolution data (nothing evolves here).
    void WriteExtraData() override
    {
        test::WriteTradeScreenData();
        test::WriteTradeSpriteDefaults();
        test::WriteTradeSceneArchives({ 1, 4, 25, 133 });
        test::WriteEvolutionSceneGraphics();
        test::WriteGameArchive(34, std::vector<test::Bytes>(test::kCreatureDataSpecies, test::EvolutionMember({})));
    }

private:
    test::HostClock clock_ { "UTC0" };
};

bool SameName(const TrainerInfo &info, const char *name)
{
    const test::Codes codes = test::GameChars(name);
    for (size_t i = 0; i < codes.size(); i++) {
        if (info.name[i] != codes[i]) {
            return false;
        }
    }
    return info.name[codes.size()] == CHAR_END;
}

u32 Value(Party *party, u32 slot, CreatureValue value)
{
    return Creature_GetValue(Party_GetCreature(party, slot), value, nullptr);
}

// One console's whole run. Once the screen is back after the linked save,
// save.bin is copied beside the consoles' directories.
int RunConsole(bool host, const std::string &base, FilmPace *pace)
{
    auto at = [&](const char *name) { return base + "/" + name; };
    const Side &me = host ? kHost : kGuest;
    const Side &other = host ? kGuest : kHost;
    if (!host && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(host ? "host" : "guest"), me.name, "98e2550003", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    TradeConsole console;
    // The console's files stay in its own directory, its save.bin too, for
    // the test to read once the process ended.
    CONSOLE_CHECK(chdir(at(host ? "host" : "guest").c_str()) == 0);
    console.pace = pace;
    console.own = host ? 0 : 1;
    CONSOLE_CHECK(console.OpenAs(host, ReceptionTradeScript(host)));
    if (host) {
        test::Touch(at("host_up"));
    }
    console.StartPersonsScript();
    CONSOLE_CHECK(console.Until([&] { return console.Var(kReceptionResult) != 0; }));
    CONSOLE_CHECK(console.Var(kReceptionResult) == LINK_RECEPTION_LINKED);
    if (host) {
        // Asked about the guest by its card, in service 0's words.
        CONSOLE_CHECK(console.seen.asked && console.seen.askText == 21);
        CONSOLE_CHECK(SameName(console.seen.asker, other.name) && console.seen.asker.id == other.id);
    } else {
        // Row 1 of the list showed the host's card.
        CONSOLE_CHECK(console.seen.chose);
        CONSOLE_CHECK(SameName(console.seen.parent, other.name) && console.seen.parent.id == other.id);
    }

    std::printf("%s linked at %u\n", me.name, console.frames);
    // Command 174 on the reception's link: the partner's party is shown.
    CONSOLE_CHECK(console.Until([&] { return console.Browsing(); }));
    CONSOLE_CHECK(Party_GetCount(console.Screen()->partnerParty) == 2);
    CONSOLE_CHECK(console.Screen()->slots[6].species == other.kinds[0]);
    std::printf("%s browsing at %u\n", me.name, console.frames);
    // Offer slot 0 (A, the menu's second item), then agree.
    console.Press(SIM_BUTTON_A);
    CONSOLE_CHECK(console.Until([&] { return console.InDialog(TRADE_DIALOG_OWN_ANSWER); }, 20000));
    console.Press(SIM_BUTTON_DOWN);
    console.Press(SIM_BUTTON_A);
    CONSOLE_CHECK(console.PressIn(TRADE_DIALOG_TRADE_ANSWER, SIM_BUTTON_A));
    // The film, then the screen again after the linked save.
    bool filmSeen = false;
    u32 filmStart = 0;
    u32 filmEnd = 0;
    CONSOLE_CHECK(console.Until([&] {
        if (!filmSeen && console.FilmRunning()) {
            filmStart = console.frames;
        }
        if (filmSeen && filmEnd == 0 && !console.FilmRunning()) {
            filmEnd = console.frames;
        }
        filmSeen = filmSeen || console.FilmRunning();
        return filmSeen && console.Browsing();
    }, 120000));
    std::printf("%s film %u-%u back %u\n", me.name, filmStart, filmEnd, console.frames);
    CONSOLE_CHECK(console.Screen()->args->tradeCount == 1);
    Party *party = SaveData_GetParty(console.Save());
    CONSOLE_CHECK(Value(party, 0, CREATURE_VALUE_SPECIES) == other.kinds[0]);
    CONSOLE_CHECK(console.Screen()->slots[6].species == me.kinds[0]);
    test::WriteBytes(at(host ? "host_linked_save.bin" : "guest_linked_save.bin"), test::ReadSaveFile());

    // Both quit; the partner is registered without a question (no friend
    // book in the bag), the script ends the link in order and saves.
    console.Press(SIM_BUTTON_B);
    console.Press(SIM_BUTTON_A);
    CONSOLE_CHECK(console.PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A));
    CONSOLE_CHECK(console.Until([&] { return console.Var(kDone) == 1; }));
    CONSOLE_CHECK(CommState_Exists() == 0 && !Heap_Exists(COMM_HEAP_ID));
    CONSOLE_CHECK(console.Var(kSaved) == 1);
    std::printf("%s frames %u\n", me.name, console.frames);
    std::fflush(stdout);
    test::Touch(at(host ? "host_done" : "guest_done"));
    // The partner's process may still be ending its link.
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at(host ? "guest_done" : "host_done")); }));
    console.Close();
    SIM_Net_Shutdown();
    return 0;
}

// The reception's link used by the scripts alone: both meet, wait for each
// other at a sync point, register the partner (the host holds the friend
// book and is asked) and end the link.
constexpr u16 kSyncPoint = 5;
constexpr u16 kSynced = 0x4005;

std::vector<u8> ReceptionFriendsScript(bool host)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest)
        .Value(kService)
        .Value(0)
        .Value(0)
        .Var(kReceptionResult);
    b.Op(ScriptOp::LinkSync).Value(kSyncPoint).Op(ScriptOp::SetVar).Var(kSynced).U16(1);
    b.Op(ScriptOp::RegisterLinkFriends);
    b.Op(ScriptOp::LeaveLinkRoom).Op(ScriptOp::SaveGame).Var(kSaved);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Where each console's script is, in memory both processes share.
struct ScriptPace {
    std::atomic<u32> linked[2];
    std::atomic<u32> asked[2];
};

int RunFriendsConsole(bool host, const std::string &base, ScriptPace *pace)
{
    auto at = [&](const char *name) { return base + "/" + name; };
    const Side &me = host ? kHost : kGuest;
    const Side &other = host ? kGuest : kHost;
    const u32 own = host ? 0 : 1;
    if (!host && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(host ? "host" : "guest"), me.name, "98e2550003", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    TradeConsole console;
    CONSOLE_CHECK(chdir(at(host ? "host" : "guest").c_str()) == 0);
    CONSOLE_CHECK(console.OpenAs(host, ReceptionFriendsScript(host)));
    if (host) {
        CONSOLE_CHECK(Bag_TryAddItem(SaveData_GetBag(console.Save()), FRIEND_REGISTRATION_ITEM, 1, 0) == 1);
        test::Touch(at("host_up"));
    }
    console.StartPersonsScript();
    CONSOLE_CHECK(console.Until([&] { return console.Var(kReceptionResult) != 0; }));
    CONSOLE_CHECK(console.Var(kReceptionResult) == LINK_RECEPTION_LINKED);
    pace->linked[own] = 1;
    if (host) {
        CONSOLE_CHECK(console.seen.asked && SameName(console.seen.asker, other.name));
    } else {
        CONSOLE_CHECK(console.seen.chose && SameName(console.seen.parent, other.name));
    }
    // Neither passes the sync point before the partner reached it too.
    CONSOLE_CHECK(console.Until([&] { return console.Var(kSynced) == 1; }));
    CONSOLE_CHECK(pace->linked[1 - own] == 1);
    // Point 5 is marked reached only by the host's command 17.
    CONSOLE_CHECK(CommTiming_Exists() && CommTiming_IsSyncReached(kSyncPoint));
    std::printf("%s synced at %u\n", me.name, console.frames);

    // The host is asked (57) and answers yes; the guest, without the
    // book, registers quietly.
    bool asked = false;
    CONSOLE_CHECK(console.Until([&] {
        if (FriendRegistration_GetState() == 3 && !asked) {
            asked = true;
            pace->asked[own] = static_cast<u32>(FriendRegistration_GetLastMessage()) + 1;
            console.Frame();
            console.Press(SIM_BUTTON_A);
        }
        return console.Var(kDone) == 1;
    }));
    CONSOLE_CHECK(asked == host);
    if (host) {
        CONSOLE_CHECK(pace->asked[own] == 57 + 1);
    }
    CONSOLE_CHECK(CommState_Exists() == 0 && !Heap_Exists(COMM_HEAP_ID));
    CONSOLE_CHECK(console.Var(kSaved) == 1);
    const FriendRoster *roster = SaveData_GetFriendRoster(console.Save());
    CONSOLE_CHECK(FriendRoster_CountFriends(roster) == 1);
    std::printf("%s frames %u\n", me.name, console.frames);
    std::fflush(stdout);
    test::Touch(at(host ? "host_done" : "guest_done"));
    CONSOLE_CHECK(console.Until([&] { return test::PathExists(at(host ? "guest_done" : "host_done")); }));
    console.Close();
    SIM_Net_Shutdown();
    return 0;
}

// save.bin loaded afresh in a process of its own: slot 0's kind,
// personality and original trainer, and the roster entry holding the key.
struct SaveSeen {
    u32 kind = 0;
    u32 personality = 0;
    u32 originalTrainer = 0;
    s32 friendEntry = -1;
    u32 friendId = 0;
    bool friendNamed = false;
};

SaveSeen LoadSave(const std::string &path, const Side &partner)
{
    SaveSeen seen;
    test::TempDir dir;
    test::WriteBytes("save.bin", test::ReadBytes(path));
    const test::ChildResult child = test::ForkRun([&] {
        SaveData *save = test::StartSaveContainer();
        if (save == nullptr) {
            return 99;
        }
        Party *party = SaveData_GetParty(save);
        const FriendRoster *roster = SaveData_GetFriendRoster(save);
        s32 entry = -1;
        for (u32 i = 0; i < FRIEND_ROSTER_SIZE && entry < 0; i++) {
            if (test::IsOwnLoginEntryOf(roster->keys[i].bytes, partner.keyByte)) {
                entry = static_cast<s32>(i);
            }
        }
        const test::Codes name = test::GameChars(partner.name);
        const bool named = entry >= 0 && std::equal(name.begin(), name.end(), roster->records[entry].name);
        std::printf("loaded %u %u %u %d %u %d\n", Value(party, 0, CREATURE_VALUE_SPECIES),
            Value(party, 0, CREATURE_VALUE_PERSONALITY), Value(party, 0, CREATURE_VALUE_OWNER_ID), entry,
            entry >= 0 ? roster->records[entry].trainerId : 0, named ? 1 : 0);
        std::fflush(stdout);
        return 0;
    });
    const size_t line = child.output.find("loaded ");
    int named = 0;
    if (line == std::string::npos
        || std::sscanf(child.output.c_str() + line, "loaded %u %u %u %d %u %d", &seen.kind, &seen.personality,
               &seen.originalTrainer, &seen.friendEntry, &seen.friendId, &named)
            != 6) {
        ADD_FAILURE() << child.output;
    }
    seen.friendNamed = named == 1;
    return seen;
}

TEST(ReceptionTradeNet, TwoConsolesMeetAtTheReceptionTradeAndEachSaveHoldsTheOthersCreature)
{
    test::TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    // Shared by the two processes forked below.
    void *shared = mmap(nullptr, sizeof(FilmPace), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *pace = new (shared) FilmPace {};
    bodies.push_back([&] { return RunConsole(true, base, pace); });
    bodies.push_back([&] { return RunConsole(false, base, pace); });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 240);
    munmap(shared, sizeof(FilmPace));
    test::ExpectEachEnded(results);
    for (const bool host : { true, false }) {
        const Side &other = host ? kGuest : kHost;
        const std::string own = base + (host ? "/host" : "/guest");
        // The linked save holds the traded creature; the last save also the
        // partner registered on leaving.
        for (const bool last : { false, true }) {
            SCOPED_TRACE(std::string(host ? "host" : "guest") + (last ? " last save" : " linked save"));
            const SaveSeen seen = LoadSave(own + (last ? "/save.bin" : "_linked_save.bin"), other);
            EXPECT_EQ(seen.kind, other.kinds[0]);
            EXPECT_EQ(seen.personality, other.personalities[0]);
            EXPECT_EQ(seen.originalTrainer, other.id) << "the creature keeps its first trainer";
            if (last) {
                EXPECT_GE(seen.friendEntry, 0) << "the partner's key in the roster";
                EXPECT_EQ(seen.friendId, other.id);
                EXPECT_TRUE(seen.friendNamed);
            }
        }
    }
}

TEST(ReceptionTradeNet, TwoConsolesMeetSyncRegisterEachOtherAndLeaveThroughTheirScripts)
{
    test::TempDir root;
    const std::string base = root.path();
    void *shared = mmap(nullptr, sizeof(ScriptPace), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *pace = new (shared) ScriptPace {};
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return RunFriendsConsole(true, base, pace); });
    bodies.push_back([&] { return RunFriendsConsole(false, base, pace); });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 180);
    munmap(shared, sizeof(ScriptPace));
    test::ExpectEachEnded(results);
    for (const bool host : { true, false }) {
        SCOPED_TRACE(host ? "host" : "guest");
        const Side &other = host ? kGuest : kHost;
        const SaveSeen seen = LoadSave(base + (host ? "/host" : "/guest") + "/save.bin", other);
        EXPECT_GE(seen.friendEntry, 0) << "the partner's key in the roster";
        EXPECT_EQ(seen.friendId, other.id);
        EXPECT_TRUE(seen.friendNamed);
        // Nothing was traded.
        EXPECT_EQ(seen.kind, (host ? kHost : kGuest).kinds[0]);
    }
}

} // namespace
