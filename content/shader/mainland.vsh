#include "ground_vertex.inc"
