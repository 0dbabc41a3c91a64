#pragma once
// Two consoles linked at the reception, each opening the complex from a
// person's script: the person's script, the scene and the room written
// before a console links, the running room and its shared variables, and
// one side's run around what each test does in the room: the console
// started (the guest after the host is up), the link made and reported,
// then the room's last step, the link's end and the way back reported.
// Header-only.
#include "game/facilities/engine/facility_script.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "support/console_pair.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/field_overlay.h"
#include "support/game_net_console.h"
#include "support/host_clock.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/reception_bank.h"
#include "support/scene_field.h"

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace test {

// The person's variables: the reception's result, 1 once linked, 1 once back.
inline constexpr u16 kFacilityNetResult = 0x4000;
inline constexpr u16 kFacilityNetLinked = 0x4001;
inline constexpr u16 kFacilityNetBack = 0x4002;
// The room's shared variable 0x8008 counts its steps: 2 once the link is gone.
inline constexpr u16 kFacilityNetStep = 0x8008;

// Links as host or guest, opens the complex's room 1, comes back.
inline std::vector<u8> FacilityNetPersonScript(bool host)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(host ? ScriptOp::LinkReceptionHost : ScriptOp::LinkReceptionGuest)
        .Value(0)
        .Value(0)
        .Value(0)
        .Var(kFacilityNetResult);
    b.Op(ScriptOp::SetVar).Var(kFacilityNetLinked).U16(1).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::RunFacilityApp).U8(1).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(kFacilityNetBack).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The room's last steps: the link ended, step 2 for the side to see, exit.
inline void EndFacilityNetRoom(FacilityScriptBuilder &b)
{
    b.Op(FacilityOp::EndLinkSession).Op(FacilityOp::SetVar).Var(kFacilityNetStep).U16(2);
    b.Op(FacilityOp::WaitFrames).U16(10).Var(0x8000).Op(FacilityOp::Exit);
}

// The reception's scene with the person and the room's script (and the
// room's own banks), then the console linked as name and id.
inline bool OpenFacilityNetRoom(LinkSceneWindow &console, bool host, const std::vector<u8> &roomScript,
    const char *name, u32 id, std::map<u32, std::vector<u8>> banks = {})
{
    AddReceptionBank(banks);
    banks[204] = BuildMessageBank({ GameText("HELLO") }, 0x4444);
    WriteSceneData(FacilityNetPersonScript(host), SceneTexts(), {}, banks);
    WriteDemoFontArchive();
    WriteFacilityScripts({ { 0, roomScript } });
    WriteFacilityRoomArchives();
    FieldDataTree tree = HomeFieldDataTree();
    PlaceMember(tree.scripts, 0, FacilityNetPersonScript(host));
    return console.OpenLinked(tree, name, id);
}

// The room while its engine runs, else null.
inline FacilitySystem *FacilityNetRoom()
{
    FacilitySystem *room = FacilityApp_GetRunning();
    return room != nullptr && room->engine != nullptr ? room : nullptr;
}

// The running room's facility state when it is a live State, else null.
template <typename State, bool (*IsLive)(const void *)> State *FacilityNetState()
{
    FacilitySystem *room = FacilityNetRoom();
    void *state = room != nullptr ? FacilitySystem_GetFacilityState(room) : nullptr;
    return IsLive(state) ? static_cast<State *>(state) : nullptr;
}

inline u16 FacilityNetShared(u16 id)
{
    FacilitySystem *room = FacilityNetRoom();
    return room != nullptr ? room->engine->sharedVars[id - FACILITY_VAR_SHARED] : 0;
}

// The rest of the line of output that starts with name and what.
inline std::string FacilityNetLineOf(const std::string &output, const std::string &name, const std::string &what)
{
    const std::string head = name + " " + what;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) == 0) {
            return line.substr(head.size());
        }
    }
    return "<none>";
}

// One side of the pair. The clock and overlays live as long as the side,
// so declare the side before its console.
class FacilityNetSide {
public:
    FacilityNetSide(bool host, std::string base, const char *name) : host_(host), base_(std::move(base)), name_(name) {}

    std::string At(const char *file) const { return base_ + "/" + file; }

    // The console's process started; the guest first waits for the host.
    bool Start()
    {
        if (!host_ && !WaitUntil([&] { return PathExists(At("host_up")); }, 60000)) {
            return false;
        }
        StartGameNetConsole(At(host_ ? "host" : "guest"), name_, "98e2550009", host_ ? 0 : 1,
            host_ ? "--net-host" : "--net-client");
        clock_.emplace();
        clock_->SetUtc(2026, 6, 15, 10, 0, 0);
        overlays_.emplace();
        return true;
    }

    // The console opened as this side; the host then tells the guest it is up.
    template <typename Console> bool Open(Console &console)
    {
        if (!console.Open(host_)) {
            return false;
        }
        if (host_) {
            Touch(At("host_up"));
        }
        return true;
    }

    // The person spoken to and the reception's link reported; 1 if never made.
    int Link(LinkSceneWindow &console)
    {
        console.TalkToPersonOne();
        CONSOLE_CHECK(console.Until([&] { return console.Var(kFacilityNetLinked) == 1; }));
        std::printf("%s result %u, players %u\n", name_, console.Var(kFacilityNetResult), CommSys_GetConnectedCount());
        return 0;
    }

    struct Reports {
        bool linkEnded = true;
        bool back = true;
    };

    // The room's last step, the link's end and the way back (each reported
    // unless left out), then the run ended with the other side.
    int Finish(LinkSceneWindow &console, Reports reports)
    {
        CONSOLE_CHECK(console.Until([] { return FacilityNetShared(kFacilityNetStep) == 2; }));
        if (reports.linkEnded) {
            std::printf("%s link ended %d\n", name_, CommState_Exists() == 0 && CommWireless_IsActive() == 0 ? 1 : 0);
        }
        CONSOLE_CHECK(console.Until(
            [&] { return console.Var(kFacilityNetBack) == 1 && !FieldSystem_HasTask(console.field); }));
        if (reports.back) {
            std::printf("%s back, room %d\n", name_, FacilityApp_GetRunning() != nullptr ? 1 : 0);
        }
        return console.EndRun(
            name_, At(host_ ? "host_ended" : "guest_ended"), At(host_ ? "guest_ended" : "host_ended"), 0);
    }

    int Finish(LinkSceneWindow &console) { return Finish(console, Reports {}); }

private:
    bool host_;
    std::string base_;
    const char *name_;
    std::optional<HostClock> clock_;
    std::optional<FieldOverlayScope> overlays_;
};

} // namespace test
