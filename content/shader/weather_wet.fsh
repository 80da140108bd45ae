// The world under rain: darker and a little blue as the ground soaks
// (u_Rain_Transition.y), flashing with the lightning (.z).
uniform sampler2D u_Texture0;
uniform vec3 u_Rain_Transition;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0);
    float wet = u_Rain_Transition.y;
    vec3 soaked = c.rgb * (1.0 - 0.25 * wet) + vec3(0.02, 0.03, 0.05) * wet;
    gl_FragColor = vec4(soaked + vec3(u_Rain_Transition.z * 0.5), c.a);
}
