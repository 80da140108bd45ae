// The two-colour sprite vertex stage: position, tint, dark colour, texture coordinate.
#include "transform.inc"
attribute vec4 a_color;
attribute vec4 a_color1;
attribute vec2 a_texCoord0;
varying lowp vec4 v_color;
varying lowp vec4 v_color1;
varying vec2 v_texCoord0;

void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_color1 = a_color1;
    v_texCoord0 = a_texCoord0;
}
