// Two-colour tint: the texture's dark parts take the dark colour, its light
// parts the tint; alpha is the texture's times the tint's.
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying lowp vec4 v_color1;
varying vec2 v_texCoord0;

void main() {
    vec4 t = texture2D(u_Texture0, v_texCoord0);
    gl_FragColor = vec4(mix(v_color1.rgb, v_color.rgb, t.rgb), t.a * v_color.a);
}
