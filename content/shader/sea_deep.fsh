// Deep water: stronger swell, darker and bluer.
#include "sea.inc"

void main() {
    vec4 c = SeaColour(0.008);
    gl_FragColor = vec4(c.rgb * vec3(0.55, 0.7, 0.9), c.a);
}
