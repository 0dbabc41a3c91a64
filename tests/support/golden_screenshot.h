#pragma once
// Screenshot tests of the real window: opening it small and unscaled,
// reading a frame back as an RGB picture, and comparing it with a PNG
// golden; one frame composed by each compositor against the same golden,
// so that neither drifts from the other. Set ZUL_UPDATE_GOLDENS=1 to write the golden from the current
// picture instead (then look at it before keeping it). Header-only: the
// test programs that use it link the host layer.
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/png_image.h"
#include "support/source_path.h"
#include "support/temp_dir.h"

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

// Room for the largest window picture, RGBA.
inline constexpr int kCaptureBytes = 4096 * 2048 * 4;

// A window picture as SIM_ReadWindowPixels gives it (rows bottom to top) as
// RGB rows top to bottom; empty when nothing was read.
inline RgbImage RgbFromWindowPixels(const std::vector<u8> &rgba, int width, int height)
{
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

// The picture of the frame that runFrame presents, rows top to bottom
// (empty when it runs no host frame).
template <typename RunFrame>
RgbImage CaptureFrame(RunFrame runFrame)
{
    std::vector<u8> rgba(kCaptureBytes);
    int width = 0;
    int height = 0;
    SIM_RequestFrameCapture(rgba.data(), static_cast<int>(rgba.size()), &width, &height);
    runFrame();
    // Not left pointing at this buffer when no host frame ran.
    SIM_RequestFrameCapture(nullptr, 0, nullptr, nullptr);
    return RgbFromWindowPixels(rgba, width, height);
}

// One frame's pictures by each compositor.
struct CompositorPictures {
    RgbImage shader;
    RgbImage cpu;
};

// The frame runFrame presents composed by the shader and then, from the
// same layer images and 3D frame, by the CPU compositor; the compositor in
// use is kept.
template <typename RunFrame>
CompositorPictures CaptureFrameWithEachCompositor(RunFrame runFrame)
{
    const SimCompositorKind kind = SIM_GetCompositor();
    std::vector<u8> rgba(kCaptureBytes);
    int width = 0;
    int height = 0;
    SIM_SetCompositor(SIM_COMPOSITOR_CPU);
    SIM_RequestFirstComposition(SIM_COMPOSITOR_SHADER, rgba.data(), static_cast<int>(rgba.size()), &width, &height);
    CompositorPictures pictures;
    pictures.cpu = CaptureFrame(runFrame);
    SIM_RequestFirstComposition(SIM_COMPOSITOR_SHADER, nullptr, 0, nullptr, nullptr);
    SIM_SetCompositor(kind);
    pictures.shader = RgbFromWindowPixels(rgba, width, height);
    return pictures;
}

// True while goldens are being rewritten (ZUL_UPDATE_GOLDENS set).
inline bool UpdatingGoldens()
{
    return std::getenv("ZUL_UPDATE_GOLDENS") != nullptr;
}

// The golden of that name in the golden folder beside the test source.
inline std::string GoldenPath(const std::string &testSource, const std::string &name)
{
    return SourceFolder(testSource) + "/golden/" + name;
}

// 0 when the picture matches the golden (each channel within 1), 1 when it
// differs (the picture is written to the test temporary folder, its name
// ending in _<label>_actual.png or _actual.png without a label), 2 when the
// golden cannot be read. Reasons are printed. Never writes the golden.
inline int MatchGolden(const RgbImage &picture, const std::string &golden, const std::string &label = "")
{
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
        std::string actual = testing::TempDir() + name.substr(0, name.rfind('.')) + (label.empty() ? "" : "_" + label)
            + "_actual.png";
        WritePng(actual, picture);
        std::printf("%d channel values differ; the picture is in %s\n", differing, actual.c_str());
        return 1;
    }
    return 0;
}

// As MatchGolden; while goldens are being rewritten it writes the picture
// as the golden instead (0, or 3 when that fails).
inline int CompareWithGolden(const RgbImage &picture, const std::string &golden, const std::string &label = "")
{
    if (UpdatingGoldens()) {
        return WritePng(golden, picture) ? 0 : 3;
    }
    return MatchGolden(picture, golden, label);
}

// Both pictures of one frame against the same golden; the larger of the two
// results (as CompareWithGolden), printed with the golden's name. A golden
// being rewritten is written from the shader's picture, which the CPU
// compositor's must then match.
inline int CompareEachWithGolden(const CompositorPictures &pictures, const std::string &golden)
{
    const int shader = CompareWithGolden(pictures.shader, golden, "shader");
    const int cpu = MatchGolden(pictures.cpu, golden, "cpu");
    std::printf("%s: shader compositor %d, CPU compositor %d\n", golden.substr(golden.rfind('/') + 1).c_str(), shader,
        cpu);
    return std::max(shader, cpu);
}

// The frame runFrame presents against the golden, composed by each
// compositor from the same images (CaptureFrameWithEachCompositor).
template <typename RunFrame>
int CompareEachCompositorWithGolden(RunFrame runFrame, const std::string &golden)
{
    return CompareEachWithGolden(CaptureFrameWithEachCompositor(runFrame), golden);
}

// The same for a golden beside the test source.
template <typename RunFrame>
int CompareEachCompositorWithGolden(RunFrame runFrame, const char *testSource, const char *name)
{
    return CompareEachCompositorWithGolden(runFrame, GoldenPath(testSource, name));
}

} // namespace test
