// A 3 x 3 box blur; u_unit is one texel (the reciprocal texture size).
uniform sampler2D u_Texture0;
uniform vec2 u_unit;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture2D(u_Texture0, v_texCoord0 + vec2(float(x), float(y)) * u_unit);
        }
    }
    gl_FragColor = sum / 9.0 * v_color;
}
