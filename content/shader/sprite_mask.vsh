// A sprite cut by a second texture's alpha: two texture coordinates.
#include "transform.inc"
attribute vec4 a_color;
attribute vec2 a_texCoord0;
attribute vec2 a_texCoord1;
varying lowp vec4 v_color;
varying vec2 v_texCoord0;
varying vec2 v_texCoord1;

void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord0 = a_texCoord0;
    v_texCoord1 = a_texCoord1;
}
