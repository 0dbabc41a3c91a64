#pragma once
// Screenshot tests of the real window: opening it small and unscaled,
// reading a frame back as an RGB picture, and comparing it with a PNG
// golden. Set ZUL_UPDATE_GOLDENS=1 to write the golden from the current
// picture instead (then look at it before keeping it). Header-only: the
// test programs that use it link the host layer.
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/temp_dir.h"
#include "support/png_image.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace test {

// The suite's other windows open on the same display and take the focus.
inline int DropFocusChanges(void *, SDL_Event *event)
{
    bool focus = event->type == SDL_WINDOWEVENT
        && (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    return focus ? 0 : 1;
}

// Both screens at their own size, frames as fast as they come.
inline void OpenCaptureWindow()
{
    WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("zul");
    SIM_InitHost();
    SDL_SetEventFilter(DropFocusChanges, nullptr);
}

// The picture of the frame that runFrame presents, rows top to bottom.
template <typename RunFrame>
RgbImage CaptureFrame(RunFrame runFrame)
{
    std::vector<u8> rgba(4096 * 2048 * 4);
    int width = 0;
    int height = 0;
    SIM_RequestFrameCapture(rgba.data(), static_cast<int>(rgba.size()), &width, &height);
    runFrame();
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; y++) {
        const u8 *row = &rgba[static_cast<size_t>(height - 1 - y) * width * 4];
        for (int x = 0; x < width; x++) {
            std::memcpy(&image.rgb[(static_cast<size_t>(y) * width + x) * 3], row + x * 4, 3);
        }
    }
    return image;
}

// True while goldens are being rewritten (ZUL_UPDATE_GOLDENS set).
inline bool UpdatingGoldens()
{
    return std::getenv("ZUL_UPDATE_GOLDENS") != nullptr;
}

// The golden of that name in the golden folder beside the test source.
inline std::string GoldenPath(const std::string &testSource, const std::string &name)
{
    return testSource.substr(0, testSource.rfind('/')) + "/golden/" + name;
}

// 0 when the picture matches (each channel within 1), 1 when it differs
// (the picture is written to the test temporary folder), 2 when the golden
// cannot be read, 3 when an update could not be written. Reasons are
// printed.
inline int CompareWithGolden(const RgbImage &picture, const std::string &golden)
{
    if (UpdatingGoldens()) {
        return WritePng(golden, picture) ? 0 : 3;
    }
    RgbImage expected;
    if (!ReadPng(golden, &expected)) {
        std::printf("cannot read %s\n", golden.c_str());
        return 2;
    }
    if (expected.width != picture.width || expected.height != picture.height) {
        std::printf("size %dx%d, golden %dx%d\n", picture.width, picture.height, expected.width, expected.height);
        return 1;
    }
    int differing = 0;
    for (size_t i = 0; i < picture.rgb.size(); i++) {
        differing += std::abs(picture.rgb[i] - expected.rgb[i]) > 1;
    }
    if (differing != 0) {
        std::string name = golden.substr(golden.rfind('/') + 1);
        std::string actual = testing::TempDir() + name.substr(0, name.rfind('.')) + "_actual.png";
        WritePng(actual, picture);
        std::printf("%d channel values differ; the picture is in %s\n", differing, actual.c_str());
        return 1;
    }
    return 0;
}

// The frame runFrame presents against the golden, composed by each
// compositor: with the shader, then with the CPU from the same images one
// host frame later. The larger of the two results (as CompareWithGolden).
template <typename RunFrame>
int CompareEachCompositorWithGolden(RunFrame runFrame, const std::string &golden)
{
    SIM_SetCompositor(SIM_COMPOSITOR_SHADER);
    int shader = CompareWithGolden(CaptureFrame(runFrame), golden);
    SIM_SetCompositor(SIM_COMPOSITOR_CPU);
    int cpu = CompareWithGolden(CaptureFrame([] { SIM_RunHostFrame(); }), golden);
    std::printf("golden %s: shader compositor %d, CPU compositor %d\n", golden.c_str(), shader, cpu);
    return std::max(shader, cpu);
}

} // namespace test
