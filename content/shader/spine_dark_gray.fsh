// Two-colour tint in shades of grey.
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying lowp vec4 v_color1;
varying vec2 v_texCoord0;

void main() {
    vec4 t = texture2D(u_Texture0, v_texCoord0);
    vec3 rgb = mix(v_color1.rgb, v_color.rgb, t.rgb);
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, t.a * v_color.a);
}
