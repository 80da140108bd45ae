// Land tiles over the shaded sea: the sheet as it is, a little darker
// where the shore shadow's picture says so.
uniform sampler2D u_Texture[3];
varying lowp vec4 v_color;
varying vec2 v_texCoord0;
varying vec2 v_texCoord1;

void main() {
    vec4 land = texture2D(u_Texture[0], v_texCoord0);
    float shade = texture2D(u_Texture[2], v_texCoord1 * 4.0).r;
    gl_FragColor = vec4(land.rgb * (0.94 + 0.06 * shade), land.a) * v_color;
}
