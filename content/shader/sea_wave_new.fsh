// Waves on the deep sea: moving foam added where the water is deep.
uniform sampler2D u_Texture[6];
uniform float u_Time;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;
varying vec2 v_texCoord1;

void main() {
    vec2 drift = vec2(u_Time * 0.02, u_Time * 0.013);
    float foam = texture2D(u_Texture[1], v_texCoord0 * 2.0 + drift).r;
    float swell = texture2D(u_Texture[4], v_texCoord0 - drift).r;
    float crest = smoothstep(0.62, 0.9, foam * swell * 1.6);
    gl_FragColor = vec4(vec3(0.85, 0.92, 1.0), crest * 0.35 * v_color.a);
}
