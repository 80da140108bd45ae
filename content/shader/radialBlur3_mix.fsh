// The sharp snapshot (unit 0) blended into its blurred copy (unit 1) by
// u_param_2: the blur rises with x and fades out with y.
uniform sampler2D u_Texture[2];
uniform vec2 u_param_2;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec4 sharp = texture2D(u_Texture[0], v_texCoord0);
    vec4 blurred = texture2D(u_Texture[1], v_texCoord0);
    gl_FragColor = mix(sharp, blurred, u_param_2.x * (1.0 - u_param_2.y)) * v_color;
}
