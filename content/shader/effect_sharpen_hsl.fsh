// The frame sharpened by u_sharpness with its saturation scaled by u_hsl.y
// (the colour boost setting).
uniform sampler2D u_Texture0;
uniform vec3 u_hsl;
uniform float u_sharpness;
uniform vec2 u_screenInvSize;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0);
    vec2 d = u_screenInvSize;
    vec3 around = texture2D(u_Texture0, v_texCoord0 + vec2(d.x, 0.0)).rgb +
                  texture2D(u_Texture0, v_texCoord0 - vec2(d.x, 0.0)).rgb +
                  texture2D(u_Texture0, v_texCoord0 + vec2(0.0, d.y)).rgb +
                  texture2D(u_Texture0, v_texCoord0 - vec2(0.0, d.y)).rgb;
    vec3 sharp = c.rgb + (c.rgb * 4.0 - around) * u_sharpness;
    float grey = dot(sharp, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(clamp(mix(vec3(grey), sharp, u_hsl.y), 0.0, 1.0), c.a);
}
