/*
 * Builds the attribute text of movie nodes: the int and float overloads format their value and
 * hand it to the string overload, which appends it unchanged between double quotes.
 */
#include "defs/CMovieNode.h"

#include <cstdio>

void CMovieNode::AppendAttribute(std::string& text, const char* name, const std::string& value) {
    text += ' ';
    text += name;
    text += "=\"";
    text += value;
    text += '"';
}

void CMovieNode::AppendAttribute(std::string& text, const char* name, int value) {
    AppendAttribute(text, name, std::to_string(value));
}

void CMovieNode::AppendAttribute(std::string& text, const char* name, float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    AppendAttribute(text, name, std::string(buffer));
}
