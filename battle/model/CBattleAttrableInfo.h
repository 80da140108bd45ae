#pragma once

// Marks the object kinds that have a property block; it holds nothing.
class CBattleAttrableInfo {};
