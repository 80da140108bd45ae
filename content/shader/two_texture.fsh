// An image (unit 0) lit by its companion (unit 1): the companion's colour
// is added where its alpha is.
uniform sampler2D u_Texture[2];
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture[0], v_texCoord0);
    vec4 glow = texture2D(u_Texture[1], v_texCoord0);
    gl_FragColor = vec4(c.rgb + glow.rgb * glow.a, c.a) * v_color;
}
