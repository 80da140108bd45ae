// Two-colour tint with a halo of the tint colour around the opaque parts.
#include "glow.inc"
uniform sampler2D u_Texture0;
uniform vec2 u_unit;
varying lowp vec4 v_color;
varying lowp vec4 v_color1;
varying vec2 v_texCoord0;

void main() {
    vec4 t = texture2D(u_Texture0, v_texCoord0);
    vec3 tinted = mix(v_color1.rgb, v_color.rgb, t.rgb);
    float halo = NeighbourAlpha(u_Texture0, v_texCoord0, u_unit * 2.0) * v_color.a;
    float a = max(t.a * v_color.a, halo);
    vec3 rgb = mix(v_color.rgb, tinted, a > 0.0 ? t.a * v_color.a / a : 0.0);
    gl_FragColor = vec4(rgb, a);
}
