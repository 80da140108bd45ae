// Cloud shadows: four octaves of noise (units 0 to 3), each at twice the
// frequency of the one before and drifting with the time, summed into a
// soft cover that darkens the ground beneath it.
uniform sampler2D u_Texture[4];
uniform float u_Time;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec2 uv = v_texCoord0;
    float t = u_Time * 0.01;
    float n = texture2D(u_Texture[0], uv + vec2(t, t * 0.5)).a * 0.5333;
    n += texture2D(u_Texture[1], uv * 2.0 + vec2(-t * 1.5, t)).a * 0.2667;
    n += texture2D(u_Texture[2], uv * 4.0 + vec2(t * 2.0, -t)).a * 0.1333;
    n += texture2D(u_Texture[3], uv * 8.0 + vec2(-t, -t * 2.5)).a * 0.0667;
    float cover = smoothstep(0.45, 0.75, n);
    gl_FragColor = vec4(v_color.rgb * 0.2, cover * 0.35 * v_color.a);
}
