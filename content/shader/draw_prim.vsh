// Untextured lines and rectangles in one colour per vertex.
#include "transform.inc"
attribute vec4 a_color;
varying lowp vec4 v_color;

void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
