// The plate exchange from the field: two consoles walk their home map,
// meet at the reception, and each person script runs command 710; the
// gathering forms the group, each player offers the egg in its first slot in the
// party menu (mode 21), the plate spins and the child presses it, and
// both save.bin files hold the received creature after a restart.
#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/minigames/group_exchange/group_exchange_host.h"
#include "game/minigames/group_exchange/group_gather.h"
#include "game/minigames/plate_exchange/plate_exchange.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/save/save_data.h"
#include "support/console_pair.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/party_menu_data.h"
#include "support/plate_scene_archive.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Script variables: the reception command is given the first for its result, and the second
// becomes 1 when the script has finished, which RunConsole waits for.
constexpr u16 kLinked = 0x4000;
constexpr u16 kDone = 0x4003;

// Both consoles get the same script except for the reception command, which takes the host's or
// the guest's part. kDone is set after the exchange command, so reading 1 there means that the
// command has returned to the script.
std::vector<u8> PersonScript(bool host)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest).Value(0).Value(0).Value(0).Var(kLinked);
    b.Op(ScriptOp::HostGroupExchange);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

u32 Species(const CreatureRecord &c)
{
    return Creature_GetValue(&c, CREATURE_VALUE_SPECIES, nullptr);
}

// One console's field together with ways to look into the running exchange. The lookups go from
// the script's argument slot to the host, its arguments and then the gathering or the game. They
// give null while a stage does not exist, so callers ask again each time instead of keeping a
// pointer.
struct PlateConsole : test::LinkSceneWindow {
    bool Open(bool host)
    {
        test::WriteSceneData(PersonScript(host), test::SceneTexts(), {}, {});
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScript(host));
        if (!OpenLinked(tree, host ? "HOST" : "ANN", host ? 0x10000 + 4321 : 0x20000 + 5678)) {
            return false;
        }
        test::WritePartyMenuData();
        // Plain default records, enough of them to cover the species used here: 100, 101 and 201.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        test::WriteGameArchive(15, std::vector<test::Bytes>(ITEM_COUNT, test::ItemRecord({})));
        test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::Bytes { 0xFF, 0xFF }));
        test::WriteGameArchive(34, std::vector<test::Bytes>(500, test::Bytes(44, 0)));
        test::WritePlateSceneArchive();
        test::WritePlateSpriteArchive();
        // The offered egg (slot 0) is species 100 on the host, 101 on the
        // guest.
        Party *party = SaveData_GetParty(save);
        // The party is rebuilt with two creatures. Slot 0 is the egg to offer; slot 1 is species
        // 201 on both consoles and no egg.
        Party_Init(party);
        for (u32 s = 0; s < 2; s++) {
            CreatureRecord c = test::MakeCreature({ s == 0 ? (host ? 100u : 101u) : 200u + s });
            // Mode 21 offers eggs only.
            u32 egg = s == 0 ? 1 : 0;
            Creature_SetValue(&c, CREATURE_VALUE_EGG_FLAG, &egg);
            Party_AddCreature(party, &c);
        }
        // Saved before the consoles meet, so save.bin starts with the console's own egg. Reading
        // the partner's species after the restart then proves that the exchange saved again.
        SaveData_Save(save);
        return true;
    }

    GroupExchangeHost *Host()
    {
        return static_cast<GroupExchangeHost *>(
            ScriptAppArgs_Get(ScriptManager_GetCurrent(field), SCRIPT_APP_GROUP_EXCHANGE));
    }
    GroupGather *Gather()
    {
        GroupExchangeHost *h = Host();
        return h != nullptr && h->args != nullptr ? h->args->gather : nullptr;
    }
    const PlateExchange *Game()
    {
        GroupExchangeHost *h = Host();
        return h != nullptr && h->args != nullptr ? static_cast<const PlateExchange *>(h->args->game) : nullptr;
    }
};

// Prints -1 for whatever does not exist yet, so it can be called at any stage. The flush keeps the
// line even if the process is killed later.
void Step(PlateConsole &c, const std::string &where)
{
    GroupExchangeHost *h = c.Host();
    std::printf("%s: host step %d gather %d/%d members %d game %d\n", where.c_str(), h != nullptr ? static_cast<int>(h->step) : -1,
        c.Gather() != nullptr ? static_cast<int>(c.Gather()->phase) : -1,
        c.Gather() != nullptr ? static_cast<int>(c.Gather()->state) : -1,
        c.Gather() != nullptr && c.Gather()->link != nullptr ? static_cast<int>(c.Gather()->link->expectedMembers) : -1,
        c.Game() != nullptr ? static_cast<int>(c.Game()->state) : -1);
    std::fflush(stdout);
}

// Taps a button (two frames down, six up) until `done`.
bool Tapping(PlateConsole &c, SimButton button, const std::function<bool()> &done, int ms = 60000)
{
    u32 n = 0;
    // The counter decides the button: counts 0 and 1 hold it, 2 to 7 release it, and 8 starts the
    // next tap. The release is needed for the following tap to count as a new press.
    c.watch = [&] { c.held = (n++ % 8) < 2 ? std::vector<SimButton> { button } : std::vector<SimButton> {}; };
    const bool ok = c.Until(done, ms);
    // The callback refers to locals of this function, so it must be removed before returning. The
    // held buttons are cleared too, as the wait may end in the middle of a tap.
    c.watch = nullptr;
    c.held.clear();
    return ok;
}

// The body of both processes, which signal each other through files under the base directory. A
// guest that never sees the host come up returns 2.
int RunConsole(bool host, const std::string &base)
{
    auto at = [&](const char *name) { return base + "/" + name; };
    // The host creates this file only after its console has opened, so the guest does not start
    // its own network side earlier.
    if (!host && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
        return 2;
    }
    test::StartGameNetConsole(at(host ? "host" : "guest"), host ? "HOST" : "ANN", "98e2550710", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    PlateConsole console;
    CONSOLE_CHECK(console.Open(host));
    console.diagnose = [&] { Step(console, "diagnose"); };
    if (host) {
        test::Touch(at("host_up"));
    }
    console.TalkToPersonOne();
    // Command 710 runs once the reception has linked both.
    CONSOLE_CHECK(console.Until([&] { return console.Gather() != nullptr; }, 120000));
    Step(console, "gathering");
    if (host) {
        // The leader starts once the other is listed, then confirms: A is
        // tapped until the party menu opens.
        CONSOLE_CHECK(console.Until([&] { return console.Gather() != nullptr && console.Gather()->phase == GROUP_PHASE_TRACKING
                                          && console.Gather()->link->expectedMembers == 2; }, 120000));
    }
    // Only the leader presses; the child's gathering follows it.
    auto inPartyMenu = [&] { return console.Host() != nullptr && console.Host()->step == GROUP_HOST_AFTER_PARTY_MENU; };
    CONSOLE_CHECK(host ? Tapping(console, SIM_BUTTON_A, inPartyMenu, 120000) : console.Until(inPartyMenu, 120000));
    Step(console, "party menu");
    {
        GroupExchangeHost *h = console.Host();
        const auto *menu = static_cast<const PartyMenuArgs *>(h->partyMenuArgs);
        // A mode of 99 stands for missing menu arguments and cannot match the 21 that the test
        // expects.
        std::printf("%s formed %u, party menu mode %u\n", host ? "HOST" : "ANN", h->args->groupFormed,
            menu != nullptr ? static_cast<u32>(menu->mode) : 99u);
        std::fflush(stdout);
    }
    // The first panel's commands: summary, choose, cancel.
    test::InputScript offer;
    // The cursor starts on slot 0, the egg. The first press opens its commands, one step down goes
    // from summary to choose, and the second press takes it.
    offer.Wait(30).Press(SIM_BUTTON_A).Wait(20).Press(SIM_BUTTON_DOWN).Wait(10).Press(SIM_BUTTON_A);
    console.PlayKeys(offer);
    CONSOLE_CHECK(console.Until([&] { return console.Game() != nullptr; }, 60000));
    console.StopKeys();
    Step(console, "game");
    // The guest touches the plate 200 frames into the spin; both see the
    // press arrive (the hop in progress).
    bool touched = false;
    bool pressSeen = false;
    // The present input hook is kept and called first by the new one, so the console's own input
    // handling goes on during the spin.
    const std::function<void()> keys = console.beforeInput;
    console.beforeInput = [&] {
        keys();
        const PlateExchange *g = console.Game();
        // True for a single frame on the guest, because the flag is set right after this test. The
        // next frame therefore lifts the pen again, which makes it one short tap.
        const bool touch = !host && !touched && g != nullptr && g->state == 28 && g->spinTimer >= 200;
        touched = touched || touch;
        test::SetTouch(128, 96, touch ? 1 : 0);
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    };
    console.watch = [&] {
        if (const PlateExchange *g = console.Game(); g != nullptr && g->press.inProgress != 0) {
            // Remembered in a flag because the press is over, and the game itself gone, by the
            // time the result is printed.
            pressSeen = true;
        }
    };
    CONSOLE_CHECK(console.Until([&] { return console.Var(kDone) == 1; }, 240000));
    console.watch = nullptr;
    // The replaced hook refers to locals of this function and would go on touching the screen
    // input, so the earlier one is put back before the console runs on.
    console.beforeInput = keys;
    // The received creature takes the place of the offered one, so slot 0 now shows 101 on the
    // host and 100 on the guest.
    const u32 holds = Species(SaveData_GetParty(console.save)->creatures[0]);
    std::printf("%s holds %u, press seen %d\n", host ? "HOST" : "ANN", holds, pressSeen ? 1 : 0);
    std::fflush(stdout);
    const std::string reload = at(host ? "host_reload" : "guest_reload");
    const int end = console.EndRun(host ? "HOST" : "ANN", at(host ? "host_ended" : "guest_ended"),
        at(host ? "guest_ended" : "host_ended"), 0);
    // The save is loaded in a process of its own with a newly started container, so nothing left
    // in this one's memory can pass for saved data. The species comes back through a file because
    // the child's variables are not shared.
    const test::ChildResult child = test::ForkRun([&] {
        SaveData *save = test::StartSaveContainer();
        if (save == nullptr) {
            return 1;
        }
        std::ofstream file(reload);
        file << Species(SaveData_GetParty(save)->creatures[0]) << "\n";
        return 0;
    });
    CONSOLE_CHECK(child.exited && child.exitCode == 0);
    std::ifstream in(reload);
    // Starts at 0, so a file that cannot be read gives a number that matches neither expected
    // species.
    u32 reloaded = 0;
    in >> reloaded;
    std::printf("%s reloaded %u\n", host ? "HOST" : "ANN", reloaded);
    std::fflush(stdout);
    return end;
}

TEST(PlateExchangeNet, FromTheFieldCommand710GathersOffersSpinsAndBothSavesHoldTheSwap)
{
    const std::vector<test::ChildResult> results = test::RunHostAndGuest(RunConsole, 600);
    ASSERT_EQ(results.size(), 2u);
    // Result 0 is the host and result 1 the guest. The expected species are crossed, 101 for the
    // host and 100 for the guest, both in memory and after the reload, and the guest's press must
    // have been seen on both sides.
    for (const auto &[i, line] : { std::pair { 0, "HOST formed 1, party menu mode 21" },
             std::pair { 1, "ANN formed 1, party menu mode 21" }, std::pair { 0, "HOST holds 101, press seen 1" }, std::pair { 0, "HOST reloaded 101" },
             std::pair { 1, "ANN holds 100, press seen 1" }, std::pair { 1, "ANN reloaded 100" } }) {
        EXPECT_TRUE(test::Holds(results[i], line)) << results[i].output;
    }
    EXPECT_TRUE(test::Holds(results[0], "HOST failures 0")) << results[0].output;
    EXPECT_TRUE(test::Holds(results[1], "ANN failures 0")) << results[1].output;
}

} // namespace
