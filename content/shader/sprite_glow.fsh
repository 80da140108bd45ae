// The image with a halo of the vertex colour around its opaque parts.
#include "glow.inc"
uniform sampler2D u_Texture0;
uniform vec2 u_unit;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0);
    float halo = NeighbourAlpha(u_Texture0, v_texCoord0, u_unit * 2.0) * v_color.a;
    float a = max(c.a, halo);
    vec3 rgb = mix(v_color.rgb, c.rgb, a > 0.0 ? c.a / a : 0.0);
    gl_FragColor = vec4(rgb, a);
}
