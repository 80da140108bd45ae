#include "sprite_vertex.inc"
