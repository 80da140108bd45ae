// A river strip: bank position, colour, texture along and across the stream
// with the trapezoid factor, ground coordinates and the segment's direction.
#include "transform.inc"
attribute vec4 a_color;
attribute vec3 a_texCoord0;
attribute vec4 a_texCoord1;
varying lowp vec4 v_color;
varying vec3 v_stream;
varying vec2 v_direction;

void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_stream = a_texCoord0;
    v_direction = a_texCoord1.zw;
}
