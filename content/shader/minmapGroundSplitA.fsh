// One overview piece: its picture as it was rendered.
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    gl_FragColor = texture2D(u_Texture0, v_texCoord0) * v_color;
}
