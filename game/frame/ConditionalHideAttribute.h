#pragma once
#include <string>

namespace sp::game {

/// Editor field marker: names another field the editor consults for the marked one. Only holds
/// its values; nothing reads it at run time.
struct ConditionalHideAttribute {
    std::string ConditionalSourceField;
    bool HideInInspector = false;

    explicit ConditionalHideAttribute(std::string conditionalSourceField, bool hideInInspector = false)
        : ConditionalSourceField(std::move(conditionalSourceField)), HideInInspector(hideInInspector) {}
};

}  // namespace sp::game
