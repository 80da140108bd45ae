// The two-colour tint of spine_dark, premultiplied for multiply slots.
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying lowp vec4 v_color1;
varying vec2 v_texCoord0;

void main() {
    vec4 t = texture2D(u_Texture0, v_texCoord0);
    float a = t.a * v_color.a;
    gl_FragColor = vec4(mix(v_color1.rgb, v_color.rgb, t.rgb) * a, a);
}
