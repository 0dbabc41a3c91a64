#pragma once
// The Online window's golden shot for the port's tests: a forked child
// boots the host in a 512 x 768 window (wider for a wider shot) with the
// given [Online] lines, runs prepare (which sets the window's lines; false
// ends the child with 3), opens the window at the top left and compares its
// top width x 200 (512 unless given) with the golden under both compositors. The child ends with 0 when both match, 1
// when not, 2 without a display.
#include "port/port_debug.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace porttest {

inline constexpr int kOnlineShotWidth = 512;
inline constexpr int kOnlineShotHeight = 200;

inline test::RgbImage OnlineShotCorner(const test::RgbImage &image, int width = kOnlineShotWidth)
{
    test::RgbImage out;
    out.width = std::min(width, image.width);
    out.height = std::min(kOnlineShotHeight, image.height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; y++) {
        std::memcpy(&out.rgb[static_cast<size_t>(y) * out.width * 3],
            &image.rgb[static_cast<size_t>(y) * image.width * 3], static_cast<size_t>(out.width) * 3);
    }
    return out;
}

inline test::ChildResult ShootOnlineWindow(const std::string &golden, const std::string &online,
    const std::function<bool()> &prepare, int width = kOnlineShotWidth)
{
    return test::ForkRun([&] {
        test::WriteFile("sim_config.ini", "[General]\nWindowWidth=" + std::to_string(std::max(width, 512))
                + "\nWindowHeight=768\nCapFrameRate=false\nInternalResolutionScale=1\n\n[Online]\n" + online);
        SIM_BootFiles("zul");
        SIM_InitHost();
        if (SIM_GetWindow() == nullptr) {
            return 2;
        }
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        if (!prepare()) {
            return 3;
        }
        SIM_DebugUi_SetAppWindow(PortDebug_DrawAppWindow);
        SIM_DebugUi_Show();
        *SIM_DebugUi_WindowFlag("Application") = true;
        *PortDebug_OnlineWindowFlag() = true;
        SIM_RunHostFrame();
        ImGui::SetWindowPos("Online", ImVec2(0, 0));
        ImGui::SetWindowSize("Online", ImVec2(static_cast<float>(width), kOnlineShotHeight));
        ImGui::SetWindowPos("libzul", ImVec2(0, kOnlineShotHeight + 40));
        ImGui::SetWindowPos("zirbvandrel", ImVec2(0, kOnlineShotHeight + 240));
        for (int i = 0; i < 3; i++) {
            SIM_RunHostFrame();
        }
        test::CompositorPictures pictures = test::CaptureFrameWithEachCompositor([] { SIM_RunHostFrame(); });
        pictures.shader = OnlineShotCorner(pictures.shader, width);
        pictures.cpu = OnlineShotCorner(pictures.cpu, width);
        return test::CompareEachWithGolden(pictures, golden) == 0 ? 0 : 1;
    }, 90);
}

} // namespace porttest
