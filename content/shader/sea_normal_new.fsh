// The shaded sea: the sea picture swaying with the time, stirred by the
// noise, darker where the water is deep (the corner alpha).
uniform sampler2D u_Texture[3];
uniform float u_Time;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;
varying vec2 v_texCoord1;

void main() {
    vec2 uv = v_texCoord0;
    float n = texture2D(u_Texture[1], uv * 0.5 + vec2(u_Time * 0.01, 0.0)).r;
    uv.x += sin(u_Time * 1.2 + uv.y * 9.0 + n * 3.0) * 0.006;
    uv.y += cos(u_Time * 0.9 + uv.x * 8.0) * 0.006;
    vec3 sea = texture2D(u_Texture[0], uv).rgb;
    float depth = v_color.a;
    gl_FragColor = vec4(sea * (1.0 - 0.2 * depth), 1.0);
}
