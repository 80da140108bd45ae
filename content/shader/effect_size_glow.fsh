// A soft edge glow over an element: u_effect_size is its size in design units.
uniform vec2 u_effect_size;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec2 edge = min(v_texCoord0, 1.0 - v_texCoord0) * u_effect_size;
    float glow = 1.0 - smoothstep(0.0, 12.0, min(edge.x, edge.y));
    gl_FragColor = vec4(v_color.rgb, v_color.a * glow);
}
