// Glyphs in the vertex colour with a dark one-texel outline.
#include "glow.inc"
uniform sampler2D u_Texture0;
uniform vec2 u_unit;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    float core = texture2D(u_Texture0, v_texCoord0).a;
    float a = max(core, NeighbourAlpha(u_Texture0, v_texCoord0, u_unit));
    vec3 rgb = a > 0.0 ? v_color.rgb * (core / a) : vec3(0.0);
    gl_FragColor = vec4(rgb, a * v_color.a);
}
