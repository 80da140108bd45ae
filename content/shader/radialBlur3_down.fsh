// The world snapshot smeared towards u_center: three taps along the ray,
// their spread growing with u_param.x and easing off with u_param.y.
uniform sampler2D u_Texture0;
uniform vec2 u_center;
uniform vec3 u_param;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec2 ray = v_texCoord0 - u_center;
    float spread = u_param.z * u_param.x * (1.0 - u_param.y);
    vec4 c = texture2D(u_Texture0, v_texCoord0);
    c += texture2D(u_Texture0, v_texCoord0 - ray * spread * 0.5);
    c += texture2D(u_Texture0, v_texCoord0 - ray * spread);
    gl_FragColor = c / 3.0 * v_color;
}
