/*
 * Brings the process from its arguments to the game's main. SIM_Main prepares files and options
 * first, then starts the inter-processor threads, the renderer and host, and the network, and
 * finally enters the registered game entry. The options and the cartridge header live here as
 * single static objects that other modules reach through pointers. Much of the rest is wiring:
 * tables of function pointers that connect the wireless co-processor and the sound driver to their
 * host services.
 */
#include "sim/sim_boot.h"

#include "sim/g3/sim_renderer.h"
#include "sim/sim_assert.h"
#include "sim/sim_clock.h"
#include "sim/sim_host.h"
#include "sim/sim_message_box.h"
#include "sim/sim_net.h"
#include "sim/sim_play_script.h"
#include "sim/sim_pxi.h"
#include "sim/sim_pxi_sound.h"
#include "sim/sim_shutdown.h"
#include "sim/sim_thread.h"
#include "sim7/src/snd/snd_driver.h"
#include "sim7/src/wm/wmsp.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#ifndef ZUL_REVISION
// Used when the build does not define a revision.
#define ZUL_REVISION "0000000"
#endif
#ifndef ZUL_APP_REVISION
#define ZUL_APP_REVISION "00000000"
#endif

namespace {

std::string sProgramPath;
SimGameEntry sGameEntry;
SimOptions sOptions;
u8 sCartridgeHeader[SIM_CARTRIDGE_HEADER_SIZE];

constexpr int kTitleOffset = 0;
constexpr int kTitleLength = 12;
constexpr int kGameCodeOffset = 12;
constexpr int kMakerCodeOffset = 16;

} // namespace

const char *SIM_GetProgramPath()
{
    return sProgramPath.c_str();
}

SimOptions *SIM_GetOptions()
{
    return &sOptions;
}

const u8 *SIM_GetCartridgeHeader()
{
    return sCartridgeHeader;
}

const char *SIM_GetRevision()
{
    return ZUL_REVISION;
}

const char *SIM_GetAppRevision()
{
    return ZUL_APP_REVISION;
}

void SIM_LoadCartridgeHeader()
{
    // Cleared first, so a missing file leaves the title empty and SIM_BuildWindowTitle falls back
    // to the library's name.
    std::memset(sCartridgeHeader, 0, sizeof sCartridgeHeader);
    if (FILE *f = std::fopen(SIM_CARTRIDGE_HEADER_PATH, "r")) {
        size_t got = std::fread(sCartridgeHeader, 1, sizeof sCartridgeHeader, f);
        (void)got; // a short header is not an error
        std::fclose(f);
    }
    // Written after the read, so these codes replace whatever the file held at offsets 12 to 17,
    // and are present without a file too.
    std::memcpy(sCartridgeHeader + kGameCodeOffset, "YRVE", 4);
    std::memcpy(sCartridgeHeader + kMakerCodeOffset, "01", 2);
}

void SIM_BuildWindowTitle(char *out, int size)
{
    const u8 *h = sCartridgeHeader;
    if (h[kTitleOffset] == 0) {
        std::snprintf(out, static_cast<size_t>(size), "libzul Application");
        return;
    }
    // The title field need not end in a zero: the precision stops it at 12 characters, before the
    // game code. A title of "ABC" gives "ABC [YRVE01]".
    std::snprintf(out, static_cast<size_t>(size), "%.*s [%.4s%.2s]", kTitleLength,
        reinterpret_cast<const char *>(h + kTitleOffset), reinterpret_cast<const char *>(h + kGameCodeOffset),
        reinterpret_cast<const char *>(h + kMakerCodeOffset));
}

SimNetMode SIM_ParseNetMode(int argc, char **argv)
{
    if (argc < 2) {
        return SIM_NET_MODE_NONE;
    }
    if (std::strcmp(argv[1], "--net-host") == 0) {
        return SIM_NET_MODE_HOST;
    }
    if (std::strcmp(argv[1], "--net-client") == 0) {
        return SIM_NET_MODE_CLIENT;
    }
    // Any other first argument starts the program without a network role.
    return SIM_NET_MODE_NONE;
}

void SIM_BootFiles(const char *programPath)
{
    // A std::string must not be built from a null pointer.
    sProgramPath = programPath != nullptr ? programPath : "";
    SIM_ResetDebugLog();
    // The defaults go in before the load, so a first run without an options file has values to
    // write out.
    SimOptions_SetDefaults(&sOptions);
    if (!SimOptions_Load(&sOptions)) {
        SimOptions_Write(&sOptions);
    }
    SIM_LoadCartridgeHeader();
}

SimNetMode SIM_StartNet(int argc, char **argv)
{
    SIM_Net_Init();
    // The transport and its thread are up before a role is started on them.
    SIM_Net_StartThread();
    SimNetMode mode = SIM_ParseNetMode(argc, argv);
    switch (mode) {
    case SIM_NET_MODE_HOST:
        SIM_Net_StartHost();
        SIM_SetWindowTitle("Host");
        break;
    case SIM_NET_MODE_CLIENT:
        // A host that does not answer leaves this copy idle after 5 s; the
        // Multiplayer window can connect later.
        SIM_Net_ConnectToHost(sOptions.serverIp);
        SIM_SetWindowTitle("Client");
        break;
    case SIM_NET_MODE_NONE:
        break;
    }
    return mode;
}

int SIM_Main(int argc, char **argv)
{
    // A negative result means this is the normal program. The check comes before SIM_BootFiles, so
    // a notice process does not truncate the debug log.
    const int notice = SIM_RunNoticeProcess(argc, argv);
    if (notice >= 0) {
        return notice;
    }
    // Before any thread starts: every signal is a request the main thread reads.
    SIM_InstallQuitSignals();
    // A log read while the program runs (a pipe, a file) gets whole lines at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SIM_BootFiles(argc > 0 ? argv[0] : "");
    // A script that was asked for but cannot be loaded ends the run with status 4; no script
    // argument is fine.
    if (const std::string script = SIM_FindPlayScriptArgument(argc, argv); !script.empty() && !SIM_LoadPlayScript(script)) {
        SIM_Quit(4);
    }

    SIM_StartInterProcessor();
    SIM_CreateRenderer();
    SIM_InitHost();
    SIM_SetUpRenderer(SIM_GetRenderProgram());

    SIM_StartNet(argc, argv);

    // SIM_StartGame acquires the context itself, so the start-up's hold on it ends here.
    SIM_ReleaseGlContext();
    SIM_StartGame();
}

namespace {

// The co-processor's request thread, the only one it starts.
void StartHostThread(int (*entry)(void *), const char *name, void *data)
{
    SIM_AddShutdownThread(name, SIM_CreateThread(entry, name, data), WMSP_Stop);
}

// The system tick of the platform library: host milliseconds x 33,514 >> 6.
u64 GetTick()
{
    // The product is formed before the shift: 1000 ms gives 33,514,000 >> 6 = 523,656 ticks.
    return SIM_GetTicksMs() * 33514 >> 6;
}

void StartCoprocessor()
{
    WmspHost host {};
    host.sendToMain = PXI_SendToMain;
    host.setRequestHandler = PXI_SetSecondaryCallback;
    host.startThread = StartHostThread;
    host.getTick = GetTick;
    // Reads the options at each call, so a changed address is seen by the next caller.
    host.getOwnMac = [](u8 *out) { std::memcpy(out, sOptions.macAddr, 6); };
    host.setIndicationEntry = SIM_Net_SetIndicationEntry;
    host.setBeaconEntry = SIM_Net_SetBeaconEntry;
    host.setParentInfo = SIM_Net_SetParentInfo;
    host.setMPState = SIM_Net_SetMPState;
    host.listParents = SIM_Net_ListParents;
    host.joinParent = SIM_Net_JoinParent;
    host.getOwnAid = SIM_Net_GetOwnAid;
    host.disconnect = SIM_Net_Disconnect;
    host.sendMPData = SIM_Net_SendMPData;
    host.holdsTableLock = SIM_Net_HoldsTableLock;
    WMSP_Start(&host);
}

} // namespace

void SIM_StartInterProcessor()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    // The rings must be ready before the two threads started below use them.
    PXI_InitRings();
    SimOptions_CopyFirmwareUserSettings(&sOptions);
    // "PXI" starts the sound driver's alarms: they end after it.
    SIM_AddShutdownStep(SIM_SHUTDOWN_THREADS, "SndAlarm", nullptr, PXI_StopSoundAlarms);
    SIM_AddShutdownThread("PXI", SIM_CreateThread(PXI_ThreadMain, "PXI", nullptr), PXI_StopThreads);
    SIM_AddShutdownThread("PXI7to9", SIM_CreateThread(PXI7to9_ThreadMain, "PXI7to9", nullptr), PXI_StopThreads);
    // Comes last because its host table sends through PXI_SendToMain and registers a request
    // handler with PXI.
    StartCoprocessor();
}

void SIM_RestartProcess()
{
    SIM_ReleaseGlContext();
    // A successful exec discards this process's memory, including any buffered output.
    std::fflush(stdout);
    // The running image itself, not whatever argv[0] finds on the PATH now.
    execl("/proc/self/exe", sProgramPath.c_str(), static_cast<char *>(nullptr));
    // Reached only when the exec failed. The new image gets no arguments beyond its path, so a
    // restart drops a network role given on the command line.
    std::printf("Restart failed: could not re-execute %s: %s\n", sProgramPath.c_str(), std::strerror(errno));
    SIM_Quit(SIM_EXIT_ERROR);
}

void SIM_ConnectSoundDriver()
{
    // Value-initialised, so an operation left out below would be null. The full table is built
    // first and handed over in one call.
    PxiSoundDriver driver {};
    driver.stopPlayer = SndDrv_StopPlayer;
    driver.preparePlayer = SndDrv_PreparePlayer;
    driver.startPlayer = SndDrv_StartPlayer;
    driver.pausePlayer = SndDrv_PausePlayer;
    driver.setSharedWork = SndDrv_SetSharedWork;
    driver.setPlayerParam = SndDrv_SetPlayerParam;
    driver.setTrackParam = SndDrv_SetTrackParam;
    driver.setMasterVolume = SndDrv_SetMasterVolume;
    driver.setForcedPan = SndDrv_SetForcedPan;
    driver.startTimers = SndDrv_StartTimers;
    driver.stopTimers = SndDrv_StopTimers;
    driver.setupCapture = SndDrv_SetupCapture;
    driver.setCaptureRouting = SndDrv_SetCaptureRouting;
    driver.setupWaveChannel = SndDrv_SetupWaveChannel;
    driver.setChannelTimer = SndDrv_SetChannelTimer;
    driver.setChannelVolume = SndDrv_SetChannelVolume;
    driver.setChannelPan = SndDrv_SetChannelPan;
    driver.lockChannels = SndDrv_LockChannels;
    driver.unlockChannels = SndDrv_UnlockChannels;
    // The sound library's alarm dispatcher stays as it was registered.
    driver.dispatchAlarm = PXI_GetSoundAlarmDispatcher();
    PXI_SetSoundDriver(&driver);
}

void SIM_SetGameEntry(SimGameEntry entry)
{
    sGameEntry = entry;
}

void SIM_StartGame()
{
    SIM_AcquireGlContext();
    // The hardware images, channels and players are reset before the sound commands are connected,
    // so the first command meets a driver in its starting state.
    SIM_ResetHardwareImages();
    SndDrv_ResetChannels();
    SndDrv_ResetPlayers();
    SIM_ConnectSoundDriver();
    // SIM_SetGameEntry has to run before SIM_Main; otherwise the boot gets this far and ends with
    // an error.
    if (sGameEntry == nullptr) {
        std::printf("No game to start\n");
        SIM_Quit(SIM_EXIT_ERROR);
    }
    sGameEntry();
    // The game's main does not return; if it ever does, the process ends.
    SIM_Quit(SIM_EXIT_ASKED);
}

void FS_UnpackOverlay(void *end)
{
}

void OS_MarkLibrary(const char *identification)
{
}
