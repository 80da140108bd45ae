// Multiply slots on straight-alpha textures: the tinted colour leaves
// premultiplied, so that the device's multiply (destination colour times the
// source, plus the destination where the source is transparent) weighs it by
// its alpha.
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0) * v_color;
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
