// The debug UI's Multiplayer window over a live transport.
#include "sim/sim_net.h"

#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/net_console.h"
#include "support/temp_dir.h"

#include <enet/enet.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Height of the Multiplayer window and of the part of the picture that is compared. The main
// window is 768 high; the "libzul" window is moved to 580, below the cut.
constexpr int kShotHeight = 560;

// Keeps the rows from the top. Pixels are three bytes with no padding between rows, so 512 by 560
// takes the first 860160 bytes. An image that is lower than the height asked for stays whole.
test::RgbImage Top(const test::RgbImage &image, int height)
{
    test::RgbImage out;
    out.width = image.width;
    out.height = std::min(height, image.height);
    out.rgb.assign(image.rgb.begin(), image.rgb.begin() + static_cast<long>(out.width) * out.height * 3);
    return out;
}

// A client speaking raw packets: connects, takes its slot, sends its record.
struct Joiner {
    ENetHost *host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer *peer = nullptr;
    // Returns once the record is sent, not once the host has taken it, so the caller goes on
    // calling Service and watches the table. Gives up after 5 s without a slot.
    bool Join(const char *name)
    {
        ENetAddress address {};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = SIM_Net_GetPort();
        peer = enet_host_connect(host, &address, 2, 0);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            ENetEvent event;
            if (enet_host_service(host, &event, 5) <= 0 || event.type != ENET_EVENT_TYPE_RECEIVE) {
                continue;
            }
            // A slot packet needs 16 bytes, as the index sits at 12 to 15. It is read before the
            // packet is freed below.
            bool slot = event.packet->dataLength >= 16 && event.packet->data[8] == SIM_NET_MGMT_SLOT;
            s32 index = 0;
            if (slot) {
                std::memcpy(&index, event.packet->data + 12, 4);
            }
            enet_packet_destroy(event.packet);
            if (!slot) {
                continue;
            }
            // Magic at byte 0, kind at 8 and the record from 12 on. The name is copied at its full
            // length, so it has to be shorter than the field; the zeroed record then ends it.
            std::vector<u8> p(SIM_NET_JOIN_RECORD_SIZE, 0);
            std::memcpy(p.data(), "ZUL0", 4);
            p[8] = SIM_NET_MGMT_JOIN_RECORD;
            SimNetPlayerRecord r {};
            r.slotIndex = index;
            std::memcpy(r.name, name, std::strlen(name));
            std::memcpy(p.data() + 12, &r, sizeof r);
            enet_peer_send(peer, 0, enet_packet_create(p.data(), p.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_host_flush(host);
            return true;
        }
        return false;
    }
    // Takes what is waiting without blocking, so it can be called between frames. The packets are
    // not looked at, but they have to be freed, and servicing is what acknowledges them to the
    // host.
    void Service()
    {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
    }
};

TEST(SimNetWindow, StartHostShowsTheHostAndAJoinedClient)
{
    const std::string golden = test::GoldenPath(__FILE__, "multiplayer_hosting_512x560.png");
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        // Fixed sizes and scale keep the picture comparable with the golden one, and frames run
        // without waiting for the frame rate.
        test::WriteFile("sim_config.ini", "[General]\nWindowWidth=512\nWindowHeight=768\nCapFrameRate=false\n"
                                          "InternalResolutionScale=1\n\n[OSNVRAM]\nOwner_Nickname=Host\n");
        SIM_BootFiles("zul");
        SIM_InitHost();
        // The exit code tells the parent what happened: 2 means no window and skips the test, 3 to
        // 5 name the step that failed, and 1 is a wrong picture or a connect that was not refused.
        if (SIM_GetWindow() == nullptr) {
            return 2;
        }
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        // A blinking cursor in the address field would make the picture depend on the moment it is
        // taken.
        ImGui::GetIO().ConfigInputTextCursorBlink = false;
        char program[] = "zul";
        char *argv[] = { program, nullptr };
        SIM_StartNet(1, argv);
        SIM_DebugUi_Show();
        *SIM_DebugUi_WindowFlag("Multiplayer") = true;
        SIM_MultiplayerWindow_Init("127.0.0.1");
        SIM_RunHostFrame();
        std::printf("before: %s\n", SIM_Net_GetState() == SIM_NET_STATE_IDLE ? "Idle" : "?");
        // What the "Start Host" button calls; then one client joins.
        if (!SIM_Net_StartHost()) {
            return 3;
        }
        Joiner ann;
        if (!ann.Join("Ann")) {
            return 4;
        }
        bool joined = test::WaitUntil([&] {
            ann.Service();
            SimNetPlayerRecord table[SIM_NET_MAX_PLAYERS];
            SIM_Net_GetPlayerTable(table);
            return table[1].status == SIM_NET_SLOT_CLIENT;
        }, 5000);
        if (!joined) {
            return 5;
        }
        // "Connect" while hosting changes nothing.
        bool refused = !SIM_Net_ConnectToHost("127.0.0.1") && SIM_Net_GetState() == SIM_NET_STATE_HOST;
        ImGui::SetWindowPos("Multiplayer", ImVec2(0, 0));
        ImGui::SetWindowSize("Multiplayer", ImVec2(512, kShotHeight));
        ImGui::SetWindowPos("libzul", ImVec2(0, kShotHeight + 20));
        // Lets the new window positions and the joined client be drawn before the picture is
        // taken, while the client keeps answering.
        for (int i = 0; i < 3; i++) {
            ann.Service();
            SIM_RunHostFrame();
        }
        test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor([] { SIM_RunHostFrame(); });
        pictures.shader = Top(pictures.shader, kShotHeight);
        pictures.cpu = Top(pictures.cpu, kShotHeight);
        int result = test::CompareEachWithGolden(pictures, golden);
        std::printf("refused %d result %d\n", refused, result);
        return refused && result == 0 ? 0 : 1;
    }, 90);
    // The exit code means something only if the child ended by itself, so this comes first. The
    // skip has to come before the comparison with 0.
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// The longest dotted IPv4 address has 15 characters, like this one. A longer text is cut to 15 and
// a null pointer empties the field.
TEST(SimNetWindow, TheAddressFieldHoldsAFullDottedAddress)
{
    SIM_MultiplayerWindow_Init("192.168.100.200");
    EXPECT_STREQ(SIM_MultiplayerWindow_GetAddress(), "192.168.100.200");
    SIM_MultiplayerWindow_Init("a-host-name-longer-than-the-field");
    EXPECT_EQ(std::strlen(SIM_MultiplayerWindow_GetAddress()), 15u);
    SIM_MultiplayerWindow_Init(nullptr);
    EXPECT_STREQ(SIM_MultiplayerWindow_GetAddress(), "");
}

// Opens the host's window with the Multiplayer window shown at the top left.
bool OpenMultiplayerWindow()
{
    test::WriteFile("sim_config.ini", "[General]\nWindowWidth=512\nWindowHeight=768\nCapFrameRate=false\n"
                                      "InternalResolutionScale=1\n\n[OSNVRAM]\nOwner_Nickname=Clicker\n");
    SIM_BootFiles("zul");
    SIM_InitHost();
    if (SIM_GetWindow() == nullptr) {
        return false;
    }
    SDL_SetEventFilter(test::DropFocusChanges, nullptr);
    char program[] = "zul";
    char *argv[] = { program, nullptr };
    SIM_StartNet(1, argv);
    SIM_DebugUi_Show();
    *SIM_DebugUi_WindowFlag("Multiplayer") = true;
    SIM_MultiplayerWindow_Init("127.0.0.1");
    // ImGui finds a window by name only after it has been drawn once, so this frame has to come
    // before the moves. The frame after them puts them into effect.
    SIM_RunHostFrame();
    ImGui::SetWindowPos("Multiplayer", ImVec2(0, 0));
    ImGui::SetWindowSize("Multiplayer", ImVec2(512, kShotHeight));
    ImGui::SetWindowPos("libzul", ImVec2(0, kShotHeight + 20));
    SIM_RunHostFrame();
    return true;
}

// A left click on a button of the Multiplayer window: the pointer really
// moves (the back-end reads its position from the display), the press and
// release go through SDL's queue into the host frame. `row` is the button's
// line under the address field. Retried while the state stays put, since
// other tests' windows on the same display may take the pointer.
bool ClickButton(int row, u32 stateBefore, int attempts = 5)
{
    SDL_Window *window = SIM_GetWindow();
    // The pointer is the display's: put it back where it was, or the other
    // tests' windows would show a hovered button.
    int homeX = 0;
    int homeY = 0;
    SDL_GetGlobalMouseState(&homeX, &homeY);
    // Ends as soon as the state differs from stateBefore, so a click that worked is not followed
    // by a second one.
    for (int attempt = 0; attempt < attempts && SIM_Net_GetState() == stateBefore; attempt++) {
        ImGuiWindow *mp = ImGui::FindWindowByName("Multiplayer");
        if (mp == nullptr) {
            return false;
        }
        // A point just inside the button's left edge and halfway down its line. Row 0 is the
        // address field, 1 is "Connect" and 2 is "Start Host".
        int x = static_cast<int>(mp->DC.CursorStartPos.x + ImGui::GetStyle().FramePadding.x + 2);
        int y = static_cast<int>(mp->DC.CursorStartPos.y + ImGui::GetFrameHeightWithSpacing() * row
            + ImGui::GetFrameHeight() / 2);
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
        SDL_WarpMouseInWindow(window, x, y);
        // The pointer has to be seen over the button before the press comes, or the press would
        // not belong to it.
        SIM_RunHostFrame();
        SIM_RunHostFrame();
        // Press and release each get a frame, since the button acts on a release that follows a
        // press it has already seen.
        for (u8 state : { SDL_PRESSED, SDL_RELEASED }) {
            SDL_Event event {};
            event.type = state == SDL_PRESSED ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = state;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
            SIM_RunHostFrame();
        }
        SIM_RunHostFrame();
    }
    SDL_WarpMouseGlobal(homeX, homeY);
    // True for a change to whatever state, so the callers also check which one it is.
    return SIM_Net_GetState() != stateBefore;
}

TEST(SimNetWindow, ClickingStartHostHosts)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        if (!OpenMultiplayerWindow()) {
            return 2;
        }
        if (SIM_Net_GetState() != SIM_NET_STATE_IDLE) {
            return 3;
        }
        // The state is idle before the click, so hosting can only come from the button. The host's
        // own index must be 0.
        bool hosting = ClickButton(2, SIM_NET_STATE_IDLE) && SIM_Net_GetState() == SIM_NET_STATE_HOST;
        std::printf("hosting %d own %d\n", hosting, static_cast<int>(SIM_Net_GetOwnIndex()));
        return hosting && SIM_Net_GetOwnIndex() == 0 ? 0 : 1;
    }, 90);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

TEST(SimNetWindow, ClickingConnectJoinsTheHostInTheAddressField)
{
    test::TempDir root;
    std::string base = root.path();
    // The first function is the host and the second the client with the window; the results come
    // back in that order.
    std::vector<test::ChildResult> results = test::ForkRunSideBySide({
        [&] {
            test::StartNetConsole(base + "/host", { "Host", "98e255000000", "--net-host" });
            // Waits long, because the client may need several clicks. The half second after it
            // keeps the host up until the client has seen the table too.
            bool joined = test::WaitUntil([] { return SIM_Net_GetPlayerCount() == 2; }, 60000);
            test::WaitUntil([] { return false; }, 500);
            return joined ? 0 : 1;
        },
        [&] {
            mkdir((base + "/client").c_str(), 0700);
            // OpenMultiplayerWindow writes its configuration into the current directory, so the
            // client moves to one of its own first.
            if (chdir((base + "/client").c_str()) != 0 || !OpenMultiplayerWindow()) {
                return 2;
            }
            // The host starts beside this one; a miss says "No host answered" and stays Idle.
            bool client = ClickButton(1, SIM_NET_STATE_IDLE, 8) && SIM_Net_GetState() == SIM_NET_STATE_CLIENT;
            bool listed = test::WaitUntil([] { return SIM_Net_GetPlayerCount() == 2; }, 5000);
            std::printf("client %d listed %d own %d\n", client, listed, static_cast<int>(SIM_Net_GetOwnIndex()));
            return client && listed && SIM_Net_GetOwnIndex() == 1 ? 0 : 1;
        },
    }, 120);
    // The client is judged first: without a display it never joins, and the host's failure would
    // then mean nothing.
    ASSERT_TRUE(results[1].exited) << results[1].output;
    if (results[1].exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(results[1].exitCode, 0) << results[1].output;
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
}

// At namespace scope, so the beacon entry can be a lambda without captures. The child counts in
// its own copy.
std::atomic<int> sBeacons { 0 };

TEST(SimNetFrame, TheHostFrameGivesAParentABeaconEveryTenthFrame)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        test::WriteFile("sim_config.ini", "[General]\nCapFrameRate=false\n");
        SIM_BootFiles("zul");
        SIM_InitHost();
        if (SIM_GetWindow() == nullptr) {
            return 2;
        }
        SIM_Net_SetBeaconEntry([] { sBeacons++; });
        char program[] = "zul";
        char role[] = "--net-host";
        char *argv[] = { program, role, nullptr };
        if (SIM_StartNet(2, argv) != SIM_NET_MODE_HOST || SIM_Net_GetState() != SIM_NET_STATE_HOST) {
            return 3;
        }
        for (int i = 0; i < 30; i++) {
            SIM_RunHostFrame();
        }
        // Thirty frames as a host that is not yet a parent must give no beacon.
        int off = sBeacons;
        SIM_Net_SetMPState(1);
        for (int i = 0; i < 30; i++) {
            SIM_RunHostFrame();
        }
        std::printf("off %d parent %d title %s\n", off, sBeacons.load(), SIM_GetWindowTitle());
        // Thirty frames in a row hold three tenth frames wherever the counting began, so the 30
        // frames before do not matter.
        return off == 0 && sBeacons == 3 ? 0 : 1;
    }, 90);
    ASSERT_TRUE(child.exited) << child.output;
    if (child.exitCode == 2) {
        GTEST_SKIP() << "no display";
    }
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
