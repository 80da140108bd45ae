// Running water: the noise texture scrolled down the stream, two layers at
// different speeds, lighter where they meet; the strip's colour fades its end.
uniform sampler2D u_Texture0;
uniform float u_Time;
varying lowp vec4 v_color;
varying vec3 v_stream;
varying vec2 v_direction;

void main() {
    float along = v_stream.x / max(v_stream.z, 0.0001);
    float across = v_stream.y;
    float a = texture2D(u_Texture0, vec2(along * 0.05 - u_Time * 0.08, across)).a;
    float b = texture2D(u_Texture0, vec2(along * 0.09 - u_Time * 0.13, across * 1.7 + 0.3)).a;
    float ripple = a * 0.6 + b * 0.4;
    vec3 water = mix(vec3(0.18, 0.42, 0.62), vec3(0.55, 0.78, 0.92), ripple);
    gl_FragColor = vec4(water, 0.55) * v_color;
}
