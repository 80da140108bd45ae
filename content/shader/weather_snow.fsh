// Snowflakes on the ground plane (coordinates in 1024-unit tiles), drifting
// with u_Time; u_Snow_Transition.x fades the fall.
uniform vec2 u_Snow_Transition;
uniform float u_Time;
varying vec2 v_texCoord0;

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

void main() {
    float alpha = 0.0;
    for (int layer = 0; layer < 3; ++layer) {
        float size = 24.0 + float(layer) * 16.0;
        vec2 p = v_texCoord0 * size + vec2(u_Time * 0.3, -u_Time * (0.8 + 0.3 * float(layer)));
        vec2 cell = floor(p);
        vec2 centre = vec2(Hash(cell), Hash(cell + 17.0)) * 0.6 + 0.2;
        float d = length(fract(p) - centre);
        alpha += (1.0 - smoothstep(0.03, 0.08, d)) * step(0.55, Hash(cell + 31.0));
    }
    gl_FragColor = vec4(1.0, 1.0, 1.0, clamp(alpha, 0.0, 1.0) * u_Snow_Transition.x);
}
