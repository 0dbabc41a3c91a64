#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <vector>

namespace {

constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 384;

struct WindowSurface {
    bool tried = false;
    bool usable = false;  // X11, and a surface format written here
    bool shown = false;   // this frame's picture is in the surface
    bool swapRedBlue = false;
    std::vector<s32> columns; // source column of each destination column of a quad
    // What the window shows: the last picture put, while current. Only
    // the rows that changed since are drawn and put again.
    bool current = false;
    std::vector<u32> last;
    const SDL_Surface *lastSurface = nullptr;
    int lastWidth = 0;
    int lastHeight = 0;
    s32 lastLayout = -1;
    bool lastSwap = false;
    bool changed[kPictureHeight] = {};
    std::vector<u8> rowsDrawn; // per surface row, this frame
    std::vector<SDL_Rect> rects;
};

WindowSurface sSurface;

// SDL's own window surface on X11 is a shared-memory image put straight into
// the window; left to its default SDL would draw it with OpenGL instead.
void TrySurface()
{
    sSurface.tried = true;
    const char *driver = SDL_GetCurrentVideoDriver();
    sSurface.usable = driver != nullptr && SDL_strcmp(driver, "x11") == 0;
    if (sSurface.usable) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
}

u32 SwapRedBlue(u32 p)
{
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// The X server reads the surface from memory: stores that bypass the cache
// need not read the lines first.
void Store(u32 *out, __m128i value)
{
    if ((reinterpret_cast<uintptr_t>(out) & 15) == 0) {
        _mm_stream_si128(reinterpret_cast<__m128i *>(out), value);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), value);
    }
}

// One destination row from one picture row: the same width, or twice it
// (the default window), or any other width through the column table.
void DrawRow(u32 *out, const u32 *row, int width, const std::vector<s32> &columns, bool swap)
{
    if (width == 2 * kPictureWidth && columns[0] == 0 && columns[width - 1] == kPictureWidth - 1) {
        const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
        const __m128i low = _mm_set1_epi32(0xFF);
        for (int x = 0; x < kPictureWidth; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
            if (swap) {
                p = _mm_or_si128(_mm_and_si128(p, keep),
                    _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low), _mm_slli_epi32(_mm_and_si128(p, low), 16)));
            }
            Store(out + 2 * x, _mm_unpacklo_epi32(p, p));
            Store(out + 2 * x + 4, _mm_unpackhi_epi32(p, p));
        }
        return;
    }
    for (int x = 0; x < width; x++) {
        u32 p = row[columns[x]];
        out[x] = swap ? SwapRedBlue(p) : p;
    }
}

// Nearest sampling at pixel centres over one screen quad, as the picture
// program draws it.
void DrawQuad(SDL_Surface *surface, const SimRect &view, int surfaceHeight, const SimScreenVertex *quad,
    const u32 *picture)
{
    float x0 = std::min(quad[0].x, quad[2].x);
    float x1 = std::max(quad[0].x, quad[2].x);
    float y0 = std::min(quad[0].y, quad[1].y);
    float y1 = std::max(quad[0].y, quad[1].y);
    float s0 = x0 == quad[0].x ? quad[0].s : quad[2].s;
    float s1 = x0 == quad[0].x ? quad[2].s : quad[0].s;
    float t0 = y0 == quad[0].y ? quad[0].t : quad[1].t;
    float t1 = y0 == quad[0].y ? quad[1].t : quad[0].t;
    int viewWidth = view.right - view.left;
    int viewHeight = view.bottom - view.top;
    // Pixels whose centres lie inside the quad, in the viewport's bottom-up rows.
    auto first = [](float ndc, int size) { return static_cast<int>(std::ceil((ndc + 1) * 0.5f * size - 0.5f)); };
    int left = std::max(0, first(x0, viewWidth));
    int right = std::min(viewWidth, first(x1, viewWidth));
    int bottom = std::max(0, first(y0, viewHeight));
    int top = std::min(viewHeight, first(y1, viewHeight));
    if (left >= right || bottom >= top) {
        return;
    }
    std::vector<s32> &columns = sSurface.columns;
    columns.resize(static_cast<size_t>(right - left));
    for (int x = left; x < right; x++) {
        float ndc = (x + 0.5f) / viewWidth * 2 - 1;
        float s = s0 + (s1 - s0) * (ndc - x0) / (x1 - x0);
        columns[x - left] = std::clamp(static_cast<s32>(s * kPictureWidth), 0, kPictureWidth - 1);
    }
    for (int y = bottom; y < top; y++) {
        float ndc = (y + 0.5f) / viewHeight * 2 - 1;
        float t = t0 + (t1 - t0) * (ndc - y0) / (y1 - y0);
        int source = std::clamp(static_cast<int>(t * kPictureHeight), 0, kPictureHeight - 1);
        if (!sSurface.changed[source]) {
            continue;
        }
        int surfaceRow = surfaceHeight - 1 - (view.top + y);
        sSurface.rowsDrawn[static_cast<size_t>(surfaceRow)] = 1;
        u32 *out = reinterpret_cast<u32 *>(static_cast<u8 *>(surface->pixels) + static_cast<size_t>(surfaceRow) * surface->pitch)
            + view.left + left;
        // A row drawn again from the picture, still in cache, costs less than
        // reading back the one written past the cache.
        DrawRow(out, picture + static_cast<size_t>(source) * kPictureWidth, right - left, columns,
            sSurface.swapRedBlue);
    }
}

// Black outside the screens: the letterbox, and in the large layout the
// corner beside the small screen.
void ClearAround(SDL_Surface *surface, const SimRect &view, bool viewToo)
{
    int firstRow = surface->h - view.bottom;
    int endRow = surface->h - view.top;
    for (int y = 0; y < surface->h; y++) {
        u32 *row = reinterpret_cast<u32 *>(static_cast<u8 *>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
        if (viewToo || y < firstRow || y >= endRow) {
            std::memset(row, 0, static_cast<size_t>(surface->w) * 4);
            continue;
        }
        std::memset(row, 0, static_cast<size_t>(view.left) * 4);
        std::memset(row + view.right, 0, static_cast<size_t>(surface->w - view.right) * 4);
    }
}

} // namespace

bool SIM_DrawPictureToWindowSurface(const u32 *picture)
{
    sSurface.shown = false;
    SDL_Window *window = SIM_GetWindow();
    if (window == nullptr) {
        return false;
    }
    if (!sSurface.tried) {
        TrySurface();
    }
    if (!sSurface.usable) {
        return false;
    }
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return false;
    }
    if (surface->format->BytesPerPixel != 4) {
        sSurface.usable = false; // a format never written here: OpenGL for good
        return false;
    }
    u32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        sSurface.swapRedBlue = true;
    } else if (format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888) {
        sSurface.swapRedBlue = false;
    } else {
        sSurface.usable = false;
        return false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    const SimOptions *o = SIM_GetOptions();
    SimRect view = SIM_ComputePicture(surface->w, surface->h, o->screenLayout);
    bool swap = o->swapScreens != 0;
    WindowSurface &w = sSurface;
    bool whole = !w.current || w.lastSurface != surface || w.lastWidth != surface->w || w.lastHeight != surface->h
        || w.lastLayout != o->screenLayout || w.lastSwap != swap;
    w.last.resize(static_cast<size_t>(kPictureWidth) * kPictureHeight);
    for (int row = 0; row < kPictureHeight; row++) {
        size_t at = static_cast<size_t>(row) * kPictureWidth;
        w.changed[row] = whole || std::memcmp(picture + at, w.last.data() + at, kPictureWidth * 4) != 0;
        if (w.changed[row]) {
            std::memcpy(w.last.data() + at, picture + at, kPictureWidth * 4);
        }
    }
    w.rowsDrawn.assign(static_cast<size_t>(surface->h), whole ? 1 : 0);
    if (whole) {
        ClearAround(surface, view, o->screenLayout == SIM_LAYOUT_LARGE);
    }
    const SimScreenVertex *quads = G2SIM_GetScreenQuads(o->screenLayout, swap);
    for (int q = 0; q < G2SIM_GetScreenQuadCount(o->screenLayout, swap); q += 6) {
        DrawQuad(surface, view, surface->h, quads + q, picture);
    }
    _mm_sfence();
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    // Runs of drawn rows, across the whole window.
    w.rects.clear();
    for (int y = 0; y < surface->h; y++) {
        if (w.rowsDrawn[static_cast<size_t>(y)] == 0) {
            continue;
        }
        if (!w.rects.empty() && w.rects.back().y + w.rects.back().h == y) {
            w.rects.back().h++;
        } else {
            w.rects.push_back({ 0, y, surface->w, 1 });
        }
    }
    w.current = true;
    w.lastSurface = surface;
    w.lastWidth = surface->w;
    w.lastHeight = surface->h;
    w.lastLayout = o->screenLayout;
    w.lastSwap = swap;
    w.shown = true;
    return true;
}

bool SIM_IsPictureInWindowSurface()
{
    return sSurface.shown;
}

void SIM_ForgetWindowSurface()
{
    sSurface.shown = false;
}

void SIM_ShowWindowSurface()
{
    WindowSurface &w = sSurface;
    if (w.shown && !w.rects.empty()) {
        if (SDL_UpdateWindowSurfaceRects(SIM_GetWindow(), w.rects.data(), static_cast<int>(w.rects.size())) != 0) {
            w.current = false;
        }
    }
    w.shown = false;
}

void SIM_NoteWindowRedrawn()
{
    sSurface.current = false;
}

void SIM_ReadWindowSurface(int *width, int *height, u8 *rgba, int capacity)
{
    SDL_Surface *surface = SDL_GetWindowSurface(SIM_GetWindow());
    *width = 0;
    *height = 0;
    if (surface == nullptr || static_cast<long long>(surface->w) * surface->h * 4 > capacity) {
        return;
    }
    *width = surface->w;
    *height = surface->h;
    // As the OpenGL read gives it: R, G, B, A, rows bottom to top.
    for (int y = 0; y < surface->h; y++) {
        const u32 *row = reinterpret_cast<const u32 *>(
            static_cast<const u8 *>(surface->pixels) + static_cast<size_t>(surface->h - 1 - y) * surface->pitch);
        u32 *out = reinterpret_cast<u32 *>(rgba) + static_cast<size_t>(y) * surface->w;
        for (int x = 0; x < surface->w; x++) {
            u32 p = sSurface.swapRedBlue ? SwapRedBlue(row[x]) : row[x];
            out[x] = p | 0xFF000000u;
        }
    }
}
