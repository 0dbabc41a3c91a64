/*
 * Combines the BG and OBJ layer images of two display engines into two screens and draws them in
 * the window layout the options choose. SIM_CreateCompositor must run first: it makes the textures
 * and programs and picks a path from the renderer's name. SIM_ComposeScreens then either composes
 * both screens into one picture on the CPU, or gives each engine a pass that rasterises its
 * layers, uploads them and draws its quad with the fragment shader. Both passes share one set of
 * textures, units and uniforms, so an engine's uploads and uniforms have to be in place before its
 * draw, and the next pass replaces them.
 */
#include "sim/g2/sim_compositor.h"

#include "g2sim/g2sim_bg.h"
#include "g2sim/g2sim_compose.h"
#include "g2sim/g2sim_frame.h"
#include "g2sim/g2sim_layers.h"
#include "g2sim/g2sim_obj.h"
#include "reg/reg_color.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "sim/sim_boot.h"
#include "sim/sim_debug_ui.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_shader.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Follows units 0-3 for the BGs and 4-8 for the OBJ textures, so binding the window disturbs none
// of them.
constexpr int kObjWindowUnit = 9;

// Uniform locations in the composition program, looked up once when it is built and used by
// SetUniforms for each pass. OpenGL silently ignores writes to a location of -1, which is what a
// name the linker does not know returns.
struct Uniforms {
    GLint backdropColor;
    GLint bgPriorities;
    GLint bgOrder;
    GLint bldcnt;
    GLint bldalpha;
    GLint bldy;
    GLint topScreen;
    GLint dispcnt;
    GLint winout;
    GLint bg0as3d;
    GLint masterBrightFactor;
    GLint masterBrightMode;
    GLint objWindowTexture;
};

// OpenGL objects of both paths and the path in use. The names stay 0 until SIM_CreateCompositor
// runs, and a program of 0 is what makes the composing calls return early.
struct Compositor {
    GLuint program = 0;
    GLuint bgTextures[4] = {};
    GLuint objTextures[5] = {};
    GLuint objWindowTexture = 0;
    // Holds zeros throughout. Alpha 0 fails the shader's present() test, so a layer bound to this
    // texture drops out of the picture without a special case in the shader.
    GLuint blankTexture = 0;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    Uniforms uniforms {};
    GLuint pictureProgram = 0;
    GLuint pictureTexture = 0;
    SimCompositorKind kind = SIM_COMPOSITOR_SHADER;
};

Compositor sCompositor;
// The CPU compositor's picture of both screens, and the 3D frame it reads.
u32 sPicture[G2SIM_LAYER_PIXELS];
u32 s3dFrame[G2SIM_LAYER_PIXELS];

// The quads are already in clip coordinates, so positions pass through unchanged. Both programs
// use this stage.
const char *const kVertexShader = R"(#version 420 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
out vec2 fragTexCoord;
void main()
{
    gl_Position = vec4(position, 1.0);
    fragTexCoord = texCoord;
}
)";

// Copies texels without blending or brightness, since the CPU path has composed the picture before
// it is uploaded.
const char *const kPictureShader = R"(#version 420 core
in vec2 fragTexCoord;
out vec4 outColor;
uniform sampler2D picture;
void main()
{
    outColor = texture(picture, fragTexCoord);
}
)";

// Markers of the layer on top so far: BG 0-3, then these two.
const char *const kFragmentShader = R"(#version 420 core
in vec2 fragTexCoord;
out vec4 outColor;
uniform sampler2D myTexture;
uniform sampler2D bgTexture[4];
uniform sampler2D objTexture[5];
uniform sampler2D objWindowTexture;
uniform vec4 backdropColor;
uniform int bgPriorities[4];
uniform int bgOrder[4];
uniform int bldcnt;
uniform int bldalpha;
uniform int bldy;
uniform int topScreen;
uniform int dispcnt;
uniform int winout;
uniform int bg0as3d;
uniform float inMasterBrightFactor;
uniform int inMasterBrightMode;

const int TOP_OBJ = 4;
const int TOP_BACKDROP = 5;

bool present(vec4 texel)
{
    return texel.a > 0.1;
}

// OBJ texels with alpha bit 2 clear are semi-transparent.
bool semiTransparent(vec4 texel)
{
    return (int(round(texel.a * 255.0)) & 4) == 0;
}

// Brighten or darken for OBJs (target 4) and the backdrop (target 5) when
// they are first targets.
vec4 brightened(vec4 texel, int target, float brightness)
{
    int effect = (bldcnt >> 6) & 3;
    if (((bldcnt >> target) & 1) == 0 || effect < 2) {
        return vec4(texel.rgb, 1.0);
    }
    if (effect == 2) {
        return vec4(texel.rgb + (1.0 - texel.rgb) * brightness, 1.0);
    }
    return vec4(max(vec3(0.0), texel.rgb - texel.rgb * brightness), 1.0);
}

// An OBJ texel put over colour: a semi-transparent one blends over any
// second target, whatever the first targets and the effect.
vec4 objOver(vec4 texel, vec4 colour, int top, vec4 bg[4], float eva, float evb, float brightness)
{
    bool second = top < TOP_OBJ ? ((bldcnt >> (8 + top)) & 1) != 0
                                : (bldcnt & (top == TOP_OBJ ? 0x1000 : 0x2000)) != 0;
    if (!semiTransparent(texel) || !second) {
        return brightened(texel, 4, brightness);
    }
    vec3 under = top < TOP_OBJ ? bg[top].rgb : top == TOP_OBJ ? colour.rgb : backdropColor.rgb;
    return vec4(min(vec3(1.0), texel.rgb * eva + under * evb), 1.0);
}

void main()
{
    vec2 st = fragTexCoord;
    if (topScreen == 1) {
        if (st.t < 0.5) {
            discard;
        }
    } else if (st.t >= 0.5) {
        discard;
    }

    vec4 bg[4];
    bg[0] = texture(bgTexture[0], st);
    bg[1] = texture(bgTexture[1], st);
    bg[2] = texture(bgTexture[2], st);
    bg[3] = texture(bgTexture[3], st);
    vec4 obj[4];
    obj[0] = texture(objTexture[0], st);
    obj[1] = texture(objTexture[1], st);
    obj[2] = texture(objTexture[2], st);
    obj[3] = texture(objTexture[3], st);
    bool objWindowOn = (dispcnt & 0x8000) != 0;
    bool inObjWindow = present(texture(objWindowTexture, st));

    int effect = (bldcnt >> 6) & 3;
    float brightness = min(16.0, float(bldy & 31)) / 16.0;
    float eva = min(16.0, float(bldalpha & 31)) / 16.0;
    float evb = min(16.0, float((bldalpha >> 8) & 31)) / 16.0;

    vec4 colour = backdropColor;
    int top = TOP_BACKDROP;
    int objDrawn = 0;
    for (int i = 0; i < 4; i++) {
        int n = bgOrder[i];
        int p = bgPriorities[n];
        // OBJs lie under BGs of a smaller priority value, over the others.
        int first = 3 - objDrawn;
        for (int j = first; j > p; j--) {
            if (present(obj[j])) {
                colour = objOver(obj[j], colour, top, bg, eva, evb, brightness);
                top = TOP_OBJ;
            }
            objDrawn++;
        }
        if (objWindowOn && ((winout >> (inObjWindow ? n + 8 : n)) & 1) == 0) {
            continue;
        }
        vec4 texel = bg[n];
        if (!present(texel)) {
            continue;
        }
        bool target = ((bldcnt >> n) & 1) != 0;
        if (target && effect == 1) {
            float a = eva;
            float b = evb;
            if (n == 0 && bg0as3d != 0) {
                a = texel.a;
                b = 1.0 - a;
            }
            if (top < TOP_OBJ && ((bldcnt >> (8 + top)) & 1) != 0) {
                colour = vec4(min(vec3(1.0), texel.rgb * a + bg[top].rgb * b), 1.0);
                top = n;
            } else if (top == TOP_OBJ && (bldcnt & 0x1000) != 0) {
                colour = vec4(min(vec3(1.0), texel.rgb * a + colour.rgb * b), 1.0);
            } else if (top == TOP_BACKDROP && (bldcnt & 0x2000) != 0) {
                colour = vec4(min(vec3(1.0), texel.rgb * a + backdropColor.rgb * b), 1.0);
                top = n;
            } else {
                colour = texel;
                top = n;
            }
        } else if (target && effect == 2) {
            colour = vec4(texel.rgb + (1.0 - texel.rgb) * brightness, 1.0);
            top = n;
        } else if (target && effect == 3) {
            colour = vec4(max(vec3(0.0), texel.rgb - texel.rgb * brightness), 1.0);
            top = n;
        } else {
            colour = vec4(texel.rgb, 1.0);
            top = n;
        }
    }
    for (int j = 3 - objDrawn; j >= 0; j--) {
        if (present(obj[j])) {
            colour = objOver(obj[j], colour, top, bg, eva, evb, brightness);
            top = TOP_OBJ;
        }
    }
    if (top == TOP_BACKDROP) {
        colour = brightened(backdropColor, 5, brightness);
    }
    if (inMasterBrightMode == 1) {
        colour.rgb = colour.rgb + (1.0 - colour.rgb) * inMasterBrightFactor / 16.0;
    } else if (inMasterBrightMode == 2) {
        colour.rgb = colour.rgb - colour.rgb * inMasterBrightFactor / 16.0;
    }
    outColor = colour;
}
)";

// The 1.0 is z, the far plane and still inside the clip volume. The 0.0 after it is not fed to the
// vertex shader: DrawQuads passes three floats of position and then starts again at s.
constexpr SimScreenVertex V(float x, float y, float s, float t)
{
    return { x, y, 1.0f, 0.0f, s, t, { 0, 0, 0, 0 } };
}

// Two triangles: lower-left, upper-left, lower-right; lower-right,
// upper-right, upper-left.
#define SIM_QUAD(x0, x1, y0, y1, t0, t1)                                                          \
    V(x0, y0, 0, t0), V(x0, y1, 0, t1), V(x1, y0, 1, t0), V(x1, y0, 1, t0), V(x1, y1, 1, t1), \
        V(x0, y1, 0, t1)

// The whole texture in one quad. t from 0.5 to 1 is the top screen and t below 0.5 the bottom one,
// as the fragment shader's discard test has it; row 0 of an image lies at t = 0, the bottom edge.
const SimScreenVertex kVertical[] = { SIM_QUAD(-1, 1, -1, 1, 0, 1) };
const SimScreenVertex kVerticalSwap[] = { SIM_QUAD(-1, 1, -1, 0, 0.5f, 1), SIM_QUAD(-1, 1, 0, 1, 0, 0.5f) };
// Top screen in the left half of the window, bottom screen in the right half, both at full height.
const SimScreenVertex kHorizontal[] = { SIM_QUAD(-1, 0, -1, 1, 0.5f, 1), SIM_QUAD(0, 1, -1, 1, 0, 0.5f) };
const SimScreenVertex kHorizontalSwap[] = { SIM_QUAD(-1, 0, -1, 1, 0, 0.5f), SIM_QUAD(0, 1, -1, 1, 0.5f, 1) };
// The large layout splits at 0.33 exactly.
const SimScreenVertex kLarge[] = { SIM_QUAD(-1, 0.33f, -1, 1, 0.5f, 1), SIM_QUAD(0.33f, 1, -1, 0, 0, 0.5f) };
// The large screen takes x from -1 to 0.33, or 66.5% of the width, at full height. The small one
// fills the lower half of the remaining strip, and no quad covers the area above it.
const SimScreenVertex kLargeSwap[] = { SIM_QUAD(-1, 0.33f, -1, 1, 0, 0.5f), SIM_QUAD(0.33f, 1, -1, 0, 0.5f, 1) };

// The vertical quad between heights y0 and y1, t following y.
#define SIM_HALF(y0, y1) SIM_QUAD(-1.0f, 1.0f, y0, y1, ((y0) + 1) / 2, ((y1) + 1) / 2)

const EngineRegisters &Registers(int engine)
{
    return engine == 0 ? DisplayRegisters.main : DisplayRegisters.sub;
}

// With null pixels the storage is allocated but its contents are undefined, so a texture made that
// way must be uploaded to before the sampled part counts.
GLuint MakeLayerTexture(const void *pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, G2SIM_LAYER_WIDTH, G2SIM_LAYER_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE,
        pixels);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete. Nearest sampling also keeps alpha exact, which matters because the shader reads
    // bit 2 of an OBJ texel's alpha as a flag; an average of neighbours would corrupt it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

// Leaves the unit active, which UploadLayer relies on: its glTexSubImage2D writes to whatever is
// bound on the active unit.
void Bind(int unit, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Only the half of the image that holds pixels is uploaded: the other half
// of the texture belongs to the other engine's screen, which this pass's
// fragments never keep. An empty image binds the blank texture instead.
void UploadLayer(int engine, int layer, GLuint texture, int unit)
{
    // A negative first row marks an image with no pixels.
    int firstRow = G2SIM_GetLayerFirstRow(engine, layer);
    if (firstRow < 0) {
        Bind(unit, sCompositor.blankTexture);
        return;
    }
    Bind(unit, texture);
    const u32 *pixels = G2SIM_GetLayerImage(engine, layer);
    // The source pointer skips the same number of rows as the destination offset, so rows keep
    // their place between image and texture.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, G2SIM_LAYER_WIDTH, G2SIM_SCREEN_LINES, GL_RGBA, GL_UNSIGNED_BYTE,
        pixels + firstRow * G2SIM_LAYER_WIDTH);
}

// The OBJ priority images on units 4-7 (unit 8 is bound, never sampled),
// the 3D frame on unit 0 when it is BG0, the OBJ window on unit 9.
void UploadObjLayers(int engine)
{
    Compositor &c = sCompositor;
    for (int priority = 0; priority < 4; priority++) {
        UploadLayer(engine, G2SIM_LAYER_OBJ0 + priority, c.objTextures[priority], 4 + priority);
    }
    Bind(8, c.objTextures[4]);
    // This replaces what the BG step bound on unit 0, so the BGs must be bound before this
    // function runs. Without a 3D target the blank texture makes BG0 transparent.
    if ((Registers(engine).dispcnt & DISPCNT_BG0_ON) != 0 && G2SIM_IsBg0The3dLayer(engine)) {
        Bind(0, SIM_Has3dTarget() ? SIM_Get3dFrameTexture() : c.blankTexture);
    }
    UploadLayer(engine, G2SIM_LAYER_OBJ_WINDOW, c.objWindowTexture, kObjWindowUnit);
    // Back to unit 0, so that later code that binds without choosing a unit does not replace the
    // OBJ window.
    glActiveTexture(GL_TEXTURE0);
}

// The count is in vertices, six to a quad. One buffer serves every draw: glBufferData gives it new
// storage each time, so 6 and 12 vertices can alternate.
void DrawQuads(const SimScreenVertex *vertices, int count)
{
    Compositor &c = sCompositor;
    glBindVertexArray(c.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, count * static_cast<GLsizeiptr>(sizeof(SimScreenVertex)), vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SimScreenVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SimScreenVertex),
        reinterpret_cast<const void *>(offsetof(SimScreenVertex, s)));
    glDrawArrays(GL_TRIANGLES, 0, count);
}

// Both screens rasterised and composed here, then shown as one texture.
void ComposeOnCpu()
{
    Compositor &c = sCompositor;
    const u32 *frame3d = nullptr;
    // The 3D frame is fetched only when engine 0 shows it on BG0. If the read fails, frame3d stays
    // null and the screen is drawn without a frame.
    bool shows3d = (DisplayRegisters.main.dispcnt & DISPCNT_BG0_ON) != 0 && G2SIM_IsBg0The3dLayer(0);
    if (shows3d && SIM_Read3dFrame(G2SIM_DrivesTopScreen(0), s3dFrame)) {
        frame3d = s3dFrame;
    }
    // Both engines draw into the same picture, which is presented only after the second call.
    G2SIM_DrawScreenOnCpu(0, frame3d, sPicture);
    G2SIM_DrawScreenOnCpu(1, nullptr, sPicture);
    // The UI, when it shows, is drawn over the picture with OpenGL.
    if (SIM_DebugUi_DrawsNothing() && SIM_DrawPictureToWindowSurface(sPicture)) {
        return;
    }

    glUseProgram(c.pictureProgram);
    Bind(0, c.pictureTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, G2SIM_LAYER_WIDTH, G2SIM_LAYER_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, sPicture);
    const SimOptions *options = SIM_GetOptions();
    bool swap = options->swapScreens != 0;
    // One texture holds both screens, so all the layout's quads go out in a single draw, unlike
    // the shader path with its draw per engine.
    DrawQuads(G2SIM_GetScreenQuads(options->screenLayout, swap), G2SIM_GetScreenQuadCount(options->screenLayout, swap));
}

// glUniform calls write to the program in use, so the composition program must be current, as
// G2SIM_DrawScreens ensures. The locations mean nothing in the picture program.
void SetUniforms(const G2SimPassUniforms &u)
{
    const Uniforms &l = sCompositor.uniforms;
    glUniform4fv(l.backdropColor, 1, u.backdropColor);
    glUniform1iv(l.bgPriorities, 4, u.bgPriorities);
    glUniform1iv(l.bgOrder, 4, u.bgOrder);
    glUniform1i(l.bldcnt, u.bldcnt);
    glUniform1i(l.bldalpha, u.bldalpha);
    glUniform1i(l.bldy, u.bldy);
    glUniform1i(l.topScreen, u.topScreen);
    glUniform1i(l.dispcnt, u.dispcnt);
    glUniform1i(l.winout, u.winout);
    glUniform1i(l.bg0as3d, u.bg0as3d);
    glUniform1f(l.masterBrightFactor, u.masterBrightFactor);
    glUniform1i(l.masterBrightMode, u.masterBrightMode);
    glUniform1i(l.objWindowTexture, kObjWindowUnit);
}

} // namespace

// Needs a current OpenGL context. Returns the composition program's name and leaves that program
// in use with unit 0 active.
u32 SIM_CreateCompositor()
{
    Compositor &c = sCompositor;
    std::vector<u8> zeros(static_cast<size_t>(G2SIM_LAYER_PIXELS) * 4, 0);
    for (GLuint &texture : c.bgTextures) {
        texture = MakeLayerTexture(nullptr);
    }
    for (GLuint &texture : c.objTextures) {
        texture = MakeLayerTexture(nullptr);
    }
    c.objWindowTexture = MakeLayerTexture(nullptr);
    // Real zeros are passed because null would leave the contents undefined, and layers bound to
    // this texture must read as transparent.
    c.blankTexture = MakeLayerTexture(zeros.data());

    c.program = SIM_BuildProgram(kVertexShader, kFragmentShader, "composition");
    // Sampler units are stored in the program in use, so it is selected first. They stay set, and
    // later passes merely bind textures to the units.
    glUseProgram(c.program);
    glUniform1i(glGetUniformLocation(c.program, "myTexture"), 0);
    const GLint bgUnits[4] = { 0, 1, 2, 3 };
    const GLint objUnits[5] = { 4, 5, 6, 7, 8 };
    glUniform1iv(glGetUniformLocation(c.program, "bgTexture"), 4, bgUnits);
    glUniform1iv(glGetUniformLocation(c.program, "objTexture"), 5, objUnits);
    Uniforms &l = c.uniforms;
    // The strings must match the shader's declarations exactly. The two master brightness uniforms
    // carry an "in" prefix there that the fields here lack.
    l.backdropColor = glGetUniformLocation(c.program, "backdropColor");
    l.bgPriorities = glGetUniformLocation(c.program, "bgPriorities");
    l.bgOrder = glGetUniformLocation(c.program, "bgOrder");
    l.bldcnt = glGetUniformLocation(c.program, "bldcnt");
    l.bldalpha = glGetUniformLocation(c.program, "bldalpha");
    l.bldy = glGetUniformLocation(c.program, "bldy");
    l.topScreen = glGetUniformLocation(c.program, "topScreen");
    l.dispcnt = glGetUniformLocation(c.program, "dispcnt");
    l.winout = glGetUniformLocation(c.program, "winout");
    l.bg0as3d = glGetUniformLocation(c.program, "bg0as3d");
    l.masterBrightFactor = glGetUniformLocation(c.program, "inMasterBrightFactor");
    l.masterBrightMode = glGetUniformLocation(c.program, "inMasterBrightMode");
    l.objWindowTexture = glGetUniformLocation(c.program, "objWindowTexture");
    glUniform1i(l.objWindowTexture, kObjWindowUnit);

    glGenVertexArrays(1, &c.vertexArray);
    glGenBuffers(1, &c.vertexBuffer);

    c.pictureTexture = MakeLayerTexture(nullptr);
    c.pictureProgram = SIM_BuildProgram(kVertexShader, kPictureShader, "picture");
    glUseProgram(c.pictureProgram);
    glUniform1i(glGetUniformLocation(c.pictureProgram, "picture"), 0);
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    // Overwrites any earlier choice, so SIM_SetCompositor has an effect only after creation. Both
    // paths' objects exist whichever is picked, which lets the path change between frames.
    c.kind = SIM_IsSoftwareRenderer(renderer) ? SIM_COMPOSITOR_CPU : SIM_COMPOSITOR_SHADER;
    glUseProgram(c.program);
    glActiveTexture(GL_TEXTURE0);
    return c.program;
}

// Searches for known names anywhere in the lower-cased string, so "GDI Generic" matches "gdi
// generic". Null counts as not software and leads to the shader path.
bool SIM_IsSoftwareRenderer(const char *renderer)
{
    if (renderer == nullptr) {
        return false;
    }
    std::string name(renderer);
    for (char &ch : name) {
        // tolower is undefined for negative values other than EOF, and char may be signed, hence
        // the cast through unsigned char.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    const char *const kSoftware[] = { "llvmpipe", "softpipe", "swrast", "software", "gdi generic", "basic render" };
    for (const char *word : kSoftware) {
        if (name.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void SIM_SetCompositor(SimCompositorKind kind)
{
    sCompositor.kind = kind;
}

SimCompositorKind SIM_GetCompositor()
{
    return sCompositor.kind;
}

void SIM_ComposeScreens()
{
    if (sCompositor.program == 0) {
        return;
    }
    SIM_ForgetWindowSurface();
    if (sCompositor.kind == SIM_COMPOSITOR_CPU) {
        ComposeOnCpu();
    } else {
        G2SIM_ClearBgLayers();
        G2SIM_ComposeEngine(0);
        G2SIM_ComposeEngine(1);
    }
}

// Turns an engine's registers into the values the fragment shader expects. Most go over as raw
// bits that the shader takes apart; the backdrop, BG order and master brightness are worked out
// here.
G2SimPassUniforms G2SIM_GetPassUniforms(int engine)
{
    const EngineRegisters &r = Registers(engine);
    const u8 *palette = PaletteImage + (engine == 0 ? MAIN_BG_PALETTE_OFFSET : SUB_BG_PALETTE_OFFSET);
    // The backdrop is the first entry of the engine's BG palette, low byte first: bytes 0x34 and
    // 0x12 give 0x1234.
    u16 backdrop = static_cast<u16>(palette[0] | palette[1] << 8);
    G2SimPassUniforms u {};
    u.backdropColor[0] = Color_5To8(Color_Red(backdrop)) / 255.0f;
    u.backdropColor[1] = Color_5To8(Color_Green(backdrop)) / 255.0f;
    u.backdropColor[2] = Color_5To8(Color_Blue(backdrop)) / 255.0f;
    u.backdropColor[3] = 1.0f;
    for (int n = 0; n < 4; n++) {
        u.bgPriorities[n] = r.bgcnt[n] & BGCNT_PRIORITY_MASK;
    }
    // The shader lays the BGs down from the first entry to the last, so the rearmost must come
    // first. With priorities 1, 0, 2, 3 that is BG3, BG2, BG0, BG1. Before each BG it adds the
    // OBJs of larger priority values, here OBJ 3 before BG2 and OBJ 2 before BG0, and OBJ 0 goes
    // on last.
    G2SIM_OrderBgs(u.bgPriorities, u.bgOrder);
    u.bldcnt = r.blend.bldcnt;
    // The shader takes the first factor from bits 0-4 and the second from bits 8-12, in sixteenths
    // capped at 16: 0x0C04 mixes 4/16 of the upper layer with 12/16 of the lower.
    u.bldalpha = r.blend.bldalpha;
    u.bldy = r.blend.bldy;
    u.topScreen = G2SIM_DrivesTopScreen(engine) ? 1 : 0;
    u.dispcnt = static_cast<s32>(r.dispcnt);
    // Consulted only when bit 15 of dispcnt is set. BG n is then shown by bit n outside the OBJ
    // window and by bit n + 8 inside it.
    u.winout = r.winout;
    // When set, a blend with BG0 on top weighs the two layers by the 3D texel's own alpha instead
    // of the bldalpha factors.
    u.bg0as3d = G2SIM_IsBg0The3dLayer(engine) ? 1 : 0;
    // The shader divides by 16, so the cap stops the factor at full white or black. A value of
    // 0x4008 gives factor 8 and mode 1, halfway to white; mode 2 darkens, and 0 and 3 change
    // nothing.
    u.masterBrightFactor = static_cast<float>(std::min(16, r.master_bright & 0x1F));
    u.masterBrightMode = r.master_bright >> 14;
    return u;
}

void G2SIM_DrawBG(int bg, u32 bgMode, bool bg0Is3d, int engine)
{
    // Any other number would index past the four BG textures.
    if (bg < 0 || bg > 3) {
        return;
    }
    G2SIM_RasterizeBg(bg, bgMode, bg0Is3d, engine);
    UploadLayer(engine, G2SIM_LAYER_BG0 + bg, sCompositor.bgTextures[bg], bg);
}

// Uploads images that have already been rasterised, without drawing them again.
// G2SIM_ComposeEngine instead rasterises and uploads BG by BG.
void G2SIM_UploadLayers(int engine)
{
    u32 dispcnt = Registers(engine).dispcnt;
    for (int bg = 0; bg < 4; bg++) {
        if ((dispcnt & (DISPCNT_BG0_ON << bg)) != 0) {
            UploadLayer(engine, G2SIM_LAYER_BG0 + bg, sCompositor.bgTextures[bg], bg);
        } else {
            // Without this the unit would keep the texture of an earlier pass, and the shader,
            // which samples all four BGs, would show a layer that is switched off.
            Bind(bg, sCompositor.blankTexture);
        }
    }
    UploadObjLayers(engine);
}

void G2SIM_DrawScreens(int engine)
{
    Compositor &c = sCompositor;
    glUseProgram(c.program);
    SetUniforms(G2SIM_GetPassUniforms(engine));

    const SimOptions *options = SIM_GetOptions();
    SimScreenVertex quad[6];
    // The pass covers just this engine's part of the window. Where the quad reaches past its own
    // screen, the shader discards fragments by t.
    G2SIM_GetEngineQuad(options->screenLayout, options->swapScreens != 0, G2SIM_DrivesTopScreen(engine), quad);
    DrawQuads(quad, 6);
}

void G2SIM_ComposeEngine(int engine)
{
    if (sCompositor.program == 0) {
        return;
    }
    // Keeps the engine number to 0 or 1, so 2 means engine 0.
    engine &= 1;
    G2SIM_RasterizeObjs(engine);
    const EngineRegisters &r = Registers(engine);
    // The range refers to a member of the returned temporary, which keeps the whole temporary
    // alive until the loop ends. Returning a pointer to the order instead would lose that.
    for (s32 bg : G2SIM_GetPassUniforms(engine).bgOrder) {
        if ((r.dispcnt & (DISPCNT_BG0_ON << bg)) != 0) {
            G2SIM_DrawBG(bg, r.dispcnt & DISPCNT_BG_MODE_MASK, G2SIM_IsBg0The3dLayer(engine), engine);
        } else {
            Bind(bg, sCompositor.blankTexture);
        }
    }
    // Comes after the loop because it may put the 3D frame on unit 0 over what the loop bound for
    // BG0.
    UploadObjLayers(engine);
    G2SIM_DrawScreens(engine);
}

// Any layout other than 1 or 2 is vertical. The arrays differ in length, so callers need
// G2SIM_GetScreenQuadCount with the same arguments.
const SimScreenVertex *G2SIM_GetScreenQuads(s32 layout, bool swap)
{
    switch (layout) {
    case 1:
        return swap ? kHorizontalSwap : kHorizontal;
    case 2:
        return swap ? kLargeSwap : kLarge;
    default:
        return swap ? kVerticalSwap : kVertical;
    }
}

void G2SIM_GetEngineQuad(s32 layout, bool swap, bool topScreen, SimScreenVertex quad[6])
{
    const SimScreenVertex *quads = G2SIM_GetScreenQuads(layout, swap);
    if (G2SIM_GetScreenQuadCount(layout, swap) == 6) {
        // One quad holds both screens: each half reaches two lines past the
        // split, where the program's test of t keeps exactly the lines the
        // whole quad would.
        constexpr float kMargin = 2.0f / G2SIM_SCREEN_LINES;
        // t still follows y as (y + 1) / 2, just as in the whole quad, so both halves sample the
        // texels it would. The top screen's part runs from -kMargin to 1, the bottom one's from -1
        // to kMargin.
        const SimScreenVertex half[6] = { SIM_HALF(topScreen ? -kMargin : -1.0f, topScreen ? 1.0f : kMargin) };
        std::copy(half, half + 6, quad);
        return;
    }
    // Vertex 1 is the first quad's upper-left corner. Its t is 1 when that quad shows the top
    // screen and 0.5 when it shows the bottom one, so 0.75 tells them apart whatever the swap.
    const SimScreenVertex *first = quads[1].t > 0.75f ? quads : quads + 6;
    const SimScreenVertex *own = topScreen ? first : (first == quads ? quads + 6 : quads);
    std::copy(own, own + 6, quad);
}

int G2SIM_GetScreenQuadCount(s32 layout, bool swap)
{
    // Must agree with G2SIM_GetScreenQuads: the unswapped vertical layout alone is a single quad.
    // A wrong 12 there would read past the end of kVertical.
    return (layout != 1 && layout != 2 && !swap) ? 6 : 12;
}

#undef SIM_HALF
#undef SIM_QUAD
