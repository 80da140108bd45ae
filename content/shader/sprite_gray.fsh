// The tinted texture in shades of grey (disabled buttons, locked items).
uniform sampler2D u_Texture0;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0) * v_color;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
