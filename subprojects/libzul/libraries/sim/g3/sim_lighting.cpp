// Vertex colour and lighting: the normal command lights the vertex colour
// from the four lights and the material.
#include "reg/reg_color.h"
#include "sim/g3/sim_command_fields.h"
#include "sim/g3/sim_geometry_handlers.h"

#include <algorithm>
#include <cmath>

namespace SIM::G3 {

namespace {

// Red is in bits 0-4, green in 5-9 and blue in 10-14.
Rgb ExpandColour(u32 colour)
{
    return { Color_5To8(colour), Color_5To8(colour >> 5), Color_5To8(colour >> 10) };
}

// Lights and materials keep five bits shifted up: 31 is 248.
Rgb ShiftColour(u32 colour)
{
    return { static_cast<u8>((colour & 0x1F) << 3), static_cast<u8>(((colour >> 5) & 0x1F) << 3),
        static_cast<u8>(((colour >> 10) & 0x1F) << 3) };
}

} // namespace

void HandleColor(GeometryEngine &e, GeometryCommand &c)
{
    e.vertexColour = ExpandColour(GeometryCommand_Read16(&c, 8));
}

// Starts from the emission colour and adds the share of each light enabled in the current draw
// call's mask, so a current draw call must exist. The normal and the light vectors both go through
// the float copy of the vector matrix as it stands at this command.
void HandleNormal(GeometryEngine &e, GeometryCommand &c)
{
    u32 word = CommandWord(c);
    const float (&v)[3][3] = e.vectorUnit;
    auto transform = [&v](const float in[3], float out[3]) {
        for (int j = 0; j < 3; ++j) {
            out[j] = in[0] * v[0][j] + in[1] * v[1][j] + in[2] * v[2][j];
        }
    };
    const float normal[3] = { Fraction10(word), Fraction10(word >> 10), Fraction10(word >> 20) };
    float n[3];
    transform(normal, n);

    const float diffuse[3] = { Unit(e.diffuse.r), Unit(e.diffuse.g), Unit(e.diffuse.b) };
    const float specular[3] = { Unit(e.specular.r), Unit(e.specular.g), Unit(e.specular.b) };
    const float ambient[3] = { Unit(e.ambient.r), Unit(e.ambient.g), Unit(e.ambient.b) };
    float sum[3] = { Unit(e.emission.r), Unit(e.emission.g), Unit(e.emission.b) };
    u8 mask = e.currentDrawCall->lightMask;
    for (int light = 0; light < LIGHT_COUNT; ++light) {
        if ((mask & (1 << light)) == 0) {
            continue;
        }
        float l[3];
        transform(e.lightVectors[light], l);
        float dot = l[0] * n[0] + l[1] * n[1] + l[2] * n[2];
        // Light vectors point the way the light travels, so a lit face has a negative dot product:
        // normal (0, 0, 1) and light (0, 0, -1) give -1 and level 1. Faces turned away get 0.
        float level = dot < 0 ? -dot : 0.0f;
        const Rgb &colour = e.lightColours[light];
        const float lightColour[3] = { Unit(colour.r), Unit(colour.g), Unit(colour.b) };
        for (int ch = 0; ch < 3; ++ch) {
            float lc = lightColour[ch];
            sum[ch] += diffuse[ch] * lc * level + specular[ch] * lc + ambient[ch] * lc;
        }
    }
    // Several lights can add up to more than 1, which would not fit a byte once scaled. The
    // fraction is cut off: 0.5 becomes 127.
    auto toByte = [](float value) { return static_cast<u8>(std::min(value, 1.0f) * 255.0f); };
    e.vertexColour = { toByte(sum[0]), toByte(sum[1]), toByte(sum[2]) };
}

void HandleLightVector(GeometryEngine &e, GeometryCommand &c)
{
    u32 word = CommandWord(c);
    // The top two bits pick the light, so the index stays within 0 to 3.
    float *vector = e.lightVectors[word >> 30];
    vector[0] = Fraction10(word);
    vector[1] = Fraction10(word >> 10);
    vector[2] = Fraction10(word >> 20);
}

void HandleLightColor(GeometryEngine &e, GeometryCommand &c)
{
    u32 word = CommandWord(c);
    e.lightColours[word >> 30] = ShiftColour(word);
}

// Diffuse sits in the low half of the word and ambient in the high half. Bit 15 also makes diffuse
// the vertex colour: 0x801F sets both to red 248.
void HandleDiffuseAmbient(GeometryEngine &e, GeometryCommand &c)
{
    u32 word = CommandWord(c);
    e.diffuse = ShiftColour(word);
    e.ambient = ShiftColour(word >> 16);
    if ((word & 0x8000) != 0) {
        e.vertexColour = e.diffuse;
    }
}

void HandleSpecularEmission(GeometryEngine &e, GeometryCommand &c)
{
    u32 word = CommandWord(c);
    e.specular = ShiftColour(word);
    e.emission = ShiftColour(word >> 16);
    if ((word & 0x8000) != 0) {
        e.vertexColour = e.specular;
    }
}

} // namespace SIM::G3
