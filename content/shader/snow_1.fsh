// Flakes falling over the element's quad, drifting with u_Time.
uniform float u_Time;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

void main() {
    float alpha = 0.0;
    for (int layer = 0; layer < 2; ++layer) {
        float size = 12.0 + float(layer) * 10.0;
        vec2 p = v_texCoord0 * size + vec2(u_Time * 0.2, u_Time * (0.6 + 0.3 * float(layer)));
        vec2 cell = floor(p);
        vec2 centre = vec2(Hash(cell), Hash(cell + 17.0)) * 0.6 + 0.2;
        float d = length(fract(p) - centre);
        alpha += (1.0 - smoothstep(0.04, 0.1, d)) * step(0.6, Hash(cell + 31.0));
    }
    gl_FragColor = vec4(1.0, 1.0, 1.0, clamp(alpha, 0.0, 1.0)) * v_color;
}
