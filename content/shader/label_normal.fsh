// Glyphs: the page's alpha in the vertex colour (alpha-only or white pages).
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(u_Texture0, v_texCoord0).a);
}
