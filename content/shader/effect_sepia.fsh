// The world in old-photograph brown (the battle-failure screen).
uniform sampler2D u_Texture0;
varying vec2 v_texCoord0;

void main() {
    vec4 c = texture2D(u_Texture0, v_texCoord0);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey * vec3(1.07, 0.74, 0.43), c.a);
}
