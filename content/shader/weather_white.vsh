#include "screen_quad.inc"
