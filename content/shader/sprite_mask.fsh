// Unit 0 is the image, unit 1 the mask.
uniform sampler2D u_Texture[2];
varying lowp vec4 v_color;
varying vec2 v_texCoord0;
varying vec2 v_texCoord1;

void main() {
    vec4 c = texture2D(u_Texture[0], v_texCoord0) * v_color;
    c.a *= texture2D(u_Texture[1], v_texCoord1).a;
    gl_FragColor = c;
}
