#include "sea.inc"

void main() {
    gl_FragColor = SeaColour(0.004);
}
