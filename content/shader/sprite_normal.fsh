// The texture tinted by the vertex colour, its saturation scaled by
// u_sprite_hsl.y and its lightness by u_sprite_hsl.z (x, the hue, stays 1).
// A record never set (all zero) leaves the colour as it is.
uniform sampler2D u_Texture0;
uniform vec3 u_sprite_hsl;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0) * v_color;
    if (u_sprite_hsl.z > 0.0) {
        float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = clamp(mix(vec3(grey), c.rgb, u_sprite_hsl.y) * u_sprite_hsl.z, 0.0, 1.0);
    }
    gl_FragColor = c;
}
