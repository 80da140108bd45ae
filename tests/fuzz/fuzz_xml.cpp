// Parses the input as an XML document and runs every reader over every
// element, with the element before it as the override.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/knLog.h"
#include "util/CVarSet.h"
#include "xml/CXmlDocument.h"

namespace {

// Fixed attribute names, tried on every node whether or not it carries them.
const char* const kNames[] = {"v", "id", "name", "text", "color", "margin", "size", "list", "x"};

// Runs every typed reader on one attribute, present or not. The volatile sink keeps the reads from
// being optimised away, and the last component of each vector is the one read, so the reader must
// fill it.
void ReadEverything(const CXmlNode& node, const char* name) {
    (void)node.FindAttribute(name);
    volatile size_t sink = std::strlen(node.GetAttrString(name, ""));
    sink = sink + node.GetAttrInt(name, 0);
    sink = sink + static_cast<size_t>(node.GetAttrFloat(name, 0.0f) != 0.0f);
    sink = sink + node.GetAttrBool(name, false);
    sink = sink + static_cast<size_t>(node.GetAttrVec2(name, 0, 0)[1] != 0.0f);
    sink = sink + static_cast<size_t>(node.GetAttrVec4(name, {})[3] != 0.0f);
    sink = sink + static_cast<size_t>(node.GetAttrMargin(name, {})[3] != 0.0f);
    sink = sink + node.GetAttrRGBA(name, 0);
    CVarSet strings;
    sink = sink + node.GetAttrStringList(name, &strings);
    for (int i = 0; i < strings.GetCount(); ++i) sink = sink + std::strlen(strings.GetString(i));
    std::vector<int> ints;
    std::vector<float> floats;
    sink = sink + node.GetAttrIntList(name, ints) + node.GetAttrFloatList(name, floats);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One byte more than the input, for the terminator. The buffer is handed to LoadBuffer and not
    // freed here, whether or not the load succeeds.
    char* buffer = new char[size + 1];
    std::memcpy(buffer, data, size);
    buffer[size] = '\0';
    CXmlDocument document;
    if (!document.LoadBuffer(buffer, "fuzz")) return 0;

    // Depth-first without recursion; the document caps the nesting anyway.
    std::vector<CXmlNode> pending;
    for (CXmlNode top = document.FindChild(CXmlNode(), nullptr); !top.IsNull();
         top = document.NextElement(top)) {
        pending.push_back(top);
    }
    CXmlNode previous;
    // Taking nodes from the back visits siblings last to first: leaves a, b, c come out as c, b,
    // a, so b gets c as its override.
    while (!pending.empty()) {
        CXmlNode node = pending.back();
        pending.pop_back();
        (void)node.IsElement();
        (void)node.GetValue();
        // The first node gets a null override, since nothing was visited before it.
        node.SetOverride(previous);
        for (const char* name : kNames) ReadEverything(node, name);
        // The node's own name serves as an attribute name too, which brings in names made from the
        // input.
        ReadEverything(node, node.GetName());
        (void)document.FindChild(node, node.GetName());
        (void)document.NextElement(node);
        for (CXmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
            pending.push_back(child);
        }
        // Only elements become the next override; other nodes leave the previous one in place.
        if (node.IsElement()) previous = node;
    }
    return 0;
}
