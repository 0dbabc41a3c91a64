#pragma once
// The overworld walks into the recorder through the online club host: a
// home-map person whose script closes the map, runs the club with a
// recorder kind and opens the map again; the console prepared as at
// start-up against tools/online-service (connection test, authentication
// behind the SSL front, the data station); and the scene that finds the
// host, its recorder and the recorder's states, frames with the station's
// requests seen through, waits on conditions and touches. Each walk adds
// its own data and screens.
#include "game/data/records/share_profile.h"
#include "game/field/process/field_system.h"
#include "game/online/host/online_club_host.h"
#include "game/online/station/data_station.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include "base/hlx_settings.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/dns_test_port.h"
#include "support/firmware_image.h"
#include "support/online_connect_data.h"
#include "support/recorder_owner_name.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/script_builder.h"
#include "support/ssl_service_files.h"
#include "support/text_screen.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Ends the walk's step with 1 and says where; the including file defines
// Describe().
#define WALK_CHECK(cond)                                                          \
    do {                                                                          \
        if (!(cond)) {                                                            \
            std::printf("failed at line %d: %s (%s)\n", __LINE__, #cond,          \
                Describe().c_str());                                              \
            std::fflush(stdout);                                                  \
            return 1;                                                             \
        }                                                                         \
    } while (0)

namespace test {

// The connection test page, the authentication service (plain and behind
// the SSL front) and the data station.
struct RecorderWalkPorts {
    u16 testPage;
    u16 auth;
    u16 authSecure;
    u16 station;
};

// Person 1: lock, face, close the map, the club with the recorder kind, the
// map again, the done mark.
inline std::vector<u8> RecorderWalkScripts(u16 kind, u16 resultVar, u16 doneVar)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::StartOnlineClub).Value(kind).Value(0).Var(resultVar);
    b.Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(doneVar).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The connection test and authentication arguments, then the station's.
// Any token the service locator hands out is taken.
inline std::vector<std::string> RecorderWalkServiceArgs(const ssltest::ServiceFiles &files,
    const RecorderWalkPorts &ports, const std::vector<std::string> &stationArgs)
{
    std::vector<std::string> args = { "--conntest", std::to_string(ports.testPage), "--auth",
        std::to_string(ports.auth), "--https", std::to_string(ports.authSecure) + "=" + std::to_string(ports.auth),
        "--https-chain", files.chain, "--https-key", files.key };
    args.insert(args.end(), stationArgs.begin(), stationArgs.end());
    return args;
}

// The console as at start-up: stored setting 1 with automatic addresses,
// the online services on 127.0.0.1.
inline bool PrepareRecorderWalkConsole(const ssltest::ServiceFiles &files, const RecorderWalkPorts &ports)
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = DnsTestPort();
    std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
    std::snprintf(SIM_GetOptions()->onlineAuthUrl, sizeof SIM_GetOptions()->onlineAuthUrl,
        "https://127.0.0.1:%u/ac", ports.authSecure);
    std::snprintf(SIM_GetOptions()->onlineConnTestUrl, sizeof SIM_GetOptions()->onlineConnTestUrl,
        "http://127.0.0.1:%u/conntest", ports.testPage);
    FirmwareImage image;
    image.Configure(0);
    image.SetIdentity({ 0, 0x5678, 12, 3 });
    image.Write();
    HLXi_ResetSettingsForTests();
    static u8 work[HLX_SETTINGS_WORK_SIZE];
    if (HLX_CheckConnectionSettings(work) != 0) {
        return false;
    }
    SIM_StartInterProcessor();
    DataStation_SetServer("127.0.0.1", ports.station);
    return true;
}

struct RecorderWalkScene : SceneWindow {
    explicit RecorderWalkScene(u16 recorderKind) : kind(recorderKind) {}

    u16 kind;

    Process *Host() const
    {
        return field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
    }
    OnlineClubHostWork *HostWork() const
    {
        Process *host = Host();
        return host != nullptr && host->steps.init == OnlineClubHost_ProcessTemplate.init
            ? static_cast<OnlineClubHostWork *>(Process_GetData(host))
            : nullptr;
    }
    RecorderAppContext *App() const
    {
        const OnlineClubHostWork *work = HostWork();
        return work != nullptr && work->child != nullptr
                && work->child->steps.init == RecorderHost_GetTemplate(kind)->init
            ? RecorderHost_GetContext(work->child)
            : nullptr;
    }
    u32 Top() const
    {
        const RecorderAppContext *app = App();
        return app != nullptr && app->topState != nullptr ? *app->topState : 0;
    }
    s32 Sub() const { return App() != nullptr ? App()->subState : -1; }
    bool At(u32 top, s32 sub) const { return App() != nullptr && Top() == top && Sub() == sub; }
    u16 Var(u16 id) const { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), id); }

    // A request of the recorder's station is seen through before the next
    // frame, so that the pictures do not hang on the station's timing
    // (unless drain is off, as while a waiting ring is pictured).
    bool drain = true;
    void Frame(const std::vector<SimButton> &buttons = {})
    {
        const RecorderAppContext *app = App();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (drain && app != nullptr && RecorderStation_IsActive(app) != 0 && RecorderStation_IsIdle(app) == 0
            && std::chrono::steady_clock::now() < end) {
            DataStation_Poll(RecorderStation_Get(App()));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        SceneWindow::Frame(buttons);
    }

    // Frames until done holds, for at most seconds of the clock (the
    // services answer from their own threads).
    bool Until(const std::function<bool()> &done, int seconds = 20)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return done();
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void Touch(u16 x, u16 y)
    {
        Frame();
        SetTouch(x, y, 1);
        Frame();
        ReleaseAllInput();
        Frame();
    }
};

// Where a walk stands, for its failure lines.
inline std::string DescribeRecorderWalk(const RecorderWalkScene *s, u16 resultVar, u16 doneVar)
{
    char text[200];
    std::snprintf(text, sizeof text, "screen %d shown %d host %d recorder %d top %u sub %d result %u done %u",
        OnlineConnectScreen_GetState(), OnlineConnectScreen_GetShownError(), s != nullptr && s->Host() != nullptr,
        s != nullptr && s->App() != nullptr, s != nullptr ? s->Top() : 0, s != nullptr ? s->Sub() : -9,
        s != nullptr && s->save != nullptr ? s->Var(resultVar) : 0,
        s != nullptr && s->save != nullptr ? s->Var(doneVar) : 0);
    return text;
}

} // namespace test
