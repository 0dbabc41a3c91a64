// The drawing board in the real window, compared with PNG goldens by both
// compositors: the parent with two children after strokes of its own and
// of child A (the upper screen lists the three names), and a joiner's
// screen once the parent's picture has come in its 15 chunks, first under
// the joining message, then drawing.
#include "game/link/drawing/drawing_board.h"
#include "game/link/drawing/drawing_canvas.h"

#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/display_hardware.h"
#include "support/drawing_board_data.h"
#include "support/drawing_board_run.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/wireless_icon_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

using test::DrawingBoardRun;
using test::Pen;

// Fonts, frames, texts and graphics; done before the run resets the heaps.
void WriteData()
{
    test::ResetDisplayHardware();
    test::WriteLetterFontArchive();
    test::WriteWindowFrameArchive();
    std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
    banks.merge(test::DrawingBoardMessageBanks());
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    test::WriteDrawingBoardGraphics();
    test::WriteWirelessIconData();
}

void LoadFonts()
{
    Font_InitManager();
    TextPrinter_ResetSlots();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
}

// The screens as the field leaves them (its sprites free every OAM entry
// hidden: the board's managers leave 126 and 127 alone), with the host frame.
void InWindow(DrawingBoardRun &run)
{
    GlobalOam_HideAllMain(HEAP_ID_APPLICATION);
    GlobalOam_HideAllSub(HEAP_ID_APPLICATION);
    run.hostFrame = [] {
        SIM_RunHostFrame();
        SIM_EndVBlank();
    };
}

u8 Pixel(const DrawingBoardApp *app, s32 x, s32 y)
{
    return DrawingCanvas_GetPixel(app->canvas, x - DRAWING_CANVAS_LEFT, y - DRAWING_CANVAS_TOP);
}

// Whether a stamp of that value lies within 3 pixels of a screen point.
bool Near(const DrawingBoardApp *app, s32 x, s32 y, u8 value)
{
    for (s32 dy = -3; dy <= 3; dy++) {
        for (s32 dx = -3; dx <= 3; dx++) {
            if (Pixel(app, x + dx, y + dy) == value) {
                return true;
            }
        }
    }
    return false;
}

DrawingStroke StrokeOf(u8 x0, u8 y0, u8 x1, u8 y1, u32 colour, u32 brush)
{
    DrawingStroke stroke {};
    stroke.x[0] = x0;
    stroke.y[0] = y0;
    stroke.x[1] = x1;
    stroke.y[1] = y1;
    stroke.packed = static_cast<u8>(colour | 2u << 3 | brush << 6);
    return stroke;
}

// The glow runs a 19-frame cycle: a golden is taken at one of its angles.
constexpr u16 kGlowAngle = 100;

int ParentAfterStrokes()
{
    test::OpenCaptureWindow();
    WriteData();
    DrawingBoardRun run(0);
    LoadFonts();
    InWindow(run);
    run.AddPlayer(1);
    run.AddPlayer(2);
    run.ParentMode();
    run.Open();
    if (!run.Until([&] { return run.Phase() == DRAWING_PHASE_SESSION; })) {
        std::printf("no session\n");
        return 1;
    }
    run.Seam().PeerSend(1, DRAWING_CMD_ANNOUNCE, nullptr, 0);
    run.Until([&] { return run.App()->firstJoin == 1 && run.InState(DRAWING_STATE_DRAWING); }, 20);
    // Red at the large brush: a zig-zag.
    run.Tap(61, 171);
    run.Tap(51, 6);
    for (u16 f = 0; f < 12; f++) {
        const Pen pen { static_cast<u16>(24 + 10 * f), static_cast<u16>(f % 2 == 0 ? 30 : 70),
            static_cast<u16>(34 + 10 * f), static_cast<u16>(f % 2 == 0 ? 70 : 30) };
        run.Frame(&pen);
    }
    run.Frame();
    // Blue at the small brush: a line under it.
    run.Tap(157, 171);
    run.Tap(19, 6);
    for (u16 f = 0; f < 8; f++) {
        const Pen pen { static_cast<u16>(24 + 20 * f), 100, static_cast<u16>(44 + 20 * f), 100 };
        run.Frame(&pen);
    }
    run.Frame();
    // Child A draws yellow at the middle brush down the right side; its pen
    // then rests at the foot.
    for (u8 f = 0; f < 8; f++) {
        const DrawingStroke stroke = StrokeOf(static_cast<u8>(190 + 4 * f), static_cast<u8>(30 + 12 * f),
            static_cast<u8>(194 + 4 * f), static_cast<u8>(42 + 12 * f), 4, 1);
        run.Seam().PeerSend(1, DRAWING_CMD_STROKE, &stroke, sizeof stroke);
        run.Frame();
    }
    const DrawingStroke still = StrokeOf(222, 126, 222, 126, 4, 1);
    run.Seam().PeerSend(1, DRAWING_CMD_STROKE, &still, sizeof still);
    const DrawingBoardApp *app = run.App();
    const bool drawn = run.Until([&] {
        return Near(app, 24, 30, 3) && Near(app, 184, 100, 7) && Near(app, 222, 126, 5)
            && app->glowAngle == kGlowAngle;
    });
    std::printf("drawn %d members %u state %u colour %u brush %u\n", drawn ? 1 : 0, DrawingBoard_CountMembers(),
        run.State(), app->colour, app->brush);
    // The plates stand at the members screen's rows, in the renderer's
    // space where that screen starts 256 pixels down.
    for (SpriteHandle *plate : app->screen.plates) {
        s32 x = 0;
        s32 y = 0;
        if (plate != nullptr && SpriteHandle_GetDrawFlag(plate) != 0) {
            SpriteHandle_GetPositionFx(plate, &x, &y);
            std::printf("plate %d %d\n", x / FX_ONE, y / FX_ONE);
        }
    }
    std::fflush(stdout);
    const int result = test::CompareEachCompositorWithGolden([&] { run.Frame(); }, __FILE__,
        "drawing_board_strokes.png");
    std::fflush(stdout);
    return result;
}

// A picture the parent had: a sun, a house and grass.
std::vector<u8> ParentsPicture()
{
    std::vector<u8> picture(DRAWING_CANVAS_BYTES, DRAWING_BLANK << 4 | DRAWING_BLANK);
    u8 *p = picture.data();
    for (s32 r = 6; r >= 0; r -= 2) {
        for (s32 a = 0; a < 16; a++) {
            static constexpr s32 kX[16] = { 10, 9, 7, 4, 0, -4, -7, -9, -10, -9, -7, -4, 0, 4, 7, 9 };
            static constexpr s32 kY[16] = { 0, 4, 7, 9, 10, 9, 7, 4, 0, -4, -7, -9, -10, -9, -7, -4 };
            DrawingCanvas_DrawLine(p, 200 + kX[a] * r / 6, 24 + kY[a] * r / 6, 200 + kX[(a + 1) % 16] * r / 6,
                24 + kY[(a + 1) % 16] * r / 6, 3, 2);
        }
    }
    for (s32 y = 60; y < 100; y += 4) {
        DrawingCanvas_DrawLine(p, 60, y, 120, y, 2, 2);
    }
    DrawingCanvas_DrawLine(p, 54, 60, 90, 30, 7, 1);
    DrawingCanvas_DrawLine(p, 90, 30, 126, 60, 7, 1);
    DrawingCanvas_DrawLine(p, 82, 80, 82, 100, 0, 1);
    DrawingCanvas_DrawLine(p, 98, 80, 98, 100, 0, 1);
    DrawingCanvas_DrawLine(p, 82, 80, 98, 80, 0, 1);
    DrawingCanvas_DrawLine(p, 0, 108, 239, 108, 5, 2);
    DrawingCanvas_DrawLine(p, 0, 114, 239, 114, 5, 2);
    return picture;
}

int JoinerAfterPicture()
{
    test::OpenCaptureWindow();
    WriteData();
    DrawingBoardRun run(1);
    LoadFonts();
    InWindow(run);
    run.ParentMode();
    run.AddPlayer(0);
    run.RelayOwnInfo();
    run.AddPlayer(2);
    for (u32 id = 3; id < DRAWING_BOARD_PLAYERS; id++) {
        run.Seam().Leave(id);
    }
    run.Frames(2);
    run.Open();
    if (!run.Until([&] { return run.Phase() == DRAWING_PHASE_SESSION; })) {
        std::printf("no session\n");
        return 1;
    }
    const u8 own = 1;
    run.Seam().PeerBroadcast(DRAWING_CMD_JOINED, &own, 1);
    run.Until([&] { return run.InState(DRAWING_STATE_WAIT_PICTURE); }, 10);
    const std::vector<u8> picture = ParentsPicture();
    std::vector<DrawingPictureChunk> chunks(DRAWING_CHUNKS);
    for (u32 n = 0; n < DRAWING_CHUNKS; n++) {
        DrawingChunk_Fill(&chunks[n], picture.data(), n);
        run.Seam().PeerBroadcastByRef(DRAWING_CMD_CHUNK, &chunks[n], sizeof(chunks[n]));
        run.Until([&] { return run.App()->canvas[n * 1000] == picture[n * 1000]; }, 60);
    }
    const DrawingBoardApp *app = run.App();
    const bool complete = run.Until([&] {
        return std::memcmp(app->canvas, picture.data(), DRAWING_CANVAS_BYTES) == 0 && DrawingScreen_IsPrinted(app)
            && app->glowAngle == kGlowAngle;
    });
    std::printf("complete %d members %u message %u state %u\n", complete ? 1 : 0, DrawingBoard_CountMembers(),
        app->screen.lastMessage, run.State());
    std::fflush(stdout);
    int result = test::CompareEachCompositorWithGolden([&] { run.Frame(); }, __FILE__, "drawing_board_joining.png");
    run.Seam().PeerBroadcast(DRAWING_CMD_PICTURE_SENT, nullptr, 0);
    const bool drawing = run.Until([&] {
        return run.InState(DRAWING_STATE_DRAWING) && app->screen.lastMessage == 0xFF && app->glowAngle == kGlowAngle;
    });
    std::printf("drawing %d\n", drawing ? 1 : 0);
    std::fflush(stdout);
    result = std::max(result,
        test::CompareEachCompositorWithGolden([&] { run.Frame(); }, __FILE__, "drawing_board_joined.png"));
    std::fflush(stdout);
    return result;
}

TEST(DrawingBoardGolden, TheParentsStrokesAndAChildsShowAndTheUpperScreenListsThreeNames)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return ParentAfterStrokes(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("drawn 1 members 3 state 4 colour 6 brush 0"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("plate 24 288\nplate 24 320\nplate 24 352\n"), std::string::npos) << child.output;
}

TEST(DrawingBoardGolden, AJoinersScreenShowsTheParentsPictureOnceItsChunksCame)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return JoinerAfterPicture(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("complete 1 members 3 message 13 state 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("drawing 1"), std::string::npos) << child.output;
}

} // namespace
