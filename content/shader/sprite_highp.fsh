// The texture tinted by the vertex colour, with full precision texture
// coordinates: the cloud frame's coordinates run far from zero.
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying highp vec2 v_texCoord0;

void main() {
    gl_FragColor = texture2D(u_Texture0, v_texCoord0) * v_color;
}
