#pragma once

class CElement;

// Whether the form is a window form, which a tap outside it closes.
bool IsWindowForm(const CElement* form);
