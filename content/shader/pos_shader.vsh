// Positions only: the ground mask of the snow.
#include "transform.inc"

void main() {
    gl_Position = u_MVPMatrix * a_position;
}
