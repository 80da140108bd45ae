// The ground whitening under snow (u_Snow_Transition.y) where the mask on
// unit 1 says there is ground to cover.
uniform sampler2D u_Texture0;
uniform sampler2D u_Texture1;
uniform vec2 u_Snow_Transition;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0);
    float cover = texture2D(u_Texture1, v_texCoord0).a * u_Snow_Transition.y * 0.7;
    gl_FragColor = vec4(mix(c.rgb, vec3(0.95, 0.96, 1.0), cover), c.a);
}
