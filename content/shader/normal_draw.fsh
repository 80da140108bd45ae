// A render target drawn as it is (the ground at reduced resolution, the snowfall).
uniform sampler2D u_Texture0;
varying vec2 v_texCoord0;

void main() {
    gl_FragColor = texture2D(u_Texture0, v_texCoord0);
}
