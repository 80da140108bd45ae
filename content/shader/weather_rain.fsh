// Falling rain over the screen: the noise texture's red and green pick for
// each slanted column whether a streak falls and where; u_Rain_Transition.x
// fades the fall in and out, .z is the lightning flash.
uniform sampler2D u_Texture0;
uniform vec3 u_Rain_Transition;
uniform float u_Time;
varying vec2 v_texCoord0;

void main() {
    float slant = v_texCoord0.x * 160.0 + v_texCoord0.y * 12.0;
    vec4 n = texture2D(u_Texture0, vec2((floor(slant) + 0.5) / 256.0, 0.5 / 256.0));
    float phase = fract(v_texCoord0.y * 2.5 + u_Time * (1.2 + n.g) + n.g * 7.0);
    float streak = step(0.45, n.r) * smoothstep(0.0, 0.05, phase) * (1.0 - smoothstep(0.05, 0.2, phase));
    float edge = 1.0 - abs(fract(slant) - 0.5) * 2.0;
    float alpha = streak * edge * 0.55 * u_Rain_Transition.x;
    vec3 colour = mix(vec3(0.75, 0.8, 0.9), vec3(1.0), u_Rain_Transition.z);
    gl_FragColor = vec4(colour, clamp(alpha + u_Rain_Transition.z * 0.6, 0.0, 1.0));
}
